// The shared accessors: each answers through the main controller, the flight or the sound service
// when they are there, and stays safe (null, false, full volume, nothing done) when any link of
// the way is missing.

#include "core/AudioManager.h"
#include "core/Shared.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "hangar/HangarHandler.h"
#include "missions/MissionObject.h"
#include "missions/PremissionScript.h"
#include "platform/engine/Time.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

// Builds the chain behind the shared:: functions link by link and compares their answers with the
// very pointers stored in it. The tests go from no Main, through a bare one, to one with its
// fields filled, so a missing controller and an empty field are checked apart. The pause rules run
// through a table of cases instead. Tests leave their objects behind, as the fixture resets the
// engine's statics before and after each of them.
class Shared : public EngineFixture {};

TEST_F(Shared, EverythingIsSafeWithoutTheMainController) {
    EXPECT_FALSE(shared::hasMainController());
    EXPECT_EQ(shared::flight(), nullptr);
    EXPECT_FALSE(shared::flightPaused());
    EXPECT_EQ(shared::hud(), nullptr);
    EXPECT_EQ(shared::gameCamera(), nullptr);
    EXPECT_EQ(shared::worldRoot(), nullptr);
    EXPECT_EQ(shared::lockMarkerTemplate(), nullptr);
    EXPECT_EQ(shared::radarBlipTemplate(), nullptr);
    GameObject* trigger = make("Trigger");
    EXPECT_EQ(shared::createExplodeObject(trigger, nullptr), nullptr);
    shared::initFailedScreen("Your plane has crashed");
    shared::buttonDown("timeBoost");
    shared::buttonUp("timeBoost");
    shared::buttonPress("timeBoost");
    // With a GameControl in place the same press sets the scale to 2, so 1 here shows that the
    // call went nowhere.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(shared::sfxVolume(), 1.0f);
    // The music and sound calls have no result to compare; they pass by returning without a crash.
    shared::playBattleMusic();
    for (auto s :
         {shared::AircraftSound::WheelSkid, shared::AircraftSound::Explosion, shared::AircraftSound::Damage})
        shared::playAircraftSound(s, Vec3(0.0f));
}

// The main controller's parts as it holds them; a part it lacks reads as null.
TEST_F(Shared, AccessorsAnswerThroughTheMainController) {
    auto* main = make("Main")->AddComponent<Main>();
    auto* audio = make("Audio")->AddComponent<AudioManager>();
    EXPECT_TRUE(shared::hasMainController());
    EXPECT_EQ(shared::hud(), nullptr);
    EXPECT_EQ(shared::gameCamera(), nullptr);

    main->controls = make("HUD")->AddComponent<GameControl>();
    main->cam = make("Camera")->AddComponent<GameCamera>();
    main->map = &make("Map")->transform();
    main->lockObject = makeTemplate("Lock")->AddComponent<LockObject>();
    main->radarObject = makeTemplate("Blip")->AddComponent<RadarObject>();
    EXPECT_EQ(shared::hud(), main->controls.get());
    EXPECT_EQ(shared::gameCamera(), main->cam.get());
    EXPECT_EQ(shared::worldRoot(), main->map.get());
    EXPECT_EQ(shared::lockMarkerTemplate(), main->lockObject.get());
    EXPECT_EQ(shared::radarBlipTemplate(), main->radarObject.get());

    // The time boost is the HUD's, over a flight that has begun.
    main->gameHandler = make("Flight")->AddComponent<GameHandler>();
    main->gameHandler->gameStarted = true;
    shared::buttonPress("timeBoost");
    EXPECT_EQ(Time::timeScale, 2.0f);
    shared::initFailedScreen("Your plane has crashed");
    EXPECT_EQ(main->failedReason, "Your plane has crashed");
    audio->sfxMasterVol = 0.0f;
    EXPECT_EQ(shared::sfxVolume(), 0.0f);

    destroy(&main->gameObject());
    stepFrame();
    EXPECT_FALSE(shared::hasMainController());
    EXPECT_EQ(shared::hud(), nullptr);
}

// The parts a flight is prepared from: the pause menu, the briefing, the hangar catalogue and the
// mission template chosen in the menus.
TEST_F(Shared, FlightPartsAnswerThroughTheMainController) {
    EXPECT_EQ(shared::pauseMenu(), nullptr);
    EXPECT_EQ(shared::briefing(), nullptr);
    EXPECT_EQ(shared::hangar(), nullptr);
    EXPECT_EQ(shared::missionTemplate(), nullptr);
    auto* main = make("Main")->AddComponent<Main>();
    // A bare Main must give the same null as no Main at all.
    EXPECT_EQ(shared::hangar(), nullptr);
    main->pauseMenu = make("Pause");
    main->premission = make("Briefing")->AddComponent<PremissionScript>();
    main->hangarHandler = make("Hangar")->AddComponent<HangarHandler>();
    main->activeMission = makeTemplate("Mission")->AddComponent<MissionObject>();
    EXPECT_EQ(shared::pauseMenu(), main->pauseMenu.get());
    EXPECT_EQ(shared::briefing(), main->premission.get());
    EXPECT_EQ(shared::hangar(), main->hangarHandler.get());
    EXPECT_EQ(shared::missionTemplate(), main->activeMission.get());
}

// One row of the table: which links exist, whether the flight is paused, and the answer wanted
// from flightPaused(). The name becomes the test's suffix through ByName.
struct PauseCase {
    std::string name;
    // paused counts only when flight is true, since without a flight there is no GameHandler to
    // set it on.
    bool main, flight, paused, expected;
};

class SharedPause : public Shared, public ::testing::WithParamInterface<PauseCase> {};

// The flight is paused only when a main controller holds a flight that is paused.
TEST_P(SharedPause, FlightPausedFollowsTheChain) {
    const PauseCase c = GetParam();
    GameHandler* flight = nullptr;
    if (c.flight) {
        flight = make("Game")->AddComponent<GameHandler>();
        flight->isPaused = c.paused;
    }
    if (c.main) make("Main")->AddComponent<Main>()->gameHandler = flight;
    // With a Main but no flight, the local pointer is itself null, so this one line covers all
    // four rows.
    EXPECT_EQ(shared::flight(), c.main ? flight : nullptr);
    EXPECT_EQ(shared::flightPaused(), c.expected);
}

// The first row makes a paused GameHandler without a Main and expects false: a flight must not be
// found except through the controller. Of the four rows, only flightPaused expects true.
INSTANTIATE_TEST_SUITE_P(Shared, SharedPause,
                         ::testing::Values(PauseCase{"pausedFlightWithoutMain", false, true, true, false},
                                           PauseCase{"mainWithoutFlight", true, false, false, false},
                                           PauseCase{"flightRunning", true, true, false, false},
                                           PauseCase{"flightPaused", true, true, true, true}),
                         ByName());

}  // namespace
}  // namespace aero::test
