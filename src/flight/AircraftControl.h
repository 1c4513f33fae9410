#pragma once
// The controllers an aircraft talks to: AircraftControl, the base of every controller, and
// AirplaneControl, the player's airplane controller with its view shake.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;
class Projectile;

class AircraftControl : public Component {
    AERO_COMPONENT(AircraftControl)
public:
    Ref<Aircraft> aircraft;  // the aircraft on the same object

    void fields(FieldVisitor& v) override;

    virtual void suppressShake() {}
    virtual void shakeCam(float /*magnitude*/, float /*duration*/) {}
    virtual void hit(Projectile* /*projectile*/) {}
    virtual void boosterActivated() {}
    // Readies the aircraft on the same object for the player (its Init).
    virtual void init();
    // Stops the aircraft component on the same object.
    virtual void disabled();
};

class AirplaneControl : public AircraftControl {
    AERO_COMPONENT(AirplaneControl)
public:
    float shakeX = 0.0f, shakeY = 0.0f;  // view-shake offsets, degrees of yaw and pitch
    float shakeDuration = 0.0f;          // seconds of full shake left
    float currentMagnitude = 0.0f;       // magnitude of the running shake; 0 when none runs

    void fields(FieldVisitor& v) override;

    // Hands the aircraft to the player: its Init, autopilot off, the throttle slider shown, the
    // game camera in the aircraft's seat.
    void init() override;
    // Hands the aircraft to the autopilot.
    void disabled() override;
    // A weaker shake never interrupts a stronger one that is still running.
    void shakeCam(float magnitude, float duration) override;
    void suppressShake() override;
    void boosterActivated() override { shakeCam(0.3f, 0.0f); }
    void hit(Projectile* projectile) override;

    // The shake jitters back and forth at the physics rate while it lasts, then dies out.
    void fixedUpdate() override;
    void lateUpdate() override;
};

}  // namespace aero
