// The road of screens through the main controller, with taps on the real buttons of the menu
// layouts: the first run's missions button, the mission menu later, the briefing's tilt check, the
// pause menu, the failure screen's retry and restart, the settings toggles, the time scale that the
// screens reset, the completion screen's star reveal and review prompt, Enter on the default
// button, the support mail's escaping, and commands that mean nothing.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "core/AudioManager.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/FailedScreenHandler.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "missions/PremissionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/GameHandler.h"
#include "shell/MainMenuHandler.h"
#include "shell/SettingsHandler.h"
#include "shell/UIManager.h"

namespace aero::test {
namespace {

using Names = std::vector<std::string>;

class Screens : public ScreensFixture {
protected:
    // From the main menu on a first run into the flight of the first mission.
    void flyFirstMission() {
        openMenus();
        tap("missionButton");
        ASSERT_EQ(open(), Names{"briefing"});
        tap("playMission");
        ASSERT_EQ(open(), Names{"hud"});
    }
    MissionObject* mission() const { return scene.handler->activeMission.get(); }
};

TEST_F(Screens, TheGameOpensAtTheMainMenuWithTheTopBar) {
    GameData::currency = 120;
    GameData::star1[0] = GameData::star2[0] = 1;
    GameData::save();
    openMenus();
    EXPECT_EQ(open(), Names{"mainMenu"});
    EXPECT_TRUE(scene.ui->topBar->activeInHierarchy());
    EXPECT_EQ(scene.ui->coinText->text, "120");
    EXPECT_EQ(scene.ui->starText->text, "2");
    EXPECT_TRUE(services->asked("page MainMenuScreen"));
    // The first-run hint is there until the first try is over.
    EXPECT_TRUE(main->mainMenu->tapObject);
}

// The first press starts the first mission's briefing with the hangar's first aircraft; every
// later press opens the mission menu, and the first-run hint is gone.
TEST_F(Screens, FirstRunMissionsButtonStartsTheFirstBriefingLaterPressesOpenTheMenu) {
    openMenus();
    ASSERT_TRUE(GameData::firstTry);
    tap("missionButton");
    EXPECT_EQ(open(), Names{"briefing"});
    EXPECT_FALSE(GameData::firstTry);
    ASSERT_TRUE(mission());
    EXPECT_EQ(mission()->missionID, 0);
    EXPECT_EQ(scene.handler->selectedAircraft->gameObject().name, "plane1");
    EXPECT_FALSE(scene.ui->topBar->activeInHierarchy());
    EXPECT_EQ(main->premission->missionText->text, mission()->missionDesc);

    main->initMainMenu();
    EXPECT_FALSE(main->mainMenu->tapObject);  // the hint went for good
    tap("missionButton");
    EXPECT_EQ(open(), Names{"missionMenu"});
}

TEST_F(Screens, FirstRunWithoutAnOwnedAircraftOnlyClearsTheFirstTry) {
    openMenus();
    for (auto& item : scene.hangar->aircraftsAll) {
        item->unlocked = false;
        item->unlockMethod = ShopItem::unlockType::Purchase;
    }
    tap("missionButton");
    EXPECT_EQ(open(), Names{"mainMenu"});
    EXPECT_FALSE(GameData::firstTry);
}

// The briefing's start is accepted only between -0.75 and -0.35 g, both included; the button's
// picture and the calibration hint follow the tilt, and the hint names the way back into the
// range: toward the player from too flat (the Up key held), away from too upright (Down held).
TEST_F(Screens, TheStartButtonWaitsForAUsableTilt) {
    openMenus();
    tap("missionButton");
    struct Case {
        float y;
        bool usable;
        const char* hint;  // a part of the hint's line while the tilt is unusable
    };
    const PremissionScript& briefing = *main->premission;
    const GameObject* line = engine().find("UI/Briefing/CalibrateHint/Text");
    const TextMesh* hint = line ? line->GetComponent<TextMesh>() : nullptr;
    ASSERT_TRUE(hint);
    for (const Case c : {Case{-0.34f, false, "toward you"}, Case{-0.76f, false, "away from you"},
                         Case{-0.1f, false, "toward you"}, Case{-0.95f, false, "away from you"},
                         Case{-0.35f, true, ""}, Case{-0.75f, true, ""}}) {
        input->setTilt({0.0f, c.y, -0.7f});
        frames(1);
        EXPECT_EQ(PremissionScript::calibrate(), c.usable) << c.y;
        EXPECT_EQ(briefing.buttonSprite->spriteId, c.usable ? 29 : 28) << c.y;
        EXPECT_EQ(briefing.calibrateHint->activeSelf(), !c.usable) << c.y;
        if (!c.usable) {
            EXPECT_NE(hint->text.find(c.hint), std::string::npos) << c.y << ": " << hint->text;
        }
        if (!c.usable) {
            tap("playMission");
            EXPECT_EQ(open(), Names{"briefing"}) << c.y;
        }
    }
    // At -0.75 the start goes: that tilt is the neutral tilt from now on.
    tap("playMission");
    EXPECT_EQ(open(), Names{"hud"});
    EXPECT_FLOAT_EQ(GameData::calibrateValue, 0.75f);
    EXPECT_TRUE(scene.handler->gameStarted);
}

TEST_F(Screens, PauseMenuOffersTheHangarOnlyInFreeFlight) {
    flyFirstMission();
    main->onButtonPress("pauseButton");
    EXPECT_EQ(open(), Names{"pauseMenu"});
    EXPECT_FALSE(engine().find("UI/PauseMenu/hangarButtonResume")->activeSelf());
    tap("resume");
    EXPECT_EQ(open(), Names{"hud"});
    mission()->gameMode = MissionObject::MissionType::FreeFlight;
    main->onButtonPress("pauseButton");
    EXPECT_TRUE(engine().find("UI/PauseMenu/hangarButtonResume")->activeSelf());
    tap("hangarButtonResume");
    EXPECT_EQ(open(), Names{"hangar"});
    EXPECT_TRUE(scene.handler->resume);
}

// The pointer (with mouse flying on) tilts the device only while the player flies: not over the
// menus, the briefing (whose tilt test it would spoil) or the pause panel.
TEST_F(Screens, ThePointerSteersOnlyInFlight) {
    openMenus();
    frames(1);
    EXPECT_FALSE(Input::pointerSteers) << "main menu";
    tap("missionButton");
    frames(1);
    EXPECT_FALSE(Input::pointerSteers) << "briefing";
    input->setTilt({0.0f, -0.5f, -0.85f});
    frames(1);
    tap("playMission");
    frames(1);
    EXPECT_TRUE(Input::pointerSteers) << "flying";
    main->onButtonPress("pauseButton");
    frames(1);
    EXPECT_FALSE(Input::pointerSteers) << "paused";
    tap("resume");
    frames(1);
    EXPECT_TRUE(Input::pointerSteers) << "resumed";
}

// Behind the failure screen the camera draws back and up from where the aircraft crashed and looks
// across the island, a little down and toward the horizon, circling slowly: not down at the
// ground at its feet. At the game's frame step and at a coarser one.
TEST_F(Screens, TheFailureScreenShowsTheIslandFromAboveTheCrash) {
    const Vec3 p = FailedScreenHandler::viewPoint(Vec3(0.0f, 10.0f, 0.0f), 0.0f, 240.0f, 95.0f);
    EXPECT_NEAR(glm::distance(p, Vec3(0.0f, 105.0f, -240.0f)), 0.0f, 1e-3f);
    const Vec3 east = FailedScreenHandler::viewPoint(Vec3(0.0f, 10.0f, 0.0f), 90.0f, 240.0f, 95.0f);
    EXPECT_NEAR(glm::distance(east, Vec3(-240.0f, 105.0f, 0.0f)), 0.0f, 1e-3f);
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        reboot();
        flyFirstMission();
        const Vec3 crash = Aircraft::activeAircraft->transform().position();
        Aircraft::activeAircraft->Kill();
        for (int i = 0; i < static_cast<int>(3.0f / dt); ++i) engine().step(dt);
        ASSERT_EQ(open(), Names{"failed"});
        const Transform& cam = main->cam->transform();
        const Vec3 away = cam.position() - crash;
        EXPECT_GT(glm::length(Vec2(away.x, away.z)), 150.0f) << dt;
        EXPECT_GT(away.y, 50.0f) << dt;
        // Pitched down between 5 and 25 degrees: the horizon is in the picture.
        const float down = glm::degrees(std::asin(-cam.forward().y));
        EXPECT_GT(down, 5.0f) << dt;
        EXPECT_LT(down, 25.0f) << dt;
        // It circles.
        const Vec3 before = cam.position();
        for (int i = 0; i < static_cast<int>(1.0f / dt); ++i) engine().step(dt);
        EXPECT_GT(glm::distance(cam.position(), before), 5.0f) << dt;
    }
}

// A crash opens the failure screen over the world with its reason; retry is offered only with a
// saved point, and restart brings a fresh flight with its briefing.
TEST_F(Screens, FailureScreenRetriesWhenItCanAndRestartsWithABriefing) {
    flyFirstMission();
    ASSERT_FALSE(mission()->canRetry());
    Aircraft::activeAircraft->Kill();
    frames(2);
    EXPECT_EQ(open(), Names{"failed"});
    EXPECT_EQ(main->failedScreen->reasonText->text, "Your plane has crashed");
    EXPECT_FALSE(engine().find("UI/Failed/retryGame")->activeSelf());
    tap("restart");
    EXPECT_EQ(open(), Names{"briefing"});

    tap("playMission");
    mission()->haveCheckPoint = true;
    Aircraft::activeAircraft->Kill();
    frames(2);
    EXPECT_TRUE(engine().find("UI/Failed/retryGame")->activeSelf());
    tap("retryGame");
    EXPECT_EQ(open(), Names{"hud"});
    EXPECT_TRUE(mission()->hasRetry);
}

TEST_F(Screens, RestartInStuntModeSkipsTheBriefing) {
    flyFirstMission();
    MissionObject* running = mission();
    running->gameMode = MissionObject::MissionType::StuntMode;
    main->onButtonPress("pauseButton");
    tap("restart");
    EXPECT_EQ(mission(), running);  // the same copy, started again
    EXPECT_EQ(open(), Names{"hud"});
    EXPECT_TRUE(scene.handler->gameStarted);
}

TEST_F(Screens, StuntModeBriefingShowsTheConnectPanelFirst) {
    openMenus();
    tap("missionButton");
    // A stunt-mode mission's briefing (the development world has none: its landing mission plays one).
    mission()->gameMode = MissionObject::MissionType::StuntMode;
    main->premission->init();
    GameObject* start = main->premission->startButton();
    EXPECT_TRUE(main->premission->connectScreen->activeSelf());
    EXPECT_FALSE(start->activeSelf());
    tap("ready");
    EXPECT_FALSE(main->premission->connectScreen->activeSelf());
    EXPECT_TRUE(start->activeSelf());
}

// "timeBoost" twice is normal speed again; every screen operation but settings and the failure
// screen sets the speed back to normal.
TEST_F(Screens, TimeBoostTogglesAndScreensResetIt) {
    flyFirstMission();
    main->onButtonPress("timeBoost");
    EXPECT_EQ(Time::timeScale, 2.0f);
    main->onButtonPress("timeBoost");
    EXPECT_EQ(Time::timeScale, 1.0f);
    struct Case {
        const char* operation;
        void (*open)(Main&);
        float after;
    };
    const Case cases[] = {
        {"initMainMenu", [](Main& m) { m.initMainMenu(); }, 1},
        {"initHangar", [](Main& m) { m.initHangar(); }, 1},
        {"initSettings", [](Main& m) { m.initSettings(); }, 2},
        {"initMissionsMenu", [](Main& m) { m.initMissionsMenu(); }, 1},
        {"initGame", [](Main& m) { m.initGame(); }, 1},
    };
    for (const Case& c : cases) {
        Time::timeScale = 2.0f;
        c.open(*main);
        EXPECT_EQ(Time::timeScale, c.after) << c.operation;
    }
    Time::timeScale = 2.0f;
    main->initFailedScreen("Finish atleast in 3rd position");
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_EQ(main->failedScreen->reasonText->text, "Finish atleast in 3rd position");
}

TEST_F(Screens, SettingsTogglesShowTheirStateAndBackReturns) {
    openMenus();
    tap("initSettings");
    EXPECT_EQ(open(), Names{"settings"});
    SettingsHandler& s = *main->settingScreen;
    AudioManager& audio = *AudioManager::manager;
    EXPECT_EQ(s.audioToggleIcon->spriteId, 101);
    EXPECT_EQ(s.musicToggleIcon->spriteId, 100);
    EXPECT_EQ(s.controlInvertIcon->spriteId, 170);
    tap("Icon");  // the first toggle: sound effects
    EXPECT_EQ(audio.sfxMasterVol, 0.0f);
    EXPECT_EQ(s.audioToggleIcon->spriteId, 99);
    main->onButtonPress("toggleMusic");
    EXPECT_EQ(audio.musicMasterVol, 0.0f);
    EXPECT_EQ(audio.mainAudio->volume, 0.0f);
    EXPECT_EQ(s.musicToggleIcon->spriteId, 102);
    main->onButtonPress("toggleMusic");
    EXPECT_EQ(audio.mainAudio->volume, audio.musicVolume);
    main->onButtonPress("toggleInvert");
    EXPECT_EQ(Aircraft::invert, -1.0f);
    EXPECT_EQ(s.controlInvertIcon->spriteId, 169);
    main->onButtonPress("toggleInvert");
    EXPECT_EQ(Aircraft::invert, 1.0f);
    EXPECT_EQ(s.controlInvertIcon->spriteId, 170);
    // The back key closes the screen.
    input->pressBack();
    frames(1);
    EXPECT_EQ(open(), Names{"mainMenu"});
}

// The control settings act at once and are on the device: the next start (a fresh process, the
// same store) reads them back and hands them to the controls again.
TEST_F(Screens, ControlSettingsActAndAreReadBackAtTheNextStart) {
    openMenus();
    tap("initSettings");
    SettingsHandler& s = *main->settingScreen;
    EXPECT_EQ(s.sensitivityText->text, "100%");
    EXPECT_EQ(s.mouseFlyingText->text, "OFF");
    tap("sensitivityUp");
    tap("sensitivityUp");
    tap("sensitivityUp");  // one past the most: stays at 150 %
    EXPECT_EQ(s.sensitivityText->text, "150%");
    tap("sensitivityDown");
    EXPECT_EQ(s.sensitivityText->text, "125%");
    tap("mouseFlying");
    EXPECT_EQ(s.mouseFlyingText->text, "ON");
    main->onButtonPress("toggleInvert");
    EXPECT_FLOAT_EQ(Input::tiltSettings.sensitivity, 1.25f);
    EXPECT_TRUE(Input::tiltSettings.mouseFlies);
    EXPECT_EQ(Aircraft::invert, -1.0f);

    // The next start: every value back to a new process's, the store kept.
    resetStatics();
    ASSERT_EQ(GameData::tiltSensitivity, 0);
    ASSERT_EQ(Aircraft::invert, 1.0f);
    GameData::load();
    EXPECT_EQ(GameData::tiltSensitivity, 1);
    EXPECT_TRUE(GameData::mouseFlying);
    EXPECT_TRUE(GameData::invertPitch);
    EXPECT_FLOAT_EQ(Input::tiltSettings.sensitivity, 1.25f);
    EXPECT_TRUE(Input::tiltSettings.mouseFlies);
    EXPECT_EQ(Aircraft::invert, -1.0f);
}

// Three stars: a chime as the panel appears after 4 s, then star 1, 2 and 3 half a second apart.
TEST_F(Screens, CompletionRevealsTheStarsOneByOne) {
    flyFirstMission();
    MissionCompleted& done = *main->missionCompleted;
    done.SetStar(1);
    done.SetStar(3);
    done.Init();
    done.SetReward(10);
    EXPECT_EQ(done.rewardText->text, "+10");
    seconds(3.9f);
    EXPECT_FALSE(done.display->activeSelf());
    auto shown = [&] {
        return std::vector<bool>{done.star1->activeSelf(), done.star2->activeSelf(),
                                 done.star3->activeSelf()};
    };
    seconds(0.2f);
    EXPECT_TRUE(done.display->activeSelf());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    seconds(0.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    seconds(0.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    seconds(0.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

// Completing mission 7 with no review asked yet asks for one and then goes on to the mission menu;
// mission 15 afterwards goes straight there.
TEST_F(Screens, ReviewPromptAfterMission7NotAfterMission15) {
    flyFirstMission();
    MissionCompleted& done = *main->missionCompleted;
    main->activeMission->missionID = 7;
    done.SetStar(1);
    done.Init();
    done.ConfirmNextLevel();
    EXPECT_TRUE(GameData::haveRated);
    EXPECT_TRUE(services->asked("review request"));
    frames(3);
    EXPECT_TRUE(services->asked("review launch"));
    EXPECT_EQ(open(), Names{"missionMenu"});

    services->calls.clear();
    main->activeMission->missionID = 15;
    done.Init();
    done.ConfirmNextLevel();
    EXPECT_FALSE(services->asked("review request"));
    EXPECT_TRUE(services->asked("interstitial"));
    EXPECT_EQ(open(), Names{"missionMenu"});
}

TEST_F(Screens, AFailedReviewRequestStillReturnsToTheMenu) {
    flyFirstMission();
    services->requestError = 3;
    main->activeMission->missionID = 1;
    main->missionCompleted->Init();
    main->missionCompleted->ConfirmNextLevel();
    frames(3);
    EXPECT_FALSE(services->asked("review launch"));
    EXPECT_EQ(open(), Names{"missionMenu"});
}

// Enter presses the one default button of the screen that is open.
TEST_F(Screens, EnterPressesTheOpenScreensDefaultButton) {
    openMenus();
    input->pressSubmit();
    frames(2);
    EXPECT_EQ(open(), Names{"briefing"});
    input->pressSubmit();
    frames(2);
    EXPECT_EQ(open(), Names{"hud"});
}

TEST_F(Screens, SupportMailEscapesSpacesAsPercent20) {
    EXPECT_EQ(Main::MyEscapeURL("What I think of Aerolumo"), "What%20I%20think%20of%20Aerolumo");
    EXPECT_EQ(Main::MyEscapeURL("a+b\nc&d=é"), "a%2Bb%0Ac%26d%3D%C3%A9");
    openMenus();
    tap("initSettings");
    tap("contact");
    tap("policy");
    ASSERT_EQ(services->calls.size(), 4u);  // the page views of the main menu and the settings first
    const std::string mail = services->calls[2];
    EXPECT_EQ(
        mail.rfind("url mailto:support@aerolumo.example?subject=What%20I%20think%20of%20Aerolumo&body=", 0),
        0u)
        << mail;
    EXPECT_NE(
        mail.find(
            "%0A%0AModel%3A%20Test%20Rig%202%0AOperating%20System%3A%20Linux%206.1%0AApp%20Version%3A%20"),
        std::string::npos)
        << mail;
    EXPECT_EQ(mail.find('+'), std::string::npos);
    EXPECT_EQ(mail.find(' ', 4), std::string::npos);
    EXPECT_EQ(services->calls[3], "url https://aerolumo.example/privacy");
}

TEST_F(Screens, RewardedOfferAddsCoinsOnlyWhenEarned) {
    openMenus();
    tap("hangarButton");
    main->onButtonPress("purchaseOffer3");
    EXPECT_EQ(GameData::currency, 0);
    services->earnRewards = true;
    main->onButtonPress("purchaseOffer3");
    EXPECT_EQ(GameData::currency, 1500);
    EXPECT_EQ(scene.ui->coinText->text, "1500");
}

TEST_F(Screens, UnknownCommandsDoNothing) {
    flyFirstMission();
    const nlohmann::json before = screens();
    for (const char* id : {"toggleRadarZoom", "", "InitMainMenu", "initMainMenu ", "missionbutton"}) {
        main->onButtonPress(id);
        main->onButtonDown(id);
        main->onButtonUp(id);
    }
    frames(1);
    EXPECT_EQ(screens(), before);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace aero::test
