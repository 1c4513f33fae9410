// The closing camera sequence: see FlyThrough.h.

#include "missions/FlyThrough.h"

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

AERO_REGISTER_COMPONENT(FlyThrough)

void FlyThrough::fields(FieldVisitor& v) {
    v.field("initPos", initPos);
    v.field("climbPos", climbPos);
    v.field("cam", cam);
    v.field("speed", speed);
    v.field("customObjects", customObjects);
    v.field("activated", activated, Use::State);
    v.field("distanceTimerMax", distanceTimerMax, Use::State);
    v.field("distanceTimer", distanceTimer, Use::State);
    v.field("shakeTimer", shakeTimer, Use::State);
    v.field("camAnchor", camAnchor, Use::State);
}

Vec3 FlyThrough::legPosition(const Vec3& from, const Vec3& to, float t, float duration) {
    if (!(duration > 0.0f)) return to;
    return from + (to - from) * math::clamp01(t / duration);
}

void FlyThrough::start() {
    if (cam) camAnchor = cam->position() + cam->forward();
    if (customObjects) customObjects->SetActive(false);
}

void FlyThrough::init() {
    distanceTimer = 0.0f;
    shakeTimer = kShakeTime;
    if (customObjects) customObjects->SetActive(true);
    if (GameCamera* c = shared::gameCamera(); c && cam) {
        c->transform().SetParent(cam.get(), false);
        c->transform().localPosition = Vec3(0.0f);
        c->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    Aircraft* a = Aircraft::activeAircraft.get();
    if (a && a->rBody) a->rBody->isKinematic = true;
    if (!initPos || !climbPos) return;
    activated = true;
    distanceTimerMax = glm::length(initPos->position() - climbPos->position()) / speed;
    if (a) {
        a->transform().setPosition(initPos->position());
        a->transform().LookAt(climbPos->position());
    }
}

void FlyThrough::update() {
    if (!activated) return;
    const float dt = Time::deltaTime;
    distanceTimer += dt;
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !initPos || !climbPos) return;
    Transform& t = a->transform();
    if (distanceTimer < distanceTimerMax) {
        t.setPosition(legPosition(initPos->position(), climbPos->position(), distanceTimer, distanceTimerMax));
        return;
    }
    if (shakeTimer > 0.0f && cam) {
        cam->LookAt(camAnchor + Random::insideUnitSphere() * kShake);
        shakeTimer -= dt;
    }
    t.setRotation(math::rotateToward(t.rotation(), climbPos->rotation(), kTurnRate * dt));
    t.setPosition(t.position() + t.forward() * (speed * dt));
}

}  // namespace aero
