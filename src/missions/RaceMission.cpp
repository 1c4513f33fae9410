// The race against AI aircraft: see RaceMission.h.

#include "missions/RaceMission.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/Propeller.h"
#include "flight/RadarObject.h"
#include "missions/RaceGuide.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(RaceMission)

void RaceMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("raceGuide", raceGuide);
    v.field("rayground", rayground);
    v.field("paths", paths);
    v.field("guides", guides, Use::State);
    v.field("AIPlanes", AIPlanes);
    v.field("racerColours", racerColours);
    v.field("racerPace", racerPace);
    v.field("ringDistance", ringDistance);
    v.field("ringScale", ringScale);
    v.field("lockObject", lockObject, Use::State);
    v.field("playerPos", playerPos, Use::State);
    v.field("ringAppearAtStart", ringAppearAtStart);
    v.field("finishBeforePlayer", finishBeforePlayer, Use::State);
    v.field("numRingsAll", numRingsAll, Use::State);
    v.field("inRace", inRace, Use::State);
    v.field("minSpeed", minSpeed);
    v.field("maxSpeed", maxSpeed);
    v.field("racePosition", racePosition, Use::State);
    v.field("raceTime", raceTime, Use::State);
    v.field("ringTimes", ringTimes, Use::State);
    v.field("dressed", dressed_, Use::State);
}

// --- The rules, alone.

std::vector<RaceMission::RingPlace> RaceMission::layRings(const std::vector<Vec3>& corners, float ringDistance) {
    std::vector<RingPlace> out;
    if (corners.size() < 2 || !(ringDistance > 0.0f)) return out;
    float carry = 0.0f;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vec3 d = corners[i + 1] - corners[i];
        const float length = glm::length(d);
        const Vec3 u = length > 1e-5f ? d / length : Vec3(0.0f);
        const int k = static_cast<int>(std::floor(length / ringDistance));
        for (int j = 0; j < k; ++j)
            out.push_back({corners[i] + u * (carry + ringDistance * static_cast<float>(j)), u, static_cast<int>(i)});
        // Only the leg just walked sets where the next one starts.
        carry = ringDistance - (length - ringDistance * static_cast<float>(k));
    }
    return out;
}

double RaceMission::score(int checkpoint, int rings, float toNext) {
    double points = static_cast<double>(checkpoint) * kRingWeight;
    if (checkpoint < rings) points -= toNext;
    return points;
}

std::string RaceMission::positionText(int n) {
    switch (n) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return std::to_string(n) + "th";
    }
}

double RaceMission::calcPoints(const Transform& obj, int checkpoint) const {
    const int rings = static_cast<int>(guides.size());
    float toNext = 0.0f;
    if (checkpoint >= 0 && checkpoint < rings && guides[static_cast<std::size_t>(checkpoint)]) {
        const Vec3 a = obj.position();
        const Vec3 b = guides[static_cast<std::size_t>(checkpoint)]->transform().position();
        toNext = std::hypot(b.x - a.x, b.z - a.z);
    }
    return score(checkpoint, rings, toNext);
}

int RaceMission::calcStar() const {
    return std::max(0, 3 - static_cast<int>(finishBeforePlayer.size()));
}

RaceGuide* RaceMission::currentGuide() const {
    if (!inRace) return nullptr;
    for (const Ref<RaceGuide>& g : guides)
        if (g && g->needPass) return g.get();
    return nullptr;
}

// --- Set-up.

void RaceMission::init() {
    gameMode = MissionType::Race;
    GameControl* hud = shared::hud();
    if (hud && hud->racePosText) hud->racePosText->setText("");
    if (hud) {
        lockObject = hud->addLockObject(&transform(), "");
        if (lockObject) lockObject->bendObject = false;
    }
    for (const Ref<EnemyMover>& racer : AIPlanes) {
        if (!racer) continue;
        racer->gameObject().SetActive(false);
        shared::addRadarBlip(&racer->transform(), RadarObject::EnemyAircraft);
    }
    layCourse();
    if (lockObject && !AIPlanes.empty() && AIPlanes.front()) lockObject->target = &AIPlanes.front()->transform();
    buildRoute();
    if (!guides.empty() && guides.front()) guides.front()->init();
    MissionObject::init();
}

void RaceMission::layCourse() {
    const Aircraft* a = Aircraft::activeAircraft.get();
    const float top = a ? a->topAirSpeed : 0.0f;
    std::vector<Vec3> corners;
    for (const Ref<PathData>& p : paths) corners.push_back(p ? p->transform().position() : Vec3(0.0f));
    const std::vector<RingPlace> places = layRings(corners, ringDistance);
    // Each leg's speed on both its corners: a corner keeps the speed of the last leg that touched it.
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        const float s = top * Random::range(minSpeed, maxSpeed);
        if (paths[i]) paths[i]->targetSpeed = s;
        if (paths[i + 1]) paths[i + 1]->targetSpeed = s;
    }
    if (!raceGuide) return;
    for (const RingPlace& place : places) {
        const Vec3 along = corners[static_cast<std::size_t>(place.leg) + 1] - corners[static_cast<std::size_t>(place.leg)];
        const Quat rotation = glm::length(along) > 0.0f ? math::lookRotation(along) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
        GameObject* copy = instantiate(raceGuide->gameObject(), place.position, rotation, &transform());
        auto* ring = copy->GetComponent<RaceGuide>();
        copy->transform().localScale = Vec3(ringScale);
        if (!ring) continue;
        ring->rayGround = rayground;
        guides.emplace_back(ring);
        ring->pos = static_cast<int>(guides.size());
        ring->appearAtStart = ringAppearAtStart;
        numRingsAll += 1;
        copy->SetActive(true);
    }
}

void RaceMission::buildRoute() {
    if (paths.empty() || !paths.front()) return;
    PathData& first = *paths.front();
    std::vector<Ref<PathData>> route;
    for (std::size_t k = 0; k < guides.size() + 1; ++k) {
        if (k < paths.size()) {
            route.push_back(paths[k]);
        } else {
            GameObject* copy = instantiate(first.gameObject(), &transform());
            copy->transform().setPosition(first.transform().position());
            route.emplace_back(copy->GetComponent<PathData>());
        }
    }
    for (std::size_t k = 0; k < route.size(); ++k)
        if (route[k]) route[k]->nextPaths = {route[(k + 1) % route.size()]};
    for (std::size_t k = 0; k + 1 < guides.size(); ++k) {
        RaceGuide* ring = guides[k].get();
        RaceGuide* next = guides[k + 1].get();
        if (!ring || !next) continue;
        for (std::size_t r : {k, k + 1}) {
            if (!route[r]) continue;
            route[r]->transform().SetParent(&guides[r]->transform(), false);
            route[r]->transform().localPosition = Vec3(0.0f);
        }
        ring->nextGuide = next;
    }
    paths = std::move(route);
}

// --- The race.

void RaceMission::MissionStarted() {
    dressRacers();
    for (const Ref<EnemyMover>& racer : AIPlanes)
        if (racer) racer->gameObject().SetActive(true);
    MissionObject::MissionStarted();
}

// Each racer flies the player's own aircraft in its livery, at the route's speed plus its own pace
// and at the player's turn rate. The movers take these when they start, so it is done before they
// are shown.
void RaceMission::dressRacers() {
    if (dressed_) return;
    dressed_ = true;
    if (GameControl* hud = shared::hud(); hud && hud->racePosObject) hud->racePosObject->SetActive(true);
    const Aircraft* a = Aircraft::activeAircraft.get();
    for (std::size_t i = 0; i < AIPlanes.size(); ++i) {
        EnemyMover* racer = AIPlanes[i].get();
        if (!racer) continue;
        const float pace = i < racerPace.size() ? racerPace[i] : 0.0f;
        racer->baseSpeed = a ? a->topAirSpeed * pace : 0.0f;
        racer->randomSpeed = 0.0f;
        racer->baseTurn = a ? a->turnSpeedAirAngleMax : 0.0f;
        racer->randomTurn = racer->baseTurn;
        if (!a || !a->subModel) continue;
        GameObject* body = instantiate(a->subModel->gameObject(), &racer->transform());
        body->transform().localPosition = Vec3(0.0f);
        body->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        for (Propeller* p : body->GetComponentsInChildren<Propeller>(true)) p->autoTurn = true;
        for (Collider* c : body->GetComponentsInChildren<Collider>(true)) destroy(c);
        if (i >= racerColours.size()) continue;
        const Color livery(racerColours[i], 1.0f);
        for (MeshRenderer* r : body->GetComponentsInChildren<MeshRenderer>(true)) {
            if (!r->sharedMaterial || r->sharedMaterial->transparent) continue;
            auto tinted = std::make_shared<Material>(*r->sharedMaterial);
            tinted->setColor(tinted->color() * livery);
            r->sharedMaterial = std::move(tinted);
        }
    }
}

void RaceMission::update() {
    if (!inRace || shared::flightPaused()) return;
    raceTime += Time::deltaTime;
    checkSaveDelay();
    standings();
}

void RaceMission::standings() {
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || guides.empty()) return;
    const int rings = static_cast<int>(guides.size());
    const double p = calcPoints(a->transform(), playerPos);
    int n = 1;
    double nearest = std::numeric_limits<double>::max();
    for (const Ref<EnemyMover>& ref : AIPlanes) {
        EnemyMover* racer = ref.get();
        if (!racer) continue;
        if (racer->intValue >= rings) {
            const bool counted = std::any_of(finishBeforePlayer.begin(), finishBeforePlayer.end(),
                                             [&](const Ref<EnemyMover>& f) { return f.get() == racer; });
            if (!counted) finishBeforePlayer.push_back(ref);
            n += 1;
            continue;
        }
        const double q = calcPoints(racer->transform(), racer->intValue);
        if (q > p) {
            n += 1;
            if (q < nearest) {
                if (lockObject) lockObject->target = &racer->transform();
                nearest = q;
            }
        }
    }
    racePosition = n;
    if (GameControl* hud = shared::hud(); hud && hud->racePosText) hud->racePosText->setText(positionText(n));
}

void RaceMission::collectObjective(GameObject* obj) {
    auto* ring = obj ? obj->GetComponent<RaceGuide>() : nullptr;
    if (!inRace || !ring) return;
    ringTimes.push_back(raceTime);
    numRingsAll -= 1;
    if (numRingsAll <= 0) {
        inRace = false;
        if (lockObject) destroy(&lockObject->gameObject());
        if (calcStar() <= 0) {
            if (Aircraft* a = Aircraft::activeAircraft.get()) a->gameObject().SetActive(false);
            shared::initFailedScreen(kLostReason);
        } else {
            gameCompleted();
        }
        return;
    }
    playerPos = std::max(playerPos, ring->pos);
    if (ring->nextGuide) ring->nextGuide->init();
}

}  // namespace aero
