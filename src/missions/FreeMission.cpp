// The open flight over the island: see FreeMission.h.

#include "missions/FreeMission.h"

#include <cmath>

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/CubePickUp.h"
#include "missions/FreeMissionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

AERO_REGISTER_COMPONENT(FreeMission)

namespace {

FreeMissionUI* jobPanel() {
    GameObject* panel = shared::jobPanel();
    return panel ? panel->GetComponent<FreeMissionUI>() : nullptr;
}

bool validId(int id) {
    return id >= 0 && id < GameData::kMissions;
}

// The lock marker's picture for a job type.
int lockIcon(int type) {
    using Type = FreeMission::FreeMissionType;
    if (type == static_cast<int>(Type::Emergency)) return LockObject::Emergency;
    if (type == static_cast<int>(Type::Transport)) return LockObject::Transport;
    return LockObject::Delivery;
}

}  // namespace

const std::array<const char*, 3>& freeFlightTips() {
    static const std::array<const char*, 3> tips = {"FLY THROUGH BLIMPS FOR COINS", "LAND AT AIRPORTS FOR MISSIONS ",
                                                    "USE RADAR TO FIND ACTIVE AIRPORTS"};
    return tips;
}

void FreeMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("homeBase", homeBase, Use::State);
    v.field("idleTimer", idleTimer);
    v.field("count", count, Use::State);
    v.field("timer", timer, Use::State);
    v.field("messages", messages, Use::State);
    v.field("messageTimer", messageTimer, Use::State);
    v.field("messageQueue", messageQueue, Use::State);
    v.field("numPickUps", numPickUps);
    v.field("spawnArea", spawnArea);
    v.field("canShowMissionPanel", canShowMissionPanel, Use::State);
    v.field("pickupsPlaced", pickupsPlaced, Use::State);
}

int FreeMission::storedFlightSeconds(int storedStar1) {
    return storedStar1 < 0 ? -storedStar1 : 0;
}

int FreeMission::flightTimeToStore(float seconds) {
    return -static_cast<int>(std::floor(seconds));
}

int FreeMission::payCoinTimer(float& coinTimer, float dt) {
    if (coinTimer >= 1.0f) {
        coinTimer = 0.0f;
        return kCoinsPerSecond;
    }
    coinTimer += dt;
    return 0;
}

void FreeMission::init() {
    if (FreeMissionUI* panel = jobPanel()) panel->mission = this;
    Aircraft* a = Aircraft::activeAircraft.get();
    const std::vector<Ref<LandingArea>>& areas = shared::flightLandingAreas();
    if (a && !a->currentLandArea) {
        // Drawn among the airports this aircraft can stand on (a landplane never starts on water).
        std::vector<LandingArea*> usable;
        for (const auto& area : areas)
            if (area && area->takes(a->landOnWater)) usable.push_back(area.get());
        if (!usable.empty())
            a->currentLandArea = usable[static_cast<std::size_t>(Random::range(0, static_cast<int>(usable.size())))];
    }
    if (a) homeBase = a->currentLandArea;
    const Transform* spawn = homeBase ? homeBase->spawnPoint.get() : nullptr;
    if (spawn && premissionCamPosition) {
        const Vec3 s = spawn->position();
        const Vec3 cam = s + Vec3(180.0f, 50.0f, 100.0f);
        premissionCamPosition->setPosition(cam);
        premissionCamPosition->LookAt(Vec3(s.x, cam.y + 15.0f, s.z));
    }
    if (homeBase) {
        LandingAreaID = homeBase->areaID;
        landSpawnPoint = nullptr;
    }
    MissionObject::init();
}

void FreeMission::MissionStarted() {
    if (gameMode == MissionType::FreeFlight) reinitFreeMission();
    MissionObject::MissionStarted();
}

void FreeMission::reinitFreeMission() {
    gameObject().SetActive(true);
    Aircraft* a = Aircraft::activeAircraft.get();
    if (a) {
        a->ToggleControl(true);
        a->ForceStart();
    }
    GameControl* hud = shared::hud();
    if (hud) hud->clearTempUI();
    homeBase = a ? a->currentLandArea : nullptr;
    timer = idleTimer;
    int n = Random::range(3, 5);
    for (const auto& ref : shared::flightLandingAreas()) {
        LandingArea* area = ref.get();
        if (!area) continue;
        if (area == homeBase.get()) {
            area->missionType = static_cast<int>(FreeMissionType::None);
            continue;
        }
        if (n <= 0 || Random::value() >= 0.5f) continue;
        Transform* spot = area->spawnPoint ? area->spawnPoint.get() : &area->transform();
        if (!area->missionTypeList.empty())
            area->missionType = area->missionTypeList[static_cast<std::size_t>(
                Random::range(0, static_cast<int>(area->missionTypeList.size())))];
        else
            area->missionType = static_cast<int>(FreeMissionType::None);
        const bool offers = area->missionType != static_cast<int>(FreeMissionType::None);
        // The radar shows the job's own picture, so that the player sees the kind of work from afar.
        shared::addRadarBlip(spot, offers ? lockIcon(area->missionType) : RadarObject::Airport, true);
        LockObject* lock = hud ? hud->addLockObject(spot, area->areaName) : nullptr;
        if (offers) {
            if (lock) lock->setCustomIcon(lockIcon(area->missionType));
            n -= 1;
        }
    }
    shared::setRunningMission(this);
    canShowMissionPanel = false;
}

void FreeMission::placePickups() {
    const std::vector<Ref<GameObject>>& blimps = shared::blimpTemplates();
    if (blimps.empty()) return;
    for (; numPickUps > 0; --numPickUps) {
        const float x = (Random::value() - 0.5f) * spawnArea.x;
        const float z = (Random::value() - 0.5f) * spawnArea.z;
        const Vec3 at = CubePickUp::spotOver(x, z);
        const GameObject* templ =
            blimps[static_cast<std::size_t>(Random::range(0, static_cast<int>(blimps.size())))].get();
        if (!templ) continue;
        GameObject* copy = instantiate(*templ, at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy->transform().SetParent(&transform(), true);
        copy->SetActive(true);
        if (auto* blimp = copy->GetComponent<CubePickUp>()) blimp->reward = rewardStar1;
    }
}

void FreeMission::showTips() {
    if (messageQueue >= static_cast<int>(messages.size())) return;
    if (messageTimer <= 0.0f) {
        if (GameControl* hud = shared::hud())
            hud->updateRadioText(messages[static_cast<std::size_t>(messageQueue)], 4.0f);
        messageQueue += 1;
        messageTimer = 4.0f;
    } else {
        messageTimer -= Time::unscaledDeltaTime;
    }
}

void FreeMission::update() {
    if (shared::flightPaused()) return;
    if (!pickupsPlaced) {
        pickupsPlaced = true;
        messages.assign(freeFlightTips().begin(), freeFlightTips().end());
        placePickups();
    }
    checkSaveDelay();
    if (gameMode != MissionType::FreeFlight) {
        if (const int coins = payCoinTimer(timer, Time::deltaTime); coins > 0) {
            if (GameControl* hud = shared::hud())
                hud->addCoin(coins);
            else
                GameData::addCoins(coins);
        }
        return;
    }
    if (shared::flightStarted()) showTips();
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!canShowMissionPanel) {
        if (a && !a->onGround && a->speed >= a->minAirSpeed) canShowMissionPanel = true;
        return;
    }
    count = false;
    const LandingArea* area = a ? a->currentLandArea.get() : nullptr;
    if (a && a->armor > 0.0f && a->onGround && a->speed == 0.0f && area &&
        area->missionType != static_cast<int>(FreeMissionType::None))
        validLanding();
    if (!count) timer += Time::deltaTime;
}

void FreeMission::validLanding() {
    count = true;
    if (timer > 0.0f) {
        timer = std::min(idleTimer, timer - Time::deltaTime);
        return;
    }
    canShowMissionPanel = false;
    Aircraft* a = Aircraft::activeAircraft.get();
    if (a) {
        a->ToggleControl(false);
        a->ForceStop();
    }
    if (FreeMissionUI* panel = jobPanel())
        panel->generateMissions(a && a->currentLandArea ? a->currentLandArea->missionType : 0);
}

void FreeMission::startOtherMission() {
    if (GameControl* hud = shared::hud()) hud->clearTempUI();
    if (FreeMissionUI* panel = jobPanel()) panel->gameObject().SetActive(false);
    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        a->ToggleControl(true);
        a->ForceStart();
    }
    gameObject().SetActive(false);
    MissionObject* job = shared::runningMission();
    if (!job || job == this) return;
    job->init();
    job->transform().SetParent(shared::worldRoot(), true);
    job->gameObject().SetActive(true);
    job->MissionStarted();
}

void FreeMission::gameResume() {
    if (GameControl* hud = shared::hud()) hud->gameObject().SetActive(false);
    if (FreeMissionUI* panel = jobPanel()) panel->gameObject().SetActive(true);
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    a->gameObject().SetActive(true);
    const LandingArea* area = a->currentLandArea.get();
    if (area && area->spawnPoint) a->standOn(*area->spawnPoint);
    a->Init();
    a->ForceStop();
    if (GameCamera* cam = shared::gameCamera()) cam->transform().SetParent(&a->transform(), true);
}

void FreeMission::storeFlightTime() {
    if (shared::flight() && validId(missionID))
        GameData::star1[static_cast<std::size_t>(missionID)] = flightTimeToStore(shared::flightTime());
}

void FreeMission::restartGame() {
    if (gameMode == MissionType::FreeFlight) {
        storeFlightTime();
    } else if (Aircraft* a = Aircraft::activeAircraft.get()) {
        a->Respawn();
    }
    GameData::save();
}

void FreeMission::quitGame() {
    if (gameMode == MissionType::FreeFlight) storeFlightTime();
    GameData::save();
}

}  // namespace aero
