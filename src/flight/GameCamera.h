#pragma once
// The component on the single 3D game camera (Main::cam). It chases the active aircraft when its
// controller asks (updateFollowAndLook), keeps the horizon under the camera, throws a water splash
// in front of a low, fast aircraft over the sea and bends the world by the camera's height.
// Without an authored curved-world controller it drives the one that is enabled.
//
// Looking back: while the player holds the look-back button (or its key) the chase takes the
// camera seat mirrored to the other side of the aircraft, so the camera looks back at it from
// ahead; let go, the seat is the authored one again. The view cuts to the other seat at once rather
// than sweeping through the aircraft, and every screen change lets go of it.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;
class CurvedWorld;
class ParticleSystem;

// An ease-in-out curve from (0, 0) to (1, 1): flat at both ends, held beyond them.
struct EaseCurve {
    float evaluate(float t) const;
};

class GameCamera : public Component {
    AERO_COMPONENT(GameCamera)
public:
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kFarClip = 15000.0f;
    static constexpr float kFarClipLowDetail = 5000.0f;

    Ref<Transform> horizon;
    Ref<ParticleSystem> waterSplash;
    Ref<CurvedWorld> curveWorld;
    EaseCurve curveWorldController;
    float maxCurveHeight = 4000.0f;
    float maxCurveValue = -0.06f;
    Ref<Transform> sun, moon, flare;
    float distance = 0.0f;
    float targetDistance = 0.0f;
    float rollShift = 0.0f;
    // The bend size in effect (0 at sea level, maxCurveValue at maxCurveHeight and above), as
    // the controller's x and z bend sizes have it.
    float bend = 0.0f;
    bool lookBack = false;  // the look-back button is held

    void fields(FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;

    // One step of the chase behind the active aircraft.
    void updateFollowAndLook();
    // The horizon under the camera, and the water splash.
    void updateHorizon();
    void lockCameraToAircraft() { updateHorizon(); }
    // Field of view and far clip as a flight starts them, no splash, and the view ahead again.
    void resetCameraSetting();
    // The look-back button went down (true) or came up (false).
    void holdLookBack(bool held);
    // Where the chase seat of `a` is now: its camera seat, mirrored ahead while looking back.
    Vec3 seatPosition(const Aircraft& a) const;

    // The bend size for a camera height.
    float bendFor(float height) const;
};

}  // namespace aero
