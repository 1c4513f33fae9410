// The job panel of the free flight: see FreeMissionUI.h.

#include "missions/FreeMissionUI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/LandingArea.h"
#include "missions/AreaData.h"
#include "missions/Checkpoints.h"
#include "missions/FreeMission.h"
#include "missions/LandingMission.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(FreeMissionButton)
AERO_REGISTER_COMPONENT(FreeMissionUI)
AERO_UI_OPERATION(FreeMissionButton, selectMission)
AERO_UI_OPERATION(FreeMissionUI, backToWorld)

namespace {

int jobPay() {
    return Random::range(1100, 3300);
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

}  // namespace

// --- One offer.

void FreeMissionButton::fields(FieldVisitor& v) {
    v.field("mission", mission);
    v.field("icon", icon);
    v.field("titleText", titleText);
    v.field("rewardText", rewardText);
    v.field("distanceText", distanceText);
    v.field("seatsText", seatsText);
    v.field("distance", distance, Use::State);
}

std::string FreeMissionButton::seatsLabel(int seatRequirement) {
    return seatRequirement > 0 ? fmt::format("Passenger: {}", seatRequirement) : std::string();
}

void FreeMissionButton::start() {
    const LandingMission* job = mission.get();
    if (!job) return;
    if (titleText) titleText->setText(job->missionDesc);
    if (rewardText) rewardText->setText(std::to_string(job->rewardStar1));
    if (distanceText) distanceText->setText(std::to_string(static_cast<long long>(distance)));
    if (seatsText) seatsText->setText(seatsLabel(job->seatRequirement));
}

void FreeMissionButton::selectMission() {
    LandingMission* job = mission.get();
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!job || !a || a->seats < job->seatRequirement) return;
    auto* free = dynamic_cast<FreeMission*>(job->freeMission.get());
    shared::setRunningMission(job);
    if (free) free->startOtherMission();
}

// --- The panel.

void FreeMissionUI::fields(FieldVisitor& v) {
    v.field("missionButton", missionButton);
    v.field("baseLandingMission", baseLandingMission);
    v.field("normalCheckpoint", normalCheckpoint);
    v.field("mission", mission, Use::State);
    v.field("holder", holder);
    v.field("transportEmergencyPassengers", transportEmergencyPassengers);
    v.field("transportEmergencyItems", transportEmergencyItems);
    v.field("rescueObjects", rescueObjects);
    v.field("offers", offers, Use::State);
}

const std::string& FreeMissionUI::anyOf(const std::vector<std::string>& list) {
    static const std::string none;
    if (list.empty()) return none;
    return list[static_cast<std::size_t>(Random::range(0, static_cast<int>(list.size())))];
}

int FreeMissionUI::transportSeats(int seats) {
    int n = Random::range(2, seats + 1);
    if (Random::value() < 0.3f) n = Random::value() < 0.3f ? Random::range(2, 600) : Random::range(2, 10);
    return n;
}

void FreeMissionUI::generateMissions(int type) {
    gameObject().SetActive(true);
    if (!holder || !missionButton) return;
    const std::vector<Transform*> old = holder->children();
    for (Transform* child : old) destroy(&child->gameObject());
    offers.clear();
    using Type = FreeMission::FreeMissionType;
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = instantiate(missionButton->gameObject(), holder.get());
        copy->SetActive(true);
        copy->name = "Offer" + std::to_string(i);
        copy->transform().localPosition = Vec3(0.0f, (kFirstRow - static_cast<float>(i)) * kRowHeight, 0.0f);
        auto* button = copy->GetComponent<FreeMissionButton>();
        if (!button) continue;
        LandingMission* job = newJob(*button);
        if (!job) continue;
        int picture = kIconDelivery;
        bool made = true;
        if (type == static_cast<int>(Type::Emergency)) {
            made = emergencyJob(*button, *job);
            picture = kIconEmergency;
        } else if (type == static_cast<int>(Type::Transport)) {
            made = transportJob(*button, *job);
            picture = kIconTransport;
        } else {
            made = deliveryJob(*button, *job);
        }
        if (!made) {
            destroy(copy);
            continue;
        }
        if (button->icon) button->icon->setSprite(picture);
        job->gameObject().SetActive(false);
        offers.emplace_back(button);
    }
}

LandingMission* FreeMissionUI::newJob(FreeMissionButton& button) {
    if (!baseLandingMission) return nullptr;
    GameObject* copy = instantiate(baseLandingMission->gameObject(), &button.transform());
    auto* job = copy->GetComponent<LandingMission>();
    if (!job) return nullptr;
    job->freeMission = mission.get();
    button.mission = job;
    return job;
}

bool FreeMissionUI::transportJob(FreeMissionButton& button, LandingMission& job) {
    const std::vector<Ref<LandingArea>>* areas = &shared::flightLandingAreas();
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return false;
    const LandingArea* here = a->currentLandArea.get();
    // Another airport is drawn; a world with only this one offers no transport.
    // Only an airport the aircraft can land at (a landplane is never sent onto the water).
    auto fits = [&](const LandingArea* area) {
        return area && (!here || area->areaID != here->areaID) && area->takes(a->landOnWater);
    };
    if (std::none_of(areas->begin(), areas->end(), [&](const Ref<LandingArea>& r) { return fits(r.get()); }))
        return false;
    LandingArea* to = nullptr;
    while (!to) {
        LandingArea* drawn = (*areas)[static_cast<std::size_t>(Random::range(0, static_cast<int>(areas->size())))].get();
        if (fits(drawn)) to = drawn;
    }
    job.destinationID = to->areaID;
    job.target = to;
    // The template says what is flown; the offer names where.
    job.missionDesc = fmt::format("{} {}", job.missionDesc, to->areaName);
    job.seatRequirement = transportSeats(a->seats);
    const Transform* fromSpawn = here ? here->spawnPoint.get() : nullptr;
    const Transform* toSpawn = to->spawnPoint.get();
    const Vec3 from = fromSpawn ? fromSpawn->position() : a->transform().position();
    button.distance = toSpawn ? std::floor(glm::length(toSpawn->position() - from)) : 0.0f;
    job.rewardStar1 = jobPay();
    return true;
}

bool FreeMissionUI::deliveryJob(FreeMissionButton& button, LandingMission& job) {
    const std::vector<Ref<AreaData>>& areas = shared::flightDeliveryAreas();
    const Aircraft* a = Aircraft::activeAircraft.get();
    bool any = false;
    for (const auto& area : areas) any = any || area;
    if (!any || !a || !normalCheckpoint) return false;
    const Vec3 from = a->transform().position();
    const AreaData* chosen = nullptr;
    Vec3 point(0.0f);
    float far = 0.0f;
    // Only a point the aircraft does not already stand on.
    for (int tries = 0; tries < 10000 && far < kMinDeliveryDistance; ++tries) {
        const AreaData* area = areas[static_cast<std::size_t>(Random::range(0, static_cast<int>(areas.size())))].get();
        if (!area) continue;
        if (Random::value() < 0.1f && !area->subArea.empty()) {
            const AreaData* sub =
                area->subArea[static_cast<std::size_t>(Random::range(0, static_cast<int>(area->subArea.size())))].get();
            if (sub) area = sub;
        }
        const float theta = Random::range(0.0f, 2.0f * math::kPi);
        const float r = Random::value() * area->radius;
        const Vec3 centre = area->transform().position();
        point = Vec3(centre.x + r * std::cos(theta), 0.0f, centre.z + r * std::sin(theta));
        job.rewardStar1 = jobPay();
        chosen = area;
        far = flatDistance(from, point);
    }
    if (!chosen || far < kMinDeliveryDistance) return false;
    button.distance = std::floor(far);
    RaycastHit hit;
    point.y = 30000.0f;
    if (Physics::raycast(point, Vec3(0.0f, -1.0f, 0.0f), Physics::kInfinity, Physics::kDefaultRaycastLayers, &hit))
        point = hit.point;
    GameObject* drop = instantiate(normalCheckpoint->gameObject(), point, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    drop->SetActive(true);
    drop->transform().SetParent(&job.transform(), true);
    job.checkpoints.emplace_back(drop->GetComponent<NormalCheckpoint>());
    job.missionDesc = fmt::format("Deliver {} to {}", anyOf(chosen->deliveryItemName), chosen->AreaName);
    return true;
}

bool FreeMissionUI::emergencyJob(FreeMissionButton& button, LandingMission& job) {
    if (Random::value() < 0.5f) {
        if (transportJob(button, job)) {
            if (Random::value() < 0.5f) {
                job.rewardStar1 = jobPay();
                job.seatRequirement = 0;
                job.missionDesc = "Deliver " + anyOf(transportEmergencyItems);
            } else {
                job.missionDesc = "Transport " + anyOf(transportEmergencyPassengers);
            }
            return true;
        }
    }
    if (!deliveryJob(button, job)) return false;
    job.missionDesc = "Locate " + anyOf(rescueObjects);
    return true;
}

void FreeMissionUI::backToWorld() {
    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        a->ToggleControl(true);
        a->ForceStart();
    }
    gameObject().SetActive(false);
}

}  // namespace aero
