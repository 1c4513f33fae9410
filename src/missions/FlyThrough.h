#pragma once
// The closing camera sequence a mission may name (its flyThrough): at the completion the camera
// stands at a fixed point (`cam`) and watches the aircraft fly past, straight from initPos toward
// climbPos at `speed`, then turn onto climbPos's heading (at most 180 degrees a second) and fly on,
// while the view shakes for its first 1.1 seconds after the straight leg. Scenery under
// customObjects shows only during the sequence.
//
// Guarantees: init parents the game camera to `cam` (zero offset, no turn) and makes the
// aircraft's body kinematic, so nothing but the sequence moves it. Failures: without initPos or
// climbPos the sequence only switches the camera and stops the aircraft's physics.

#include "platform/engine/GameObject.h"

namespace aero {

class FlyThrough : public Component {
    AERO_COMPONENT(FlyThrough)
public:
    static constexpr float kShakeTime = 1.1f;
    static constexpr float kShake = 0.015f;      // radius of the look point's jitter
    static constexpr float kTurnRate = 180.0f;   // degrees a second onto the final heading

    Ref<Transform> initPos;
    Ref<Transform> climbPos;  // its rotation is the final heading
    Ref<Transform> cam;
    float speed = 90.0f;
    Ref<GameObject> customObjects;
    bool activated = false;
    float distanceTimerMax = 0.0f;  // seconds of the straight leg
    float distanceTimer = 0.0f;     // seconds since init
    float shakeTimer = 0.0f;
    Vec3 camAnchor{0.0f};  // one unit in front of cam

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    // Starts the sequence.
    virtual void init();

    // Where the aircraft is on the straight leg after `t` of `duration` seconds: from `from` toward
    // `to`, held at `to` once the time is up. E.g. from (0,0,0) to (0,0,90) over 1 s, at 0.5 s:
    // (0,0,45); at 2 s: (0,0,90); a leg of no duration stays at `to`.
    static Vec3 legPosition(const Vec3& from, const Vec3& to, float t, float duration);
};

}  // namespace aero
