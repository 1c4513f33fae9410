#pragma once
// The autopilot that sits on every aircraft and takes over when the player's control is taken
// away. This holds its hand-over (init); the flying itself comes with the autopilot work.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;

class AutoAircraftControl : public Component {
    AERO_COMPONENT(AutoAircraftControl)
public:
    Ref<Aircraft> aircraft;               // the aircraft on the same object
    Vec3 center{0.0f};                    // where the autopilot was switched on
    float speed = 0.0f;                   // the aircraft's speed when switched on; kept constant
    Quat lookUp{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation that points the nose straight up
    bool parked = false;                  // switched on while on the ground: does nothing

    void fields(FieldVisitor& v) override;
    void awake() override;
    void init();
};

}  // namespace aero
