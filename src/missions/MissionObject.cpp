// The mission base class: see MissionObject.h.

#include "missions/MissionObject.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/SkyDiverControl.h"
#include "missions/FlyThrough.h"
#include "missions/FreeMission.h"
#include "missions/MissionCompleted.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CurvedWorld.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/TextMesh.h"
#include "world/SunHandler.h"

namespace aero {

// Carries a mission from briefing to reward, in two variants chosen by whether `freeMission` is
// set. A regular mission places aircraft, camera and sun in init() and ends by saving stars and
// coins and opening the completion screen. A job taken during a free flight leaves the aircraft
// where it is and, when done, gives the flight back to the free mission and destroys itself. In
// between, checkSaveDelay() refreshes the respawn point that retryGame() uses, and a retry costs
// the second star.
AERO_REGISTER_COMPONENT(MissionObject)

namespace {

// Guards the saved star arrays, which hold kMissions entries.
bool validId(int id) {
    return id >= 0 && id < GameData::kMissions;
}

// The camera under `parent`, at its origin and turned with it.
void seatCamera(Transform* parent) {
    GameCamera* cam = shared::gameCamera();
    if (!cam || !parent) return;
    cam->transform().SetParent(parent, false);
    cam->transform().localPosition = Vec3(0.0f);
    cam->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

void MissionObject::fields(FieldVisitor& v) {
    v.field("missionName", missionName);
    v.field("missionDesc", missionDesc);
    v.field("missionID", missionID);
    v.field("recommended", recommended);
    v.field("gameMode", gameMode);
    v.field("ValidAircrafts", ValidAircrafts);
    // The catalogue's entries belong to the hangar, which says what may stand in this list.
    std::size_t offered = customAircrafts.size();
    v.refList(
        "customAircrafts", offered, [&](std::size_t i) -> RefBase& { return customAircrafts[i]; },
        [&](std::size_t n) { customAircrafts.resize(n); }, &shared::isCatalogueAircraft);
    v.field("ValidWeapons", ValidWeapons);
    v.field("LandingAreaID", LandingAreaID);
    v.field("landSpawnPoint", landSpawnPoint);
    v.field("seatRequirement", seatRequirement);
    v.field("airSpawnPoint", airSpawnPoint);
    v.field("premissionCamPosition", premissionCamPosition);
    v.field("flyThrough", flyThrough);
    v.field("rewardStar1", rewardStar1);
    v.field("rewardStar2", rewardStar2);
    v.field("rewardStar3", rewardStar3);
    v.field("previewSpriteID", previewSpriteID);
    v.field("freeMission", freeMission);
    v.field("saveTimerDelay", saveTimerDelay);
    v.field("respawnPos", respawnPos, Use::State);
    v.field("respawnFwd", respawnFwd, Use::State);
    v.field("timeOfTheDay", timeOfTheDay);
    v.field("timeStep", timeStep);
    v.field("saveDuration", saveDuration);
    v.field("haveCheckPoint", haveCheckPoint, Use::State);
    v.field("isSpecial", isSpecial);
    v.field("hasRetry", hasRetry, Use::State);
    v.field("collectGem", collectGem, Use::State);
    v.field("gemLocation", gemLocation);
    v.field("disableBend", disableBend);
    v.field("showHealth", showHealth);
}

void MissionObject::init() {
    gameObject().SetActive(true);
    if (!GameData::lowQuality) {
        GameCamera* cam = shared::gameCamera();
        if (CurvedWorld* curve = cam ? cam->curveWorld.get() : nullptr) curve->disable = disableBend;
    }
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!freeMission) {
        placeAircraft();
        seatCamera(premissionCamPosition.get());
        if (SunHandler* sky = shared::sky()) {
            sky->timeOfTheDay = timeOfTheDay;
            sky->timeStep = timeStep;
            sky->init();
        }
    } else if (a) {
        if (freeMission->haveCheckPoint) {
            respawnPos = freeMission->respawnPos;
            respawnFwd = freeMission->respawnFwd;
        } else {
            respawnPos = a->transform().position() + Vec3(0.0f, 400.0f, 0.0f);
            respawnFwd = a->transform().forward();
        }
        haveCheckPoint = true;
    }
    placeGem();
    if (a) a->UpdateGround();
}

void MissionObject::placeAircraft() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!landSpawnPoint) {
        landSpawnPoint = shared::landingArea(LandingAreaID);
    }
    if (!a) return;
    Transform& t = a->transform();
    const LandingArea* area = landSpawnPoint.get();
    if (!area || !area->spawnPoint) {
        if (airSpawnPoint) {
            t.setPosition(airSpawnPoint->position());
            t.setRotation(airSpawnPoint->rotation());
        }
        a->onGround = false;
        return;
    }
    a->standOn(*area->spawnPoint);
}

void MissionObject::placeGem() {
    if (!gemLocation) return;
    if (GameObject* gem = shared::gemTemplate()) {
        GameObject* copy = instantiate(*gem, gemLocation->position(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Made a child of the mission, with its world position kept, so the gem goes away with the
        // mission's object.
        copy->transform().SetParent(&transform(), true);
    }
    // Cleared so that another init() does not place a second gem.
    gemLocation = nullptr;
}

// Called by the missions' update(). A saveTimerDelay of 0 or less turns the periodic respawn
// points off.
void MissionObject::checkSaveDelay() {
    if (saveTimerDelay <= 0.0f) return;
    if (saveDuration > 0.0f) {
        saveDuration -= Time::deltaTime;
        return;
    }
    const Aircraft* a = Aircraft::activeAircraft.get();
    // A point is taken only where a retry has a chance: intact, clear of the boundary and at least
    // 400 above the ground.
    if (a && !a->almostOutBound && a->armor > 0.0f && a->groundHeight >= 400.0f) {
        respawnPos = a->transform().position();
        respawnFwd = a->transform().forward();
        haveCheckPoint = true;
    }
    // Restarts even when no point was taken. With a delay of 30, a check made at height 350 keeps
    // the old point and the next one comes 30 seconds later.
    saveDuration = saveTimerDelay;
}

void MissionObject::MissionStarted() {
    if (GameControl* hud = shared::hud()) hud->updateRadioText(missionDesc, 9.0f);
    setEnabled(true);
}

void MissionObject::retryGame() {
    PlatformServices::get().event("Game", "LevelRetry", missionID);
    shared::playBattleMusic();
    PlatformServices::get().showBanner();
    hasRetry = true;
    shared::setGameFinished(false);
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    Transform& t = a->transform();
    t.setPosition(respawnPos);
    respawnFwd.y = 0.0f;
    t.LookAt(respawnPos + respawnFwd);
    if (GameCamera* cam = shared::gameCamera()) {
        seatCamera(&t);
        if (a->camPosTarget) cam->transform().setPosition(a->camPosTarget->position());
        if (a->camLookTarget) cam->transform().LookAt(a->camLookTarget->position());
    }
    a->Respawn();
    if (GameControl* hud = shared::hud()) hud->updateSpeedButton();
    if (AudioSource* engine = a->engineAudio.get()) engine->play();
}

// Only the first star's coins shrink on a repeat, to a tenth rounded down. With rewards 255, 50
// and 100, a first clean run with the gem pays 405 and a repeat of it 25 + 50 + 100 = 175; a
// retried repeat without the gem pays 25.
int MissionObject::completionReward(bool completedBefore, bool retried, bool gem, int star1, int star2,
                                    int star3) {
    int reward = completedBefore ? static_cast<int>(std::floor(star1 * 0.1)) : star1;
    if (!retried) reward += star2;
    if (gem) reward += star3;
    return reward;
}

void MissionObject::gameCompleted() {
    if (freeMission)
        completeFreeJob();
    else
        completeRegular();
}

void MissionObject::completeRegular() {
    shared::setGameFinished(true);
    Aircraft* a = Aircraft::activeAircraft.get();
    if (a) a->StopFireWeapon1();
    MissionCompleted* screen = shared::completionScreen();
    const auto id = static_cast<std::size_t>(missionID);
    const bool known = validId(missionID);
    const int reward = completionReward(known && GameData::star1[id] != 0, hasRetry, collectGem, rewardStar1,
                                        rewardStar2, rewardStar3);
    PlatformServices& analytics = PlatformServices::get();
    if (known) GameData::star1[id] = 1;
    analytics.event("Game", "LevelStar1Earned", missionID);
    if (screen) screen->SetStar(1);
    if (!hasRetry) {
        analytics.event("Game", "LevelStar2Earned", missionID);
        if (known) GameData::star2[id] = 1;
        if (screen) screen->SetStar(2);
    }
    if (collectGem) {
        analytics.event("Game", "LevelStar3Earned", missionID);
        if (known) GameData::star3[id] = 1;
        if (screen) screen->SetStar(3);
    }
    analytics.event("Game", "LevelCompleted", missionID);
    if (known) GameData::special[id] = isSpecial;
    GameData::addCoins(reward);
    if (screen) {
        screen->Init();
        screen->SetReward(reward);
    }
    GameData::firstTry = false;
    GameData::save();
    handOverAircraft();
    if (GameControl* hud = shared::hud()) hud->gameObject().SetActive(false);
    setEnabled(false);
}

void MissionObject::handOverAircraft() {
    Aircraft* a = Aircraft::activeAircraft.get();
    SkyDiverControl* diver = shared::skyDiver();
    AircraftControl* control = a ? a->controller.get() : nullptr;
    if (!flyThrough) {
        if (control) control->disabled();
        if (diver) diver->disabled();
        return;
    }
    if (control) control->setEnabled(false);
    if (diver) diver->disabled();
    if (a) {
        a->enableControl = false;
        a->setEnabled(false);
    }
    flyThrough->init();
}

void MissionObject::completeFreeJob() {
    GameControl* hud = shared::hud();
    if (hud) {
        hud->addCoin(rewardStar1);
        if (TextMesh* text = hud->freeMissionCompleteRewardTxt.get())
            text->setText(fmt::format("$ {}", rewardStar1));
        hud->initFreeMissionComplete();
    }
    shared::setMissionTemplate(freeMission.get());
    GameData::save();
    // The free flight takes over again from where the job ended.
    if (auto* free = dynamic_cast<FreeMission*>(freeMission.get())) free->reinitFreeMission();
    shared::setRunningMission(freeMission.get());
    destroy(&gameObject());
}

void MissionObject::quitGame() {
    if (freeMission) freeMission->quitGame();
}

void MissionObject::restartGame() {
    if (freeMission) freeMission->restartGame();
}

void MissionObject::targetDestroyed(GameObject* target) {
    if (gameMode == MissionType::Destroy) collectObjective(target);
}

void shared::reportTargetDestroyed(GameObject* target) {
    if (MissionObject* mission = shared::runningMission()) mission->targetDestroyed(target);
}

}  // namespace aero
