// The autopilot: see AutoAircraftControl.h.

#include "flight/AutoAircraftControl.h"

#include <glm/geometric.hpp>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

AERO_REGISTER_COMPONENT(AutoAircraftControl)

namespace {
const Vec3 kUp(0.0f, 1.0f, 0.0f);
const Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

void AutoAircraftControl::fields(FieldVisitor& v) {
    v.field("aircraft", aircraft);
    v.field("center", center, Use::State);
    v.field("speed", speed, Use::State);
    v.field("lookUp", lookUp, Use::State);
    v.field("parked", parked, Use::State);
    v.field("frozeBody", frozeBody, Use::State);
    v.field("clearance", clearance, Use::State);
}

void AutoAircraftControl::awake() {
    aircraft = GetComponent<Aircraft>();
    lookUp = math::lookRotation(kUp);
}

// Samples position, speed and ground contact once; update flies on these values and doesn't read
// them from the aircraft again.
void AutoAircraftControl::init() {
    center = transform().position();
    if (aircraft) speed = aircraft->speed;
    setEnabled(true);
    parked = aircraft && aircraft->onGround;
}

bool AutoAircraftControl::nearGround() {
    const Vec3 gear =
        aircraft && aircraft->landingGear ? aircraft->landingGear->position() : transform().position();
    RaycastHit hit;
    const bool below = Physics::raycast(gear, -kUp, Physics::kInfinity, Physics::kDefaultRaycastLayers, &hit);
    // A miss stores infinity, which counts as not near. A gear at 350 over a hit at 160 gives 190,
    // so the aircraft climbs; exactly 200 is not near.
    clearance = below ? gear.y - hit.point.y : Physics::kInfinity;
    return clearance < kClimbHeight;
}

void AutoAircraftControl::update() {
    if (parked || !aircraft || shared::flightPaused()) return;
    const float dt = Time::deltaTime;

    // The physics step of the flight model stops acting on a kinematic body.
    if (Rigidbody* body = aircraft->rBody.get(); body && !body->isKinematic) {
        body->setAngularVelocity(Vec3(0.0f));
        body->isKinematic = true;
        // Set only when the body was still dynamic, so onDisable leaves alone a body that
        // something else made kinematic.
        frozeBody = true;
    }

    Transform* model = aircraft->model.get();
    Transform& t = transform();
    // Holds for the whole climb: the aircraft rises straight up at once, though the drawn nose
    // needs a second to swing up from level.
    Vec3 direction = kUp;
    if (nearGround()) {
        if (model) model->localRotation = math::rotateToward(model->localRotation, lookUp, kNoseUpRate * dt);
    } else {
        if (model)
            model->localRotation = math::rotateToward(model->localRotation, kNoRotation, kLevelRate * dt);
        Vec3 home = center - t.position();
        // Flattened so the turn aims at a level heading. A full reversal would take 180 / 30 = 6
        // seconds, but turning stops once the distance is below the limit.
        home.y = 0.0f;
        if (glm::length(home) >= kTurnBackDistance)
            t.setRotation(math::rotateToward(t.rotation(), math::lookRotation(home), kTurnBackRate * dt));
        // Following the nose as it levels at 10 degrees a second eases a climb into level flight:
        // 9 seconds from vertical.
        direction = model ? model->forward() : t.forward();
    }
    t.setPosition(t.position() + direction * speed * dt);
}

void AutoAircraftControl::onDisable() {
    // An autopilot that stayed parked froze nothing, so the aircraft keeps its own rotationEuler.
    if (!frozeBody) return;
    frozeBody = false;
    if (!aircraft) return;
    if (Rigidbody* body = aircraft->rBody.get()) body->isKinematic = false;
    aircraft->rotationEuler = math::eulerAngles(transform().rotation());
}

}  // namespace aero
