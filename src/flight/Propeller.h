#pragma once
// Spins a propeller or rotor about its own forward axis with the engine's speed.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;

class Propeller : public Component {
    AERO_COMPONENT(Propeller)
public:
    Ref<Aircraft> plane;
    bool autoTurn = false;          // spin at airRotSpeed whatever the aircraft does
    float airRotSpeed = 1500.0f;    // degrees per second added at full air speed
    float airBaseRotSpeed = 700.0f; // degrees per second in flight at zero speed
    float groundRotSpeed = 700.0f;  // degrees per second at top ground speed

    // Degrees per second the propeller turns at now.
    float rate() const;

    void fields(FieldVisitor& v) override;
    void update() override;
};

}  // namespace aero
