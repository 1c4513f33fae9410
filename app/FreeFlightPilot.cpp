// The test pilot in the open flight: see TestPilot.h. A free flight has no objective of its own;
// the pilot makes one as a player would: the home base is left, the blimp that lies best on the
// way to the nearest airport the radar marks with work is flown through, that airport is landed
// at, and after the wait the panel's nearest offer the aircraft has the seats for is tapped. The job
// then flies as any landing mission; once it is paid (the free flight runs again) the pilot is done.
// Offers that all ask for more seats than the aircraft has are left with the panel's close button,
// and another marked airport is tried.

#include <algorithm>
#include <cmath>
#include <limits>

#include "TestPilot.h"
#include "core/ScriptTargets.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/LandingArea.h"
#include "missions/CubePickUp.h"
#include "missions/FreeMission.h"
#include "missions/FreeMissionUI.h"
#include "missions/LandingMission.h"
#include "platform/engine/Time.h"

namespace aero::app {

namespace {

constexpr float kTapEvery = 0.5f;     // seconds between taps on the panel
constexpr float kBlimpTime = 400.0f;  // seconds to catch the blimp before flying on without it
constexpr float kBlimpTop = 2400.0f;  // the highest blimp it goes for
constexpr float kClimbSlope = 0.08f;  // the height it climbs over a distance flown

float flat(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

Vec3 spawnOf(const LandingArea& area) {
    return area.spawnPoint ? area.spawnPoint->position() : area.transform().position();
}

FreeMissionUI* openPanel() {
    GameObject* panel = shared::jobPanel();
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    return panel->GetComponent<FreeMissionUI>();
}

}  // namespace

bool TestPilot::freeJobPaid() const {
    return free_.jobPaid;
}

bool TestPilot::freeObjective(MissionObject& m, Objective& o) {
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return false;
    // A job of the free flight flies as any landing mission; its end hands the flight back.
    if (m.freeMission) {
        free_.jobStarted = true;
        return false;
    }
    auto* free = dynamic_cast<FreeMission*>(&m);
    if (!free) return false;
    if (free_.jobStarted) {
        free_.jobPaid = true;
        o.weave = true;
        return true;
    }
    if (free->gameMode != MissionObject::MissionType::FreeFlight) {
        // The stunt mode pays for the time flown: off the runway and on, weaving.
        if (a->onGround)
            o.point = a->transform().position() + a->transform().forward() * 3000.0f + Vec3(0.0f, 600.0f, 0.0f);
        else
            o.weave = true;
        return true;
    }
    const Vec3 pos = a->transform().position();

    free_.tapWait -= Time::unscaledDeltaTime;
    if (FreeMissionUI* panel = openPanel()) {
        o.area = a->currentLandArea.get();
        if (free_.tapWait > 0.0f) return true;
        free_.tapWait = kTapEvery;
        // The nearest job the aircraft has the seats for.
        const FreeMissionButton* chosen = nullptr;
        if (panel->holder)
            for (const FreeMissionButton* offer : panel->holder->gameObject().GetComponentsInChildren<FreeMissionButton>()) {
                const LandingMission* job = offer->mission.get();
                if (job && job->seatRequirement <= a->seats && (!chosen || offer->distance < chosen->distance))
                    chosen = offer;
            }
        if (chosen) {
            targets_.tap(chosen->gameObject().name);
            return true;
        }
        free_.refused.push_back(a->currentLandArea.get());
        free_.airport = nullptr;
        targets_.tap("backToWorld");
        return true;
    }

    // The nearest airport with work, not yet refused.
    if (!free_.airport || free_.airport->missionType == static_cast<int>(FreeMission::FreeMissionType::None)) {
        free_.airport = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const auto& ref : shared::flightLandingAreas()) {
            const LandingArea* area = ref.get();
            if (!area || area == free->homeBase.get() ||
                area->missionType == static_cast<int>(FreeMission::FreeMissionType::None))
                continue;
            if (std::find(free_.refused.begin(), free_.refused.end(), area) != free_.refused.end()) continue;
            if (!area->takes(a->landOnWater)) continue;
            if (const float d = flat(pos, spawnOf(*area)); d < best) {
                best = d;
                free_.airport = area;
            }
        }
    }
    // The blimp that costs the least detour on the way there, chosen once.
    if (!free_.blimpChosen && free_.airport) {
        free_.blimpChosen = true;
        const Vec3 to = spawnOf(*free_.airport);
        float best = std::numeric_limits<float>::infinity();
        for (CubePickUp* b : free->gameObject().GetComponentsInChildren<CubePickUp>()) {
            const Vec3 at = b->transform().position();
            // The way to it is at least as long as the gentle climb to its height (the slowest
            // aircraft's): a high blimp near the start costs as much as a low one farther off.
            const float there = std::max(flat(pos, at), (at.y - pos.y) / kClimbSlope);
            const float detour = there + flat(at, to) - flat(pos, to);
            if (flat(pos, at) > 1500.0f && at.y < kBlimpTop && detour < best) {
                best = detour;
                free_.blimp = b;
            }
        }
    }
    free_.blimpTime += Time::deltaTime;
    if (CubePickUp* b = free_.blimp.get(); b && b->valid && free_.blimpTime < kBlimpTime) {
        // Where the blimp will be when the aircraft gets there: it circles its anchor while seen.
        const float t = glm::length(b->transform().position() - pos) / std::max(a->speed, 1.0f);
        o.point = CubePickUp::circlePoint(b->anchor, b->sinTurn + t * b->turnSpeed, b->sinUp + t * 0.35f,
                                          b->distance, b->upDistance);
        return true;
    }
    if (free_.airport) {
        o.area = free_.airport;
        return true;
    }
    o.weave = true;
    return true;
}

}  // namespace aero::app
