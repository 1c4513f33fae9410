#include "flight/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "core/GameData.h"
#include "core/TargetFrameRate.h"
#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/ParticleSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameCamera)

float EaseCurve::evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void GameCamera::fields(FieldVisitor& v) {
    v.field("horizon", horizon);
    v.field("waterSplash", waterSplash);
    v.field("curveWorld", curveWorld);
    v.field("maxCurveHeight", maxCurveHeight);
    v.field("maxCurveValue", maxCurveValue);
    v.field("sun", sun);
    v.field("moon", moon);
    v.field("flare", flare);
    v.field("distance", distance, Use::State);
    v.field("targetDistance", targetDistance, Use::State);
    v.field("rollShift", rollShift, Use::State);
    v.field("bend", bend, Use::State);
    v.field("lookBack", lookBack, Use::State);
}

float GameCamera::bendFor(float height) const {
    // Without a positive height there is nothing to divide by, so the full bend applies. Otherwise
    // 2000 of 4000 gives 0.5 * -0.06 = -0.03.
    if (maxCurveHeight <= 0.0f) return maxCurveValue;
    return curveWorldController.evaluate(height / maxCurveHeight) * maxCurveValue;
}

void GameCamera::start() {
    if (!curveWorld) curveWorld = CurvedWorld::active();
    if (curveWorld) {
        curveWorld->disable = false;
        if (GameData::lowQuality) {
            curveWorld->fogStart = 4500.0f;
            // The fog ends at kFarClipLowDetail, the far clip that resetCameraSetting sets for low
            // quality.
            curveWorld->fogEnd = 5000.0f;
        }
    }
}

void GameCamera::lateUpdate() {
    bend = bendFor(transform().position().y);
    if (!curveWorld) return;
    curveWorld->bendSize.x = bend;
    curveWorld->bendSize.z = bend;
}

void GameCamera::resetCameraSetting() {
    lookBack = false;
    Camera* cam = GetComponent<Camera>();
    if (cam) cam->fieldOfView = kFieldOfView;
    if (!GameData::lowQuality) {
        if (waterSplash) waterSplash->setEmission(false);
        if (cam) cam->farClipPlane = kFarClip;
    } else {
        if (cam) cam->farClipPlane = kFarClipLowDetail;
        if (curveWorld) curveWorld->disable = true;
    }
}

Vec3 GameCamera::seatPosition(const Aircraft& a) const {
    const Transform* seat = a.camPosTarget.get();
    if (!seat) return a.transform().position();
    if (!lookBack) return seat->position();
    Vec3 ahead = seat->localPosition;
    ahead.z = -ahead.z;
    return seat->parent() ? seat->parent()->TransformPoint(ahead) : ahead;
}

void GameCamera::holdLookBack(bool held) {
    if (lookBack == held) return;
    lookBack = held;
    // A cut to the other seat: the chase would otherwise carry the camera through the aircraft.
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !a->camPosTarget || !a->camLookTarget || !isActiveAndEnabled()) return;
    transform().setPosition(seatPosition(*a));
    transform().LookAt(a->camLookTarget->position() + Vec3(0.0f, -0.5f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
}

void GameCamera::updateFollowAndLook() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !a->camPosTarget || !a->camLookTarget) return;
    const float k = a->bias;

    if (!a->skyDiver) {
        Vec3 vel = a->rBody ? a->rBody->velocity() : Vec3(0.0f);
        const float h = glm::length(Vec2(vel.x, vel.z));
        targetDistance = std::min(h * a->topAirSpeed, 1.0f) * (a->onGround ? 2.0f : 5.0f);
    }
    distance = math::moveToward(distance, targetDistance, Time::deltaTime);

    // Each target frame the bank offset closes 0.4 of its gap, and during a stall (and 2 s after
    // it) keeps only a tenth; the camera closes (1 - bias) of its gap. Over a frame of dt game
    // seconds those steps are taken dt x 120 times.
    const float dt = Time::deltaTime;
    const float bank = a->turnRollAngleAirMax != 0.0f ? a->rollAngle / a->turnRollAngleAirMax : 0.0f;
    const float keep = a->stallTimer >= -2.0f ? 0.1f : 1.0f;
    rollShift = targetFrame::repeat(rollShift, 0.6f * keep, 0.4f * bank * keep, dt);

    Transform& cam = transform();
    const Vec3 C = cam.position();
    const Vec3 S = seatPosition(*a);
    const Vec3 R = cam.right();
    const Vec3 F = a->camPosTarget->forward();
    const float pitch = a->upAngleMax != 0.0f ? std::fabs(a->verticalAngle / a->upAngleMax) : 0.0f;
    const Vec3 chase = S + R * 10.0f * rollShift - F * distance;
    Vec3 D = targetFrame::repeat(C, k, chase * (1.0f - k) + Vec3(0.0f, 1.0f, 0.0f) * 0.15f * pitch, dt);

    RaycastHit hit;
    if (Physics::raycast(D, Vec3(0.0f, -1.0f, 0.0f), 2.0f, Physics::kDefaultRaycastLayers, &hit))
        D = targetFrame::repeat(C, k, (hit.point + Vec3(0.0f, 2.0f, 0.0f)) * (1.0f - k), dt);

    cam.setPosition(D);
    cam.LookAt(a->camLookTarget->position() + Vec3(0.0f, -0.5f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    updateHorizon();
}

void GameCamera::updateHorizon() {
    if (horizon) {
        const Vec3 c = transform().position();
        horizon->setPosition(Vec3(c.x, horizon->position().y, c.z));
    }
    if (GameData::lowQuality || !waterSplash) return;
    waterSplash->setEmission(false);
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !horizon) return;
    const float height = a->transform().position().y - horizon->position().y;
    const float speed = a->rBody ? glm::length(a->rBody->velocity()) : 0.0f;
    if (!(a->armor > 0.0f) || height >= 200.0f || speed < 50.0f) return;
    const Vec3 base = a->model ? a->model->position() : a->transform().position();
    const float s = std::max(height / 5.0f, 10.0f);
    Vec3 p = base + a->transform().forward() * s;
    p.y = horizon->position().y + 0.03f;
    // Spray only where the water is: over a shore or an island lower than the aircraft's 200 the
    // particles would rise out of the ground.
    RaycastHit ground;
    const float above = std::max(height, 0.0f) + 1.0f;
    if (Physics::raycast(p + Vec3(0.0f, above, 0.0f), Vec3(0.0f, -1.0f, 0.0f), above, Physics::kDefaultRaycastLayers,
                         &ground, false, a->rBody.get()) &&
        ground.point.y > p.y + 0.5f)
        return;
    waterSplash->setEmission(true);
    if (!waterSplash->isPlaying()) waterSplash->play();
    waterSplash->transform().setPosition(p);
    const float yaw = math::eulerAngles(a->transform().rotation()).y;
    // Our particle rotations are in degrees.
    waterSplash->startRotation = MinMax(yaw);
}

}  // namespace aero
