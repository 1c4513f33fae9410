// The combat and escort missions: see CombatMissions.h.

#include "missions/CombatMissions.h"

#include <algorithm>

#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/Checkpoints.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"

namespace aero {

// Runs three missions that all end in gameCompleted. DestroyMission keeps a tally by kind, lowered
// through collectObjective; SurviveMission uses collectObjective to step through its checkpoints
// and then counts down in update; FollowMission measures the distance to its leader in update.
// combatObjective reads whichever of them is running and changes nothing.
AERO_REGISTER_COMPONENT(DestroyMission)
AERO_REGISTER_COMPONENT(SurviveMission)
AERO_REGISTER_COMPONENT(FollowMission)

// --- DestroyMission.

void DestroyMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("targets", targets);
    // The kinds pass through the visitor as ints, copied out before the visit and back after it,
    // so the same code serves reading and writing.
    std::vector<int> kinds;
    for (FireTarget::enemyType k : targetUIDs) kinds.push_back(static_cast<int>(k));
    v.field("targetUIDs", kinds, Use::State);
    targetUIDs.clear();
    for (int k : kinds) targetUIDs.push_back(static_cast<FireTarget::enemyType>(k));
    v.field("targetUIDsCount", targetUIDsCount, Use::State);
    v.field("tallied", tallied, Use::State);
}

void DestroyMission::init() {
    gameMode = MissionType::Destroy;
    MissionObject::init();
}

// Fills two parallel lists, a kind and its count at the same index: targets of kinds A, A and B
// give kinds {A, B} and counts {2, 1}. Null targets are skipped.
void DestroyMission::tally() {
    targetUIDs.clear();
    targetUIDsCount.clear();
    for (const Ref<FireTarget>& ref : targets) {
        const FireTarget* t = ref.get();
        if (!t) continue;
        auto it = std::find(targetUIDs.begin(), targetUIDs.end(), t->uid);
        if (it == targetUIDs.end()) {
            targetUIDs.push_back(t->uid);
            targetUIDsCount.push_back(1);
        } else {
            targetUIDsCount[static_cast<std::size_t>(it - targetUIDs.begin())] += 1;
        }
    }
    tallied = true;
}

bool DestroyMission::counts(FireTarget::enemyType kind) const {
    return std::find(targetUIDs.begin(), targetUIDs.end(), kind) != targetUIDs.end();
}

void DestroyMission::collectObjective(GameObject* obj) {
    if (shared::gameFinished()) return;
    const FireTarget* t = obj ? obj->GetComponent<FireTarget>() : nullptr;
    if (t) {
        auto it = std::find(targetUIDs.begin(), targetUIDs.end(), t->uid);
        if (it != targetUIDs.end()) {
            const auto i = static_cast<std::size_t>(it - targetUIDs.begin());
            if (--targetUIDsCount[i] <= 0) {
                targetUIDs.erase(it);
                targetUIDsCount.erase(targetUIDsCount.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    if (targetUIDs.empty()) gameCompleted();
}

void DestroyMission::update() {
    // Comes before the pause test, so the tally is built even if the flight starts paused.
    if (!tallied) tally();
    if (shared::flightPaused()) return;
    checkSaveDelay();
}

std::vector<FireTarget*> DestroyMission::remainingTargets() const {
    std::vector<FireTarget*> out;
    const GameObject* flight = shared::flightRoot();
    const GameObject& root = flight ? *flight : gameObject();
    for (FireTarget* t : root.GetComponentsInChildren<FireTarget>())
        if (t->health > 0.0f && (targetUIDs.empty() || counts(t->uid))) out.push_back(t);
    return out;
}

// --- SurviveMission.

void SurviveMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("checkpoints", checkpoints);
    v.field("finalCheckPoint", finalCheckPoint);
    v.field("surviveDuration", surviveDuration);
    v.field("surviveTimer", surviveTimer, Use::State);
    v.field("checkpointQueue", checkpointQueue, Use::State);
    v.field("count", count, Use::State);
}

void SurviveMission::init() {
    gameMode = MissionType::Survive;
    surviveTimer = surviveDuration;
    if (!checkpoints.empty()) {
        // All the checkpoints are shown from the start, but only the first is armed; the others
        // wait for collectObjective.
        for (const Ref<NormalCheckpoint>& c : checkpoints)
            if (c) c->gameObject().SetActive(true);
        if (checkpoints.front()) checkpoints.front()->init();
    } else {
        initCountDown();
    }
    MissionObject::init();
}

void SurviveMission::initCountDown() {
    if (finalCheckPoint) finalCheckPoint->SetActive(true);
    count = true;
}

// The object passed in is ignored; checkpointQueue says which checkpoint was passed. With two
// checkpoints the first call removes 0 and arms 1, and the second call removes 1, finds next = 2
// and starts the countdown.
void SurviveMission::collectObjective(GameObject*) {
    const auto i = static_cast<std::size_t>(checkpointQueue);
    if (i < checkpoints.size() && checkpoints[i]) destroy(&checkpoints[i]->gameObject());
    checkpointQueue += 1;
    const auto next = static_cast<std::size_t>(checkpointQueue);
    if (next >= checkpoints.size())
        initCountDown();
    else if (checkpoints[next])
        checkpoints[next]->init();
}

void SurviveMission::update() {
    if (shared::flightPaused() || !count) return;
    GameControl* hud = shared::hud();
    if (surviveTimer <= 0.0f) {
        count = false;
        if (hud) hud->hideCountdown();
        gameCompleted();
        return;
    }
    surviveTimer -= Time::unscaledDeltaTime;
    if (hud) hud->showCountdown(surviveTimer);
}

// The countdown and an index past the end both give null, so a mission without checkpoints never
// returns one.
NormalCheckpoint* SurviveMission::currentCheckpoint() const {
    if (count) return nullptr;
    const auto i = static_cast<std::size_t>(checkpointQueue);
    return i < checkpoints.size() ? checkpoints[i].get() : nullptr;
}

// --- FollowMission.

void FollowMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("followObject", followObject);
    v.field("minRange", minRange);
    v.field("paths", paths);
    v.field("routeSet", routeSet, Use::State);
}

void FollowMission::init() {
    gameMode = MissionType::Escort;
    if (EnemyMover* leaderMover = followObject.get()) {
        // Hidden until MissionStarted; its blip and "Follow" marker are already added here.
        leaderMover->gameObject().SetActive(false);
        if (GameControl* hud = shared::hud()) {
            if (RadarObject* blip =
                    hud->addRadarObject(&leaderMover->transform(), RadarObject::EnemyAircraft))
                blip->important = true;
            if (LockObject* lock = hud->addLockObject(&leaderMover->transform(), "Follow"))
                lock->bendObject = false;
        }
    }
    MissionObject::init();
}

void FollowMission::MissionStarted() {
    if (followObject) followObject->gameObject().SetActive(true);
    MissionObject::MissionStarted();
}

void FollowMission::update() {
    if (!routeSet) {
        routeSet = true;
        const Aircraft* a = Aircraft::activeAircraft.get();
        const float speed = a ? a->topAirSpeed * kRouteSpeedShare : 0.0f;
        for (const Ref<PathData>& p : paths)
            if (p) p->targetSpeed = speed;
    }
    if (shared::gameFinished()) return;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !followObject) return;
    if (glm::length(a->transform().position() - followObject->transform().position()) <= minRange)
        gameCompleted();
}

Transform* FollowMission::leader() const {
    return followObject ? &followObject->transform() : nullptr;
}

// --- The objective view.

CombatObjective combatObjective(const MissionObject* mission) {
    // A dynamic_cast of null gives null, so a null mission, like one of another type, returns the
    // empty objective.
    CombatObjective out;
    if (const auto* d = dynamic_cast<const DestroyMission*>(mission)) out.targets = d->remainingTargets();
    if (const auto* s = dynamic_cast<const SurviveMission*>(mission)) {
        NormalCheckpoint* c = s->currentCheckpoint();
        out.checkpoint = c ? &c->transform() : nullptr;
        out.surviving = s->count;
    }
    if (const auto* f = dynamic_cast<const FollowMission*>(mission)) out.leader = f->leader();
    return out;
}

}  // namespace aero
