// The landing missions: see LandingMission.h.

#include "missions/LandingMission.h"

#include <algorithm>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AutoAircraftControl.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/GuideHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

// Two missions that end in a full stop on the ground, both driven from update(), which runs frame
// by frame after init() has set the goal and its marker. Each update() decides whether the
// aircraft is standing where it should and, if so, hands over to validLanding(), which runs the
// wait down and finally completes the mission or moves on to the next stop. The two methods share
// `count` and `timer`: time spent not standing is added to the timer, time spent standing is taken
// off it. Checkpoint progress comes from outside update(), through collectObjective(), and blocks
// a normal landing until the last one is passed.
AERO_REGISTER_COMPONENT(LandingMission)
AERO_REGISTER_COMPONENT(LandingMultipleMission)

namespace {

LandingArea* areaNamed(const std::string& id) {
    return shared::landingArea(id);
}

// The aircraft stands still, intact, on the ground.
bool standsStill(const Aircraft& a) {
    // The exact comparison with 0 is deliberate in effect: an aircraft still creeping at 0.01 does
    // not count as landed.
    return a.armor > 0.0f && a.onGround && a.speed == 0.0f;
}

void showMarker(LockObject* lock, bool on) {
    if (lock) lock->gameObject().SetActive(on);
}

// Does nothing without an active aircraft or when it carries no autopilot component.
void stopAutopilot() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (auto* autopilot = a ? a->GetComponent<AutoAircraftControl>() : nullptr) autopilot->setEnabled(false);
}

}  // namespace

void LandingMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("destinationID", destinationID);
    v.field("target", target);
    v.field("checkpoints", checkpoints);
    v.field("currentCheckpoint", currentCheckpoint, Use::State);
    v.field("checkpointCount", checkpointCount, Use::State);
    v.field("idleTimer", idleTimer);
    v.field("count", count, Use::State);
    v.field("timer", timer, Use::State);
    v.field("lockObject", lockObject, Use::State);
}

// A target already set wins over destinationID. The base init() comes last, once marker and
// checkpoints are ready; it activates the mission's object and places the aircraft.
void LandingMission::init() {
    if (!target) target = areaNamed(destinationID);
    // The base fields() also visits gameMode, so a loaded value can replace the one set in the
    // constructor.
    gameMode = MissionType::Landing;
    Transform* spawn = target ? target->spawnPoint.get() : nullptr;
    // With no landing area the marker hangs on the mission's own transform and has no name.
    if (!lockObject)
        if (GameControl* hud = shared::hud())
            lockObject =
                spawn ? hud->addLockObject(spawn, target->areaName) : hud->addLockObject(&transform(), "");
    if (!checkpoints.empty()) {
        showMarker(lockObject.get(), false);
        // Keeps the index inside the list: with three checkpoints a count of 5 gives index 2. The
        // list is known not to be empty here, so the upper bound is at least 0.
        const auto current = static_cast<std::size_t>(
            std::clamp<int>(checkpointCount, 0, static_cast<int>(checkpoints.size()) - 1));
        currentCheckpoint = checkpoints[current];
        if (currentCheckpoint) currentCheckpoint->init();
        for (std::size_t i = 1; i < checkpoints.size(); ++i)
            if (checkpoints[i]) checkpoints[i]->gameObject().SetActive(false);
    } else {
        // Without checkpoints the landing area is the goal at once, so marker and blip are set up
        // here instead of in markTarget().
        if (lockObject) lockObject->bendObject = true;
        shared::addRadarBlip(spawn, RadarObject::Airport, true);
    }
    MissionObject::init();
}

// Called by collectObjective() when the last checkpoint is passed and a target exists; it shows
// the marker that init() hid.
void LandingMission::markTarget() {
    Transform* spawn = target ? target->spawnPoint.get() : nullptr;
    if (LockObject* lock = lockObject.get()) {
        lock->bendObject = true;
        showMarker(lock, true);
        lock->target = spawn;
    }
    shared::addRadarBlip(spawn, RadarObject::Airport, true);
}

// Counts a passed checkpoint and picks the next goal. With three checkpoints, the first two calls
// make checkpoints[1] and checkpoints[2] current; the third brings the count to 3, past the list,
// so the goal becomes the landing area or, without one, the mission ends.
void LandingMission::collectObjective(GameObject* obj) {
    (void)obj;
    checkpointCount += 1;
    if (currentCheckpoint) destroy(&currentCheckpoint->gameObject());
    if (checkpointCount < static_cast<int>(checkpoints.size())) {
        currentCheckpoint = checkpoints[static_cast<std::size_t>(checkpointCount)];
        if (currentCheckpoint) {
            currentCheckpoint->init();
            // Only moves the marker's target; showing it is left to markTarget().
            if (lockObject) lockObject->target = &currentCheckpoint->transform();
        }
    } else if (!target) {
        gameCompleted();
    } else {
        markTarget();
    }
}

void LandingMission::update() {
    // A paused flight leaves the timer and the respawn bookkeeping untouched.
    if (shared::flightPaused()) return;
    checkSaveDelay();
    // Cleared for this frame; validLanding() sets it again, and the last line of update() then
    // leaves the timer alone.
    count = false;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (a && standsStill(*a)) {
        const bool allPassed = checkpointCount >= static_cast<int>(checkpoints.size());
        // A failed engine needs neither the right area nor the passed checkpoints, only the full
        // stop and the wait.
        if (a->engineFail)
            validLanding();
        else if (target && a->currentLandArea && allPassed && a->currentLandArea.get() == target.get())
            validLanding();
    }
    if (!count) timer += Time::deltaTime;
}

void LandingMission::validLanding() {
    count = true;
    if (timer > 0.0f) {
        // The cap turns the long flight time into the short wait. With idleTimer 2 and 90 seconds
        // flown, the first standing frame sets the timer to 2, and it then runs down. Rolling on
        // for 0.3 seconds after one second of standing gives 1.3 left, not a fresh 2.
        timer = std::min(idleTimer, timer - Time::deltaTime);
        return;
    }
    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        a->ToggleControl(false);
        a->ForceStop();
    }
    gameCompleted();
}

// The autopilot goes off first, because the base completion may hand the aircraft to a fly-through
// or destroy this mission's object.
void LandingMission::gameCompleted() {
    stopAutopilot();
    MissionObject::gameCompleted();
}

void LandingMultipleMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("destinationID", destinationID);
    v.field("announcements", announcements);
    v.field("waitTime", waitTime);
    v.field("targets", targets, Use::State);
    v.field("current", current, Use::State);
    v.field("lockObject", lockObject, Use::State);
    v.field("radar", radar, Use::State);
    v.field("landingQueue", landingQueue, Use::State);
    v.field("idleTimer", idleTimer);
    v.field("count", count, Use::State);
    v.field("timer", timer, Use::State);
}

void LandingMultipleMission::announceStop() {
    // landingQueue must already point at the stop to announce. A stop without an entry in waitTime
    // keeps the previous idleTimer: with waits of 2 and 5, a third stop also waits 5.
    const auto i = static_cast<std::size_t>(landingQueue);
    if (i < waitTime.size()) idleTimer = waitTime[i];
    if (i < announcements.size() && !announcements[i].empty())
        if (GameControl* hud = shared::hud()) hud->updateRadioText(announcements[i], 10.0f);
}

void LandingMultipleMission::init() {
    // Emptied first so that a repeated init() does not list the stops twice. An id for which no
    // area is found is left out.
    targets.clear();
    for (const std::string& id : destinationID)
        if (LandingArea* area = areaNamed(id)) targets.emplace_back(area);
    const auto i = static_cast<std::size_t>(landingQueue);
    current = i < targets.size() ? targets[i].get() : nullptr;
    announceStop();
    Transform* spawn = current ? current->spawnPoint.get() : nullptr;
    GameControl* hud = shared::hud();
    if (hud && spawn) {
        lockObject = hud->addLockObject(spawn, current->areaName);
        radar = shared::addRadarBlip(spawn, RadarObject::Airport, true);
    }
    MissionObject::init();
}

void LandingMultipleMission::update() {
    if (shared::flightPaused()) return;
    checkSaveDelay();
    count = false;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (a && standsStill(*a)) {
        // Guards against a landing being counted once landingQueue has run past the last stop.
        const bool stopsLeft = landingQueue < static_cast<int>(targets.size());
        if (a->engineFail)
            validLanding();
        else if (current && a->currentLandArea && stopsLeft && a->currentLandArea.get() == current.get())
            validLanding();
    }
    if (!count) timer += Time::deltaTime;
}

// Runs the same capped wait as LandingMission, then advances one stop. With two targets, the first
// completed wait makes landingQueue 1 and leads to the second area; the next makes it 2 and ends
// the mission.
void LandingMultipleMission::validLanding() {
    count = true;
    if (timer > 0.0f) {
        timer = std::min(idleTimer, timer - Time::deltaTime);
        return;
    }
    landingQueue += 1;
    if (landingQueue >= static_cast<int>(targets.size())) {
        if (Aircraft* a = Aircraft::activeAircraft.get()) {
            a->ToggleControl(false);
            a->ForceStop();
        }
        gameCompleted();
        return;
    }
    current = targets[static_cast<std::size_t>(landingQueue)];
    Transform* spawn = current ? current->spawnPoint.get() : nullptr;
    // The blip and marker made in init() are moved to the new stop instead of being created again,
    // so the name text has to be changed by hand too.
    if (radar) radar->target = spawn;
    if (LockObject* lock = lockObject.get()) {
        lock->target = spawn;
        if (lock->Name && current) lock->Name->setText(current->areaName);
    }
    // Comes after landingQueue has advanced, so it sets the wait and message of the new stop.
    announceStop();
}

void LandingMultipleMission::gameCompleted() {
    stopAutopilot();
    MissionObject::gameCompleted();
}

}  // namespace aero
