// The sky-diver's controller: see SkyDiverControl.h.

#include "flight/SkyDiverControl.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/SpeedControl.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

AERO_REGISTER_COMPONENT(SkyDiverControl)

namespace {
const Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Null without a HUD or its speed control; setThrottle() then does nothing and throttle() reads 0.
SpeedControl* hudThrottle() {
    GameControl* hud = shared::hud();
    return hud ? hud->speedControl.get() : nullptr;
}
}  // namespace

void SkyDiverControl::fields(FieldVisitor& v) {
    AircraftControl::fields(v);
    v.field("sway", sway, Use::State);
    v.field("lookAtAircraftTimer", lookAtAircraftTimer, Use::State);
    v.field("lookFront", lookFront, Use::State);
    v.field("isParachute", isParachute, Use::State);
    v.field("lookTarget", lookTarget);
    v.field("parachuteLook", parachuteLook);
    v.field("parachute", parachute);
    v.field("initLook", initLook, Use::State);
    v.field("boostUp", boostUp, Use::State);
}

void SkyDiverControl::setThrottle(float value) {
    if (SpeedControl* t = hudThrottle()) t->setValue(value);
    if (aircraft) aircraft->throttle = value;
}

float SkyDiverControl::throttle() const {
    return aircraft ? aircraft->throttle : 0.0f;
}

// The base init() runs first, so the jump's own settings below are the ones that stand.
void SkyDiverControl::init() {
    AircraftControl::init();
    isParachute = false;
    if (aircraft) {
        aircraft->speed = kJumpSpeed;
        aircraft->wheelIsDown = false;
        aircraft->speedMultiplier = 1.0f;
        aircraft->verticalAngle = aircraft->downAngleMax;
    }
    if (SpeedControl* t = hudThrottle(); t && t->slider) t->slider->SetActive(false);
    GameCamera* cam = shared::gameCamera();
    // With its local pose cleared the camera sits exactly on camLookTarget, so from here on
    // turning camLookTarget turns the view.
    if (cam && aircraft && aircraft->camLookTarget) {
        Transform& c = cam->transform();
        c.SetParent(aircraft->camLookTarget.get(), false);
        c.localPosition = Vec3(0.0f);
        c.localRotation = kNoRotation;
    }
    if (parachute) parachute->SetActive(false);
    // While both timers are positive freeFall() looks at lookTarget; after that lookFront alone
    // counts down the swing back.
    lookAtAircraftTimer = 1.5f;
    lookFront = 1.0f;
}

// Setting isParachute moves update() from freeFall() to underCanopy(), and the two view timers are
// refilled for the look up and back.
void SkyDiverControl::deployParachute() {
    if (!aircraft) return;
    aircraft->wheelIsDown = true;
    aircraft->speedMultiplier = kCanopySpeedShare;
    isParachute = true;
    if (parachute) parachute->SetActive(true);
    lookAtAircraftTimer = 1.0f;
    lookFront = 0.5f;
    const Rigidbody* body = aircraft->rBody.get();
    // A speed of 50 gives an upward 20. Losing 2 a second, it reaches the steady -12 after 16
    // seconds.
    boostUp = kCanopyJerk * (body ? glm::length(body->velocity()) : 0.0f);
    // The direction comes from two local positions, so it points at the canopy only if both
    // transforms share a parent.
    if (aircraft->camLookTarget && parachuteLook)
        initLook = math::lookRotation(parachuteLook->localPosition - aircraft->camLookTarget->localPosition);
    setThrottle(0.0f);
    aircraft->recoverTime = kCanopyFreePhysics;
}

void SkyDiverControl::update() {
    if (!aircraft || shared::flightPaused()) return;
    const float dt = Time::deltaTime;
    if (isParachute)
        underCanopy(dt);
    else
        freeFall(dt);
    // The constant part keeps the phase moving at zero throttle.
    sway += throttle() * 7.0f * dt + 0.02f;
}

// The three phases follow one another through the timers. The tests are separate, not an else
// chain, so the frame that ends one phase already begins the next.
void SkyDiverControl::freeFall(float dt) {
    Transform* look = aircraft->camLookTarget.get();
    // The jump view: looking back at the airplane.
    if (lookFront > 0.0f && lookAtAircraftTimer > 0.0f) {
        if (look && lookTarget) look->LookAt(lookTarget->position());
        lookAtAircraftTimer -= dt;
        // Happens once, when the timer runs out: the rotation reached is saved as the start of the
        // swing back.
        if (lookAtAircraftTimer <= 0.0f) {
            aircraft->speed = aircraft->minAirSpeed * 0.5f;
            if (look) initLook = look->localRotation;
        }
    }
    // The swing back to straight ahead.
    if (lookFront > 0.0f && lookAtAircraftTimer <= 0.0f) {
        lookFront -= dt;
        // lookFront is itself the blend weight: near 1 the view is at initLook, at 0 straight
        // ahead.
        if (look) look->localRotation = math::rotationBlend(kNoRotation, initLook, lookFront);
    }
    // The steered dive: the dive angle sets the flight model's target speed.
    if (lookFront <= 0.0f) {
        // The lower limit must come before the throttle, which is derived from the angle: 15 with
        // a downAngleMax of 60 gives 0.25.
        aircraft->verticalAngle = std::max(aircraft->verticalAngle, kMinDiveAngle);
        setThrottle(aircraft->downAngleMax != 0.0f ? aircraft->verticalAngle / aircraft->downAngleMax : 0.0f);
        updateView();
    }
}

void SkyDiverControl::underCanopy(float dt) {
    Rigidbody* body = aircraft->rBody.get();
    // Repeats every frame after landing, so the diver stays stopped; the view and boostUp are no
    // longer advanced.
    if (aircraft->onGround) {
        if (body) body->setVelocity(Vec3(0.0f));
        aircraft->speedMultiplier = 0.0f;
        aircraft->verticalAngle = 0.0f;
        aircraft->speed = 0.0f;
        setThrottle(0.0f);
        return;
    }
    updateView();
    Transform* look = aircraft->camLookTarget.get();
    if (lookAtAircraftTimer > 0.0f) {
        // Looking up at the canopy, then back down.
        if (look) look->localRotation = math::rotateToward(look->localRotation, initLook, kLookUpRate * dt);
        lookAtAircraftTimer -= dt;
        // Until now initLook was the rotation to turn toward; from here it is the one the swing
        // back starts from.
        if (lookAtAircraftTimer <= 0.0f && look) initLook = look->localRotation;
    } else if (lookFront > 0.0f) {
        lookFront -= dt;
        // lookFront starts at 0.5 here, so doubling it runs the weight from 1 to 0 in half a
        // second.
        if (look) look->localRotation = math::rotationBlend(kNoRotation, initLook, 2.0f * lookFront);
    }
    setThrottle(aircraft->downAngleMax != 0.0f ? aircraft->verticalAngle / aircraft->downAngleMax : 0.0f);
    // Only the vertical part is replaced; the horizontal motion stays as it was.
    if (body) {
        Vec3 v = body->velocity();
        v.y = boostUp;
        body->setVelocity(v);
    }
    // A fixed tilt that flutters by up to a degree.
    if (parachute) {
        // Separate locals fix the order of the two draws, which C++ leaves open for function
        // arguments.
        const float r1 = Random::value();
        const float r2 = Random::value();
        parachute->transform().localRotation = math::euler(r1 - 6.5f, 48.0f, r2 + 5.5f);
    }
    boostUp = math::moveToward(boostUp, kCanopySink, kCanopySettleRate * dt);
}

// Only reads boostUp; underCanopy() advances it once per frame, however many physics steps run in
// between.
void SkyDiverControl::fixedUpdate() {
    if (!isParachute || !aircraft || aircraft->onGround || shared::flightPaused()) return;
    Rigidbody* body = aircraft->rBody.get();
    if (!body || body->isKinematic) return;
    Vec3 v = body->velocity();
    v.y = boostUp;
    body->setVelocity(v);
}

void SkyDiverControl::updateView() {
    GameCamera* cam = shared::gameCamera();
    if (!cam) return;
    cam->lockCameraToAircraft();
    // Set after the camera is locked to the aircraft, so this roll of up to 3 degrees either way
    // is what remains.
    cam->transform().localRotation = math::euler(0.0f, 0.0f, 3.0f * std::sin(sway));
}

}  // namespace aero
