// The mission checkpoints: see Checkpoints.h.

#include "missions/Checkpoints.h"

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/MissionObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"

namespace aero {

// Runs the two kinds of checkpoint. A NormalCheckpoint is armed by init and, when passed, does its
// effects once and reports to the running mission, whose collectObjective moves the mission on. A
// CheckPointActivate arms itself in start and hands over to the next object without a mission.
AERO_REGISTER_COMPONENT(NormalCheckpoint)
AERO_REGISTER_COMPONENT(CheckPointActivate)

namespace {

void recolour(RadarObject* blip, RadarObject::radarIcon icon, bool important) {
    if (!blip) return;
    blip->spriteID = icon;
    blip->updateSprite();
    blip->important = important;
}

}  // namespace

void NormalCheckpoint::fields(FieldVisitor& v) {
    GuideHandler::fields(v);
    v.field("brokeEngine", brokeEngine);
    v.field("savePosition", savePosition);
    v.field("passText", passText);
    v.field("canTrigger", canTrigger, Use::State);
    v.field("radar", radar, Use::State);
    v.field("marker", marker, Use::State);
}

void NormalCheckpoint::makeRadar() {
    // Called from both start and init, whichever comes first; the test keeps it to one blip, and a
    // start that follows init leaves the green blip green.
    if (!radar) radar = shared::addRadarBlip(&transform(), RadarObject::pointGrey);
}

void NormalCheckpoint::start() {
    makeRadar();
}

void NormalCheckpoint::init() {
    makeRadar();
    recolour(radar.get(), RadarObject::PointGreen, true);
    if (GameControl* hud = shared::hud(); hud && !marker)
        marker = hud->addLockObject(&transform(), kMarkerName);
    gameObject().SetActive(true);
    canTrigger = true;
    GuideHandler::init();
}

void NormalCheckpoint::triggered() {
    if (canTrigger) {
        Aircraft* a = Aircraft::activeAircraft.get();
        MissionObject* mission = shared::runningMission();
        if (brokeEngine && a) a->EngineFailInit();
        if (savePosition && mission && a) {
            mission->haveCheckPoint = true;
            Vec3 at = a->transform().position();
            // Raises the point by just the missing height: at 150 above the ground y grows by 250,
            // giving 400; at 1000 it is left alone.
            if (a->groundHeight <= kSafeHeight) at.y += kSafeHeight - a->groundHeight;
            mission->respawnPos = at;
            mission->respawnFwd = a->transform().forward();
        }
        recolour(radar.get(), RadarObject::pointGrey, false);
        if (marker) destroy(&marker->gameObject());
        if (GameControl* hud = shared::hud()) hud->updateRadioText(passText, 9.0f);
        shared::playCheckpointSound();
        if (mission) mission->collectObjective(&gameObject());
        // Disarmed, so another pass does not repeat the effects or count twice; only a new init
        // arms it again.
        canTrigger = false;
    }
    // Runs on every pass, even when the checkpoint is not current.
    GuideHandler::triggered();
}

void CheckPointActivate::fields(FieldVisitor& v) {
    GuideHandler::fields(v);
    v.field("nextObject", nextObject);
    v.field("hideObject", hideObject);
    v.field("radioTrigger", radioTrigger);
    v.field("addRadarObject", addRadarObject);
    v.field("radar", radar, Use::State);
}

void CheckPointActivate::start() {
    if (addRadarObject) {
        radar = shared::addRadarBlip(&transform(), RadarObject::PointGreen, true);
    }
    // No mission calls init for this kind, so it does so itself to get the pillar size.
    init();
}

void CheckPointActivate::triggered() {
    if (addRadarObject) {
        if (radar) destroy(&radar->gameObject());
        // Cleared so that a second pass does not try to remove the blip again.
        addRadarObject = false;
    }
    if (hideObject) hideObject->SetActive(false);
    if (nextObject) nextObject->SetActive(true);
    gameObject().SetActive(false);
    if (!radioTrigger.empty())
        if (GameControl* hud = shared::hud()) hud->updateRadioText(radioTrigger, 8.0f);
}

}  // namespace aero
