#pragma once
// The autopilot that sits on every aircraft and takes over when the player's control is taken
// away (a completed mission, a jump with the sky-diver, a free-mission panel). It freezes the
// physics and flies the aircraft straight ahead at the speed it had, levels the drawn model, turns
// back toward where it was switched on once 3800 units away, and climbs straight up within 200
// units of the ground. An aircraft switched over on the ground stays parked.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;

class AutoAircraftControl : public Component {
    AERO_COMPONENT(AutoAircraftControl)
public:
    static constexpr float kTurnBackDistance = 3800.0f;  // horizontal distance from center
    static constexpr float kTurnBackRate = 30.0f;        // degrees a second
    static constexpr float kClimbHeight = 200.0f;        // ground closer than this below the gear
    static constexpr float kNoseUpRate = 90.0f;          // degrees a second
    static constexpr float kLevelRate = 10.0f;           // degrees a second

    Ref<Aircraft> aircraft;               // the aircraft on the same object
    Vec3 center{0.0f};                    // where the autopilot was switched on
    float speed = 0.0f;                   // the aircraft's speed when switched on; kept constant
    Quat lookUp{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation that points the nose straight up
    bool parked = false;                  // switched on while on the ground: does nothing
    bool frozeBody = false;               // this autopilot made the body kinematic
    // The gear's height above what lies below it, as last measured (infinite over nothing).
    float clearance = 0.0f;

    void fields(FieldVisitor& v) override;
    void awake() override;
    void update() override;
    // The body this autopilot froze goes back to the flight model, on the heading flown last.
    void onDisable() override;
    void init();

    // Measures the clearance; ground is near when it is less than kClimbHeight.
    bool nearGround();
};

}  // namespace aero
