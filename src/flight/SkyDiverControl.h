#pragma once
// The controller of the sky-diver, the person who jumps out of the airplane, falls, opens a
// parachute and lands. The sky-diver is an Aircraft with skyDiver set: the flight model steers the
// dive with the tilt while this controller overrides its speed settings, sets the throttle from the
// dive angle, holds the vertical speed under the canopy and runs the first-person view from the
// aircraft's camLookTarget.
//
// The view: 1.5 s looking at the airplane left behind, 1 s swinging back to straight ahead, then
// the steered free fall. Under the canopy: 1 s looking up at it, 0.5 s back, a sink that settles
// at 12 units a second, and a stop on landing.

#include "flight/AircraftControl.h"
#include "platform/engine/GameObject.h"

namespace aero {

class SkyDiverControl : public AircraftControl {
    AERO_COMPONENT(SkyDiverControl)
public:
    static constexpr float kJumpSpeed = 5.0f;          // the aircraft's speed at the jump
    static constexpr float kMinDiveAngle = 5.0f;       // the diver always falls forward
    static constexpr float kCanopySpeedShare = 0.13f;  // the throttle's share of air speed under it
    static constexpr float kCanopyJerk = 0.4f;         // share of the fall speed turned upward
    static constexpr float kCanopyFreePhysics = 4.0f;  // seconds the flight model leaves the velocity
    static constexpr float kCanopySink = -12.0f;       // the steady vertical speed under the canopy
    static constexpr float kCanopySettleRate = 2.0f;   // how fast the vertical speed settles, per second
    static constexpr float kLookUpRate = 180.0f;       // degrees a second toward the canopy

    float sway = 0.0f;                      // phase of the view's rocking
    float lookAtAircraftTimer = 0.0f;       // seconds the view keeps turning toward its first target
    float lookFront = 0.0f;                 // seconds left of the view's blend back to straight ahead
    bool isParachute = false;               // the parachute is open
    Ref<Transform> lookTarget;              // what the view looks at right after the jump
    Ref<Transform> parachuteLook;           // the point on the canopy the view looks up at
    Ref<GameObject> parachute;              // the canopy
    Quat initLook{1.0f, 0.0f, 0.0f, 0.0f};  // the look rotation the view blends from
    float boostUp = 0.0f;                   // vertical velocity imposed under the canopy

    void fields(FieldVisitor& v) override;

    // Readies the diver for a jump: the aircraft's Init, the jump's speed settings, the throttle
    // slider hidden, the game camera at the diver's eyes, the canopy folded, the jump view.
    void init() override;
    // Opens the canopy: the diver may land now, a jerk upward, the view up at the canopy.
    void deployParachute();

    void update() override;
    // The flight model writes the velocity at every physics step; under the canopy the vertical
    // part is held at boostUp all the same.
    void fixedUpdate() override;

private:
    void freeFall(float dt);
    void underCanopy(float dt);
    // The horizon under the camera, and the camera rocking with the sway.
    void updateView();
    void setThrottle(float value);
    float throttle() const;
};

}  // namespace aero
