// The flight: see GameHandler.h.

#include "shell/GameHandler.h"

#include <algorithm>

#include "combat/Weapon.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/RadarObject.h"
#include "flight/SkyDiverControl.h"
#include "missions/AreaData.h"
#include "missions/FormationData.h"
#include "missions/MissionObject.h"
#include "missions/PremissionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "shell/Main.h"
#include "world/SunHandler.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameHandler)

namespace {

// The flag is static, so it belongs to no one handler and would otherwise carry over a reset; init
// clears it for each flight as well.
const bool registered = registerStaticReset([] { GameHandler::gameFinished = false; });

void show(Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

// A fresh copy of a template component's object under `parent`, and the copy's component.
template <class T>
T* copyOf(const T& templ, Transform& parent) {
    GameObject* copy = instantiate(templ.gameObject(), &parent);
    return copy->GetComponent<T>();
}

}  // namespace

// None of the members without Use::State is assigned by the methods below: they are the choices
// and world data supplied from outside. gameFinished is static and is not listed.
void GameHandler::fields(FieldVisitor& v) {
    v.field("selectedAircraft", selectedAircraft);
    v.field("selectedSkyDiver", selectedSkyDiver);
    v.field("selectedAircraftWeapon", selectedAircraftWeapon);
    v.field("selectedSkyDiverWeapon", selectedSkyDiverWeapon);
    v.field("airplane", airplane, Use::State);
    v.field("skyDiver", skyDiver, Use::State);
    v.field("activeMission", activeMission, Use::State);
    v.field("landingAreas", landingAreas, Use::State);
    v.field("formations", formations);
    v.field("cloud", cloud);
    v.field("deliveryAreas", deliveryAreas);
    v.field("sun", sun);
    v.field("map", map);
    v.field("horizon", horizon);
    v.field("waterSplash", waterSplash);
    v.field("maxHeight", maxHeight);
    v.field("pointA", pointA);
    v.field("pointB", pointB);
    v.field("resume", resume, Use::State);
    v.field("isPaused", isPaused, Use::State);
    v.field("stuntModePause", stuntModePause, Use::State);
    v.field("gameStarted", gameStarted, Use::State);
    v.field("gameTimer", gameTimer, Use::State);
}

void GameHandler::awake() {
    // Cleared first so that areas already in the list are not entered twice. The order found here
    // decides which area getlandingArea returns when two share an id.
    landingAreas.clear();
    for (LandingArea* a : gameObject().GetComponentsInChildren<LandingArea>()) landingAreas.emplace_back(a);
}

// The corners may be given in either order, and the y of each point is the world's z. With pointA
// (500, -200) and pointB (-500, 300), x runs from -500 to 500 and z from -200 to 300. The bounds
// are copied once, so moving a corner later has no effect on the aircraft.
void GameHandler::start() {
    Aircraft::maxHeight = maxHeight;
    Aircraft::maxX = std::max(pointA.x, pointB.x);
    Aircraft::maxZ = std::max(pointA.y, pointB.y);
    Aircraft::minX = std::min(pointA.x, pointB.x);
    Aircraft::minZ = std::min(pointA.y, pointB.y);
}

void GameHandler::update() {
    const Aircraft* a = Aircraft::activeAircraft.get();
    // The clock stands still during the briefing, after completion, while isPaused is set and once
    // the aircraft's armor is used up. Unscaled time keeps it in real seconds whatever the time
    // scale.
    if (gameStarted && !gameFinished && !isPaused && a && a->armor > 0.0f)
        gameTimer += Time::unscaledDeltaTime;
}

LandingArea* GameHandler::getlandingArea(const std::string& id) const {
    for (const auto& a : landingAreas)
        if (a && a->areaID == id) return a.get();
    return nullptr;
}

// Without a running mission the gem is ignored.
void GameHandler::gemCollected() {
    if (activeMission) activeMission->collectGem = true;
}

void GameHandler::init() {
    gameStarted = gameFinished = isPaused = stuntModePause = false;
    GameControl* hud = shared::hud();
    if (hud) hud->clearTempUI();
    // Every airport of the world shows on the radar while it is in range.
    for (const auto& area : landingAreas)
        if (area) shared::addRadarBlip(area->spawnPoint.get(), RadarObject::Airport);

    // The landing area the previous aircraft stands on or last used, for a resumed free flight.
    Ref<LandingArea> lastLandArea;
    // Must be read before makeAircraft, which destroys the old airplane and replaces the active
    // aircraft.
    if (const Aircraft* previous = Aircraft::activeAircraft.get()) lastLandArea = previous->currentLandArea;
    Aircraft* aircraft = makeAircraft();

    if (GameCamera* cam = shared::gameCamera()) cam->setEnabled(true);
    if (sun) {
        show(sun->sun.get(), true);
        show(sun->moon.get(), true);
    }

    MissionObject* mission = activeMission.get();
    // Resuming needs a free-flight mission that is still there; if either condition fails, the
    // flight is prepared from the start even though resume was set.
    if (mission && resume && mission->gameMode == MissionObject::MissionType::FreeFlight) {
        if (aircraft) aircraft->currentLandArea = lastLandArea;
        mission->gameResume();
    } else {
        prepareMission();
    }
    // Has to follow prepareMission, because the starting value depends on the mode and id of the
    // mission now active.
    startTimer();
    // The request holds for one init only; left set, it would make the next free flight resume
    // too.
    resume = false;

    if (hud && hud->landingButton && aircraft) hud->landingButton->SetActive(!aircraft->fixedWheel);
    // Kept off even when it is the active aircraft; in that case startGame switches it on.
    if (skyDiver) skyDiver->gameObject().SetActive(false);
    gameObject().SetActive(true);
}

Aircraft* GameHandler::makeAircraft() {
    if (selectedSkyDiver) {
        if (skyDiver) destroy(&skyDiver->gameObject());
        skyDiver = copyOf(*selectedSkyDiver, transform());
    }
    // The sky-diver is the fallback: an airplane template, if chosen, takes over as controller
    // below, though both objects are made. With no controller the active aircraft becomes null,
    // which init and startGame allow for.
    AircraftControl* controller = skyDiver.get();
    if (selectedAircraft) {
        if (airplane) destroy(&airplane->gameObject());
        airplane = copyOf(*selectedAircraft, transform());
        controller = airplane.get();
    }
    Aircraft::activeAircraft = controller ? controller->GetComponent<Aircraft>() : nullptr;
    return Aircraft::activeAircraft.get();
}

void GameHandler::prepareMission() {
    // The old mission is switched off before it is destroyed, and its generated free mission is
    // destroyed separately. The reference is emptied so that the early return below leaves no
    // pointer to the old copy.
    if (MissionObject* old = activeMission.get()) {
        old->gameObject().SetActive(false);
        if (old->freeMission) destroy(&old->freeMission->gameObject());
        destroy(&old->gameObject());
        activeMission = nullptr;
    }
    // Without a mission template (a flight started from the command line) there is no mission.
    MissionObject* templ = shared::missionTemplate();
    if (!templ) return;
    activeMission = copyOf(*templ, transform());
    // The copy is disabled before its init and stays so when the briefing opens. Nothing here
    // enables it again; startGame only calls its MissionStarted.
    activeMission->setEnabled(false);
    activeMission->init();
    // Hidden during the briefing until startGame switches the active aircraft on.
    if (airplane) airplane->gameObject().SetActive(false);
    if (PremissionScript* briefing = shared::briefing()) briefing->init();
}

// A free flight stores its time as a negative number, so -90 in star1 starts the timer at 90 and
// the flight counts on from there. The id is checked before it indexes the array; one outside 0 to
// 99 leaves the timer at 0.
void GameHandler::startTimer() {
    gameTimer = 0.0f;
    const MissionObject* m = activeMission.get();
    if (m && m->gameMode == MissionObject::MissionType::FreeFlight && m->missionID >= 0 &&
        m->missionID < GameData::kMissions)
        gameTimer = -static_cast<float>(GameData::star1[static_cast<std::size_t>(m->missionID)]);
}

// Expects init to have run, since it uses the mission and aircraft made there. The aircraft's
// object is switched on before its controller is initialised; before that, the HUD and then the
// mission are started.
void GameHandler::startGame() {
    isPaused = stuntModePause = false;
    gameStarted = true;
    if (GameControl* hud = shared::hud()) hud->init();
    if (activeMission) activeMission->MissionStarted();
    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        a->gameObject().SetActive(true);
        if (a->controller) a->controller->init();
    }
}

// Each branch flips one flag and keeps the new value in paused, which then shows either the HUD or
// the pause menu, never both. The engine sound is stopped and started only outside stunt mode.
// Time itself is not halted here: update reads isPaused to hold the timer.
void GameHandler::togglePause() {
    bool paused;
    if (activeMission && activeMission->gameMode == MissionObject::MissionType::StuntMode) {
        paused = stuntModePause = !stuntModePause;
    } else {
        paused = isPaused = !isPaused;
        const Aircraft* a = Aircraft::activeAircraft.get();
        if (AudioSource* engine = a ? a->engineAudio.get() : nullptr) {
            if (paused)
                engine->stop();
            else
                engine->play();
        }
    }
    if (GameControl* hud = shared::hud()) hud->gameObject().SetActive(!paused);
    if (GameObject* menu = shared::pauseMenu()) menu->SetActive(paused);
}

// --- The shared accessors the flight answers.

namespace shared {

GameHandler* flight() {
    Main* m = Main::instance.get();
    return m ? m->gameHandler.get() : nullptr;
}

bool flightPaused() {
    GameHandler* g = flight();
    return g && g->isPaused;
}

MissionObject* runningMission() {
    GameHandler* g = flight();
    return g ? g->activeMission.get() : nullptr;
}

GameObject* runningMissionObject() {
    MissionObject* mission = runningMission();
    return mission ? &mission->gameObject() : nullptr;
}

void setRunningMission(MissionObject* mission) {
    if (GameHandler* g = flight()) g->activeMission = mission;
}

GameObject* flightRoot() {
    GameHandler* g = flight();
    return g ? &g->gameObject() : nullptr;
}

bool gameFinished() {
    return GameHandler::gameFinished;
}

void setGameFinished(bool finished) {
    GameHandler::gameFinished = finished;
}

LandingArea* landingArea(const std::string& id) {
    GameHandler* g = flight();
    return g ? g->getlandingArea(id) : nullptr;
}

bool flightStarted() {
    GameHandler* g = flight();
    return g && g->gameStarted;
}

float flightTime() {
    GameHandler* g = flight();
    return g ? g->gameTimer : 0.0f;
}

const std::vector<Ref<LandingArea>>& flightLandingAreas() {
    static const std::vector<Ref<LandingArea>> none;
    GameHandler* g = flight();
    return g ? g->landingAreas : none;
}

const std::vector<Ref<AreaData>>& flightDeliveryAreas() {
    static const std::vector<Ref<AreaData>> none;
    GameHandler* g = flight();
    return g ? g->deliveryAreas : none;
}

SunHandler* sky() {
    GameHandler* g = flight();
    return g ? g->sun.get() : nullptr;
}

SkyDiverControl* skyDiver() {
    GameHandler* g = flight();
    return g ? g->skyDiver.get() : nullptr;
}

FormationData* formationTemplate(int figure) {
    GameHandler* g = flight();
    if (!g || figure < 0 || static_cast<std::size_t>(figure) >= g->formations.size()) return nullptr;
    return g->formations[static_cast<std::size_t>(figure)].get();
}

FittedWeapon* chosenWeapon(bool skyDiver) {
    GameHandler* g = flight();
    if (!g) return nullptr;
    return skyDiver ? g->selectedSkyDiverWeapon.get() : g->selectedAircraftWeapon.get();
}

void chooseAircraft(AirplaneControl* aircraft) {
    if (GameHandler* g = flight()) g->selectedAircraft = aircraft;
}

void chooseAircraftWeapon(Weapon* weapon) {
    if (GameHandler* g = flight()) g->selectedAircraftWeapon = weapon;
}

void resumeFreeFlight() {
    if (GameHandler* g = flight()) g->resume = true;
}

}  // namespace shared

}  // namespace aero
