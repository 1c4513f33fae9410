// The flight (the game handler) in a small scene of the main controller, a HUD, the game camera, a
// briefing screen, the sky's discs and a landing area, with the catalogue's aircraft and sky-diver:
// preparing a flight with and without a mission, resuming a free flight, starting, pausing (also in
// stunt mode) and the flight timer.

#include <functional>
#include <string>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/TemplateLoader.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/SkyDiverControl.h"
#include "missions/MissionObject.h"
#include "missions/PremissionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "world/SunHandler.h"

namespace aero::test {
namespace {

using Type = MissionObject::MissionType;

// A mission that writes its calls into the hook log as "mission:...".
class ProbeMission : public MissionObject {
    AERO_COMPONENT(ProbeMission)
public:
    void init() override {
        record("mission", "init");
        MissionObject::init();
    }
    void MissionStarted() override {
        record("mission", "MissionStarted");
        MissionObject::MissionStarted();
    }
    void gameResume() override { record("mission", "gameResume"); }
};

class Flight : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::reset();
        catalogue = content::AircraftCatalogue::load(content::contentDir() / "aircraft.json");
        main = make("Main")->AddComponent<Main>();
        hud = make("HUD")->AddComponent<GameControl>();
        hud->landingButton = make("LandingButton", &hud->gameObject());
        hud->landingButton->SetActive(false);
        hud->tempUI = &make("TempUI", &hud->gameObject())->transform();
        main->controls = hud;
        cam = make("GameCamera")->AddComponent<GameCamera>();
        cam->setEnabled(false);
        main->cam = cam;
        main->pauseMenu = make("PauseMenu");
        main->pauseMenu->SetActive(false);
        briefing = make("Briefing")->AddComponent<PremissionScript>();
        briefing->gameObject().SetActive(false);
        main->premission = briefing;

        GameObject* game = make("Game");
        runway = make("Runway", make("Map", game))->AddComponent<LandingArea>();
        runway->areaID = "runway";
        handler = game->AddComponent<GameHandler>();
        handler->pointA = Vec2(-100000.0f);
        handler->pointB = Vec2(100000.0f);
        handler->maxHeight = 100000.0f;
        main->gameHandler = handler;

        sky = make("Sun")->AddComponent<SunHandler>();
        sky->sun = &make("SunDisc")->transform();
        sky->moon = &make("MoonDisc")->transform();
        sky->sun->gameObject().SetActive(false);
        sky->moon->gameObject().SetActive(false);
        handler->sun = sky;

        handler->selectedAircraft = airplaneTemplate("plane1");
        handler->selectedSkyDiver = catalogue.skyDiver()->GetComponent<SkyDiverControl>();
    }
    void TearDown() override {
        Input::reset();
        EngineFixture::TearDown();
    }

    AirplaneControl* airplaneTemplate(const std::string& id) const {
        return catalogue.find(id)->templ->GetComponent<AirplaneControl>();
    }
    // A mission template of the kind and id, chosen in the menus.
    ProbeMission* chooseMission(Type kind, int id) {
        auto* m = makeTemplate("Mission")->AddComponent<ProbeMission>();
        m->gameMode = kind;
        m->missionID = id;
        m->missionDesc = "Land at the airport";
        main->activeMission = m;
        return m;
    }
    // init, the aircraft put high in the air, startGame and one frame.
    Aircraft* flying() {
        handler->init();
        Aircraft* a = Aircraft::activeAircraft.get();
        a->transform().setPosition(Vec3(0.0f, 2000.0f, 0.0f));
        a->onGround = false;
        a->UpdateGround();
        handler->startGame();
        stepFrame();
        return a;
    }
    static std::vector<std::string> missionCalls() { return hooksOf("mission"); }

    content::AircraftCatalogue catalogue;
    Main* main = nullptr;
    GameControl* hud = nullptr;
    GameCamera* cam = nullptr;
    PremissionScript* briefing = nullptr;
    LandingArea* runway = nullptr;
    GameHandler* handler = nullptr;
    SunHandler* sky = nullptr;
};

// A flight from the command line: no mission template, so no mission and no briefing.
TEST_F(Flight, PreparedWithoutAMission) {
    GameHandler::gameFinished = true;
    handler->isPaused = handler->stuntModePause = handler->gameStarted = handler->resume = true;
    handler->gameTimer = 9.0f;
    GameObject* oldMarker = make("Marker", &hud->tempUI->gameObject());
    handler->gameObject().SetActive(false);

    handler->init();
    EXPECT_FALSE(GameHandler::gameFinished);
    EXPECT_FALSE(handler->isPaused);
    EXPECT_FALSE(handler->stuntModePause);
    EXPECT_FALSE(handler->gameStarted);
    EXPECT_FALSE(handler->resume);
    EXPECT_EQ(handler->gameTimer, 0.0f);
    EXPECT_TRUE(handler->gameObject().activeSelf());
    EXPECT_EQ(handler->activeMission.get(), nullptr);
    EXPECT_FALSE(briefing->gameObject().activeSelf());

    ASSERT_TRUE(handler->airplane);
    EXPECT_EQ(handler->airplane->transform().parent(), &handler->transform());
    EXPECT_NE(&handler->airplane->gameObject(), &handler->selectedAircraft->gameObject());
    EXPECT_EQ(Aircraft::activeAircraft.get(), handler->airplane->GetComponent<Aircraft>());
    EXPECT_TRUE(handler->airplane->gameObject().activeSelf());
    ASSERT_TRUE(handler->skyDiver);
    EXPECT_EQ(handler->skyDiver->transform().parent(), &handler->transform());
    EXPECT_FALSE(handler->skyDiver->gameObject().activeSelf());
    EXPECT_TRUE(cam->enabled());
    EXPECT_TRUE(sky->sun->gameObject().activeSelf());
    EXPECT_TRUE(sky->moon->gameObject().activeSelf());
    stepFrame();
    EXPECT_EQ(hud->tempUI->childCount(), 0u) << oldMarker->name << " is still there";

    hud->gameObject().SetActive(false);
    handler->startGame();
    EXPECT_TRUE(handler->gameStarted);
    EXPECT_TRUE(hud->gameObject().activeSelf());
    EXPECT_TRUE(handler->airplane->gameObject().activeSelf());
    // The airplane's controller took the camera into its seat.
    EXPECT_EQ(cam->transform().parent(), &handler->airplane->transform());
}

// Every flight makes a new airplane and sky-diver; those of the last flight go.
TEST_F(Flight, EachFlightReplacesTheAircraft) {
    handler->init();
    Ref<AirplaneControl> firstPlane = handler->airplane;
    Ref<SkyDiverControl> firstDiver = handler->skyDiver;
    handler->init();
    stepFrame();
    EXPECT_FALSE(firstPlane);
    EXPECT_FALSE(firstDiver);
    ASSERT_TRUE(handler->airplane);
    ASSERT_TRUE(handler->skyDiver);
    EXPECT_EQ(handler->transform().childCount(), 3u);  // the map, the airplane, the sky-diver
}

TEST_F(Flight, LandingGearButtonOnlyForRetractableWheels) {
    for (const auto& [id, shown] : {std::pair{"plane1", true}, std::pair{"plane2", false}}) {
        SCOPED_TRACE(id);
        handler->selectedAircraft = airplaneTemplate(id);
        ASSERT_EQ(handler->selectedAircraft->GetComponent<Aircraft>()->fixedWheel, !shown);
        hud->landingButton->SetActive(!shown);
        handler->init();
        EXPECT_EQ(hud->landingButton->activeSelf(), shown);
    }
}

// Without an airplane chosen the flight is the sky-diver's.
TEST_F(Flight, SkyDiverAlone) {
    handler->selectedAircraft = nullptr;
    handler->init();
    EXPECT_FALSE(handler->airplane);
    ASSERT_TRUE(handler->skyDiver);
    EXPECT_EQ(Aircraft::activeAircraft.get(), handler->skyDiver->GetComponent<Aircraft>());
    EXPECT_FALSE(handler->skyDiver->gameObject().activeSelf());
    handler->startGame();
    EXPECT_TRUE(handler->skyDiver->gameObject().activeSelf());
    EXPECT_TRUE(Aircraft::activeAircraft->enabled());
}

// A new mission: a copy of the template below the flight, prepared with its frame work off, the
// airplane hidden and the briefing open; the start runs it.
TEST_F(Flight, NewMissionWithBriefing) {
    ProbeMission* templ = chooseMission(Type::Landing, 3);
    GameData::star1[3] = -50;  // not a free flight: no flight time
    handler->init();
    auto* mission = dynamic_cast<ProbeMission*>(handler->activeMission.get());
    ASSERT_NE(mission, nullptr);
    EXPECT_NE(mission, templ);
    EXPECT_EQ(mission->transform().parent(), &handler->transform());
    EXPECT_FALSE(mission->enabled());
    EXPECT_TRUE(mission->gameObject().activeSelf());
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"init"}));
    EXPECT_FALSE(handler->airplane->gameObject().activeSelf());
    EXPECT_TRUE(briefing->gameObject().activeSelf());
    EXPECT_EQ(handler->gameTimer, 0.0f);

    handler->startGame();
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"init", "MissionStarted"}));
    EXPECT_TRUE(mission->enabled());
    EXPECT_TRUE(handler->airplane->gameObject().activeSelf());
    handler->gemCollected();
    EXPECT_TRUE(mission->collectGem);
    EXPECT_FALSE(templ->collectGem);

    // The next flight: the copy and the free mission it came from go, a fresh copy comes.
    auto* offeredBy = make("FreeMission", &handler->gameObject())->AddComponent<MissionObject>();
    mission->freeMission = offeredBy;
    Ref<MissionObject> old(mission), oldOffer(offeredBy);
    handler->init();
    EXPECT_FALSE(old->gameObject().activeSelf());
    stepFrame();
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldOffer);
    ASSERT_TRUE(handler->activeMission);
    EXPECT_FALSE(handler->activeMission->collectGem);
}

// A free flight's timer starts from the time stored for it: 125.7 s flown is stored as -125.
TEST_F(Flight, FreeFlightTimerStartsFromTheStoredTime) {
    chooseMission(Type::FreeFlight, 7);
    GameData::star1[7] = -125;
    handler->init();
    EXPECT_EQ(handler->gameTimer, 125.0f);
}

// Resumed through the hangar, a free flight keeps its mission copy and its landing area, skips the
// briefing and the mission's preparation, and takes the last stored time, which then stands still.
TEST_F(Flight, FreeFlightResumedWithANewAircraft) {
    chooseMission(Type::FreeFlight, 7);
    Aircraft* first = flying();
    MissionObject* mission = handler->activeMission.get();
    first->currentLandArea = runway;
    GameData::star1[7] = -200;
    briefing->gameObject().SetActive(false);
    clearLog();

    handler->selectedAircraft = airplaneTemplate("plane4");
    handler->resume = true;
    handler->init();
    EXPECT_EQ(handler->activeMission.get(), mission);
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"gameResume"}));
    EXPECT_FALSE(briefing->gameObject().activeSelf());
    Aircraft* second = Aircraft::activeAircraft.get();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->currentLandArea.get(), runway);
    EXPECT_EQ(handler->gameTimer, 200.0f);
    EXPECT_FALSE(handler->resume);
    EXPECT_FALSE(handler->gameStarted);
    runFrames(20);
    EXPECT_EQ(handler->gameTimer, 200.0f);

    // Without resume the same kind of mission is prepared anew.
    handler->init();
    EXPECT_NE(handler->activeMission.get(), mission);
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"gameResume", "init"}));
}

struct TimerCase {
    const char* name;
    std::function<void(GameHandler&, Aircraft&)> set;
    bool counts;  // the timer grows by the real frame time
};
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class FlightTimer : public Flight, public ::testing::WithParamInterface<TimerCase> {};

// The timer counts real seconds while the flight runs: not at double game speed twice as fast, not
// while paused, once finished or with the aircraft's armour gone.
TEST_P(FlightTimer, CountsRealFlyingTime) {
    Aircraft* a = flying();
    GetParam().set(*handler, *a);
    const float before = handler->gameTimer;
    runFrames(50);
    EXPECT_NEAR(handler->gameTimer - before, GetParam().counts ? 50 * kFrame : 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Flight, FlightTimer,
    ::testing::Values(TimerCase{"Running", [](GameHandler&, Aircraft&) {}, true},
                      TimerCase{"DoubleSpeed", [](GameHandler&, Aircraft&) { Time::timeScale = 2.0f; }, true},
                      TimerCase{"Paused", [](GameHandler& h, Aircraft&) { h.togglePause(); }, false},
                      TimerCase{"Finished", [](GameHandler&, Aircraft&) { GameHandler::gameFinished = true; },
                                false},
                      TimerCase{"NoArmour", [](GameHandler&, Aircraft& a) { a.armor = 0.0f; }, false},
                      TimerCase{"Briefing", [](GameHandler& h, Aircraft&) { h.gameStarted = false; }, false}),
    ByName{});

// Pausing stops the engine sound and swaps the HUD for the pause menu; resuming swaps back.
TEST_F(Flight, PauseAndResume) {
    Aircraft* a = flying();
    AudioSource& engine = *a->engineAudio;
    ASSERT_TRUE(engine.isPlaying());
    shared::buttonPress("pauseButton");
    EXPECT_TRUE(handler->isPaused);
    EXPECT_FALSE(handler->stuntModePause);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_TRUE(main->pauseMenu->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);

    shared::buttonPress("pauseButton");
    EXPECT_FALSE(handler->isPaused);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(hud->gameObject().activeSelf());
    EXPECT_FALSE(main->pauseMenu->activeSelf());
}

// In stunt mode only the stunt pause flips: the flight model keeps running and the engine sound
// plays on; only the HUD and the pause menu swap. The start clears both pauses.
TEST_F(Flight, StuntModePause) {
    chooseMission(Type::StuntMode, 20);
    Aircraft* a = flying();
    AudioSource& engine = *a->engineAudio;
    ASSERT_TRUE(engine.isPlaying());
    handler->togglePause();
    EXPECT_TRUE(handler->stuntModePause);
    EXPECT_FALSE(handler->isPaused);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_TRUE(main->pauseMenu->activeSelf());
    const Vec3 at = a->transform().position();
    const float timer = handler->gameTimer;
    runFrames(10);
    EXPECT_GT(glm::length(a->transform().position() - at), 1.0f);
    EXPECT_GT(handler->gameTimer, timer);

    handler->isPaused = true;
    handler->startGame();
    EXPECT_FALSE(handler->stuntModePause);
    EXPECT_FALSE(handler->isPaused);
}

}  // namespace
}  // namespace aero::test
