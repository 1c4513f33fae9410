// The mission-failed screen: see FailedScreenHandler.h.

#include "missions/FailedScreenHandler.h"

#include <algorithm>
#include <cmath>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "missions/MissionObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

// Shows the failed screen, reports the failure and hides the banner; init does not write
// reasonText.
AERO_REGISTER_COMPONENT(FailedScreenHandler)

namespace {

// Clearance of the camera over the ground below it.
constexpr float kGroundClearance = 40.0f;

}  // namespace

void FailedScreenHandler::fields(FieldVisitor& v) {
    v.field("retryButton", retryButton);
    v.field("reasonText", reasonText);
    v.field("viewDistance", viewDistance);
    v.field("viewHeight", viewHeight);
    v.field("orbitSpeed", orbitSpeed);
    v.field("settleRate", settleRate);
    v.field("spot", spot, Use::State);
    v.field("bearing", bearing, Use::State);
}

Vec3 FailedScreenHandler::viewPoint(const Vec3& spot, float bearingDegrees, float distance, float height) {
    const float b = glm::radians(bearingDegrees);
    return spot + Vec3(-std::sin(b) * distance, height, -std::cos(b) * distance);
}

Vec3 FailedScreenHandler::lookPoint() const {
    return spot + Vec3(0.0f, viewHeight * 0.45f, 0.0f);
}

bool FailedScreenHandler::clearView(float bearingDegrees) const {
    const Vec3 at = viewPoint(spot, bearingDegrees, viewDistance, viewHeight);
    RaycastHit hit;
    // Ground (a hillside, a mountain) well below the camera's place...
    const Vec3 above(at.x, at.y + 5000.0f, at.z);
    if (Physics::raycast(above, Vec3(0.0f, -1.0f, 0.0f), 10000.0f, Physics::kDefaultRaycastLayers, &hit) &&
        hit.point.y > at.y - kGroundClearance)
        return false;
    // ... and nothing between it and the spot.
    const Vec3 d = lookPoint() - at;
    return !Physics::raycast(at, glm::normalize(d), glm::length(d), Physics::kDefaultRaycastLayers, &hit);
}

void FailedScreenHandler::init() {
    gameObject().SetActive(true);
    MissionObject* mission = shared::runningMission();
    PlatformServices::get().event("Game", "LevelFailed", mission ? mission->missionID : -1);
    PlatformServices::get().hideBanner();
    if (retryButton) retryButton->gameObject().SetActive(mission && mission->canRetry());

    // Seen from behind the aircraft, along its heading, or from the nearest side with a clear view.
    float heading = 0.0f;
    if (const Aircraft* a = Aircraft::activeAircraft.get()) {
        spot = a->transform().position();
        const Vec3 f = a->transform().forward();
        heading = glm::length(Vec2(f.x, f.z)) > 1e-4f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    } else if (const GameCamera* cam = shared::gameCamera()) {
        spot = cam->transform().position() + cam->transform().forward() * 50.0f;
        heading = math::eulerAngles(cam->transform().rotation()).y;
    }
    bearing = heading;
    for (int step = 0; step <= 6; ++step) {
        const float turn = 30.0f * static_cast<float>(step);
        if (clearView(heading + turn)) {
            bearing = heading + turn;
            break;
        }
        if (step > 0 && step < 6 && clearView(heading - turn)) {
            bearing = heading - turn;
            break;
        }
    }
}

void FailedScreenHandler::lateUpdate() {
    GameCamera* cam = shared::gameCamera();
    if (!cam) return;
    const float dt = Time::unscaledDeltaTime;
    // Circling on while the view stays clear; a hill in the way holds it where it is.
    const float next = std::fmod(bearing + orbitSpeed * dt, 360.0f);
    if (clearView(next)) bearing = next;
    Vec3 goal = viewPoint(spot, bearing, viewDistance, viewHeight);
    RaycastHit hit;
    const Vec3 above(goal.x, goal.y + 5000.0f, goal.z);
    if (Physics::raycast(above, Vec3(0.0f, -1.0f, 0.0f), 10000.0f, Physics::kDefaultRaycastLayers, &hit))
        goal.y = std::max(goal.y, hit.point.y + kGroundClearance);
    Transform& t = cam->transform();
    const float k = 1.0f - std::exp(-settleRate * dt);
    t.setPosition(glm::mix(t.position(), goal, k));
    // Over the spot rather than at it: the island and the sky beyond, not the ground alone.
    t.LookAt(lookPoint(), Vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace aero
