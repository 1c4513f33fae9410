// Commands act only where they belong: the keyboard's shortcuts and every command of the table,
// sent on every screen the way keys and scripts send them, leave exactly one screen open; stray
// commands of other screens and of the flight do nothing, and the screens' own roads still go.
//
// One screen: exactly one entry of the screens dump is open. The flight's two screens never show
// together: the pause menu hides the HUD while the flight is paused, so it is then the one screen.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "ScreensFixture.h"
#include "combat/MachineGun.h"
#include "flight/Aircraft.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/ContentReader.h"
#include "shell/GameHandler.h"

namespace aero::test {
namespace {

using Names = std::vector<std::string>;

// Every screen the dump names, as the player reaches it, and the HUD of a flight from the command
// line ("flight").
const std::vector<std::string> kScreens = {"mainMenu", "hangar",    "missionMenu", "settings", "briefing",
                                           "hud",      "pauseMenu", "completed",   "failed",   "flight"};

// The name the screens dump gives a place reached.
std::string shown(const std::string& screen) {
    return screen == "flight" ? "hud" : screen;
}

class ScreenCommands : public ScreensFixture {
protected:
    // A fresh game, led from a first run's main menu to `screen` by its buttons ("flight" is a
    // flight from the command line, with no mission and so no briefing).
    void freshAt(const std::string& screen) {
        reboot();
        reach(screen);
        ASSERT_EQ(open(), Names{shown(screen)});
    }
    void reach(const std::string& screen) {
        if (screen == "flight") {
            scene.fly("plane1", content::FlightStart{std::nullopt, std::array<float, 4>{0, 600, -2000, 0}});
            frames(2);
            return;
        }
        openMenus();
        if (screen == "hangar") tap("hangarButton");
        if (screen == "settings") tap("initSettings");
        if (screen == "missionMenu") {
            GameData::firstTry = false;
            tap("missionButton");
        }
        if (screen == "briefing" || screen == "hud" || screen == "pauseMenu" || screen == "completed" ||
            screen == "failed")
            tap("missionButton");
        if (screen == "hud" || screen == "pauseMenu" || screen == "completed" || screen == "failed")
            tap("playMission");
        if (screen == "pauseMenu") tap("PauseButton");
        if (screen == "completed") scene.handler->activeMission->gameCompleted();
        if (screen == "failed") Aircraft::activeAircraft->Kill();
        frames(2);
    }
    // A key as the window sends it: its command on the way down, and on the way up (with the tap).
    void key(const std::string& id) {
        ASSERT_EQ(targets.button(ButtonAction::Down, id), "");
        frames(1);
        ASSERT_EQ(targets.button(ButtonAction::Up, id), "");
        frames(2);
    }
    // A script's {"command": id}.
    void command(const std::string& id) {
        ASSERT_EQ(targets.button(ButtonAction::Tap, id), "");
        frames(2);
    }
};

class OnEveryScreen : public ScreenCommands, public ::testing::WithParamInterface<std::string> {};

// The keys are the HUD's buttons: on the menus they do nothing, and in the flight only P moves,
// swapping the HUD and the pause menu both ways.
TEST_P(OnEveryScreen, EveryKeyLeavesTheScreenButPauseSwapsTheFlightsPair) {
    const std::string screen = GetParam(), on = shown(screen);
    std::ifstream in(contentDir() / "keys.json");
    const nlohmann::json shortcuts = nlohmann::json::parse(in).at("shortcuts");
    ASSERT_FALSE(shortcuts.empty());
    for (const auto& [name, id] : shortcuts.items()) {
        freshAt(screen);
        key(id);
        std::string after = on;
        if (id == "pauseButton" && on == "hud") after = "pauseMenu";
        if (id == "pauseButton" && on == "pauseMenu") after = "hud";
        EXPECT_EQ(open(), Names{after}) << "key " << name << " on " << screen;
    }
}

// Whatever a command does, sent on any screen it opens one screen or leaves the one that is open.
TEST_P(OnEveryScreen, EveryCommandLeavesOneScreenOpen) {
    const std::string screen = GetParam();
    for (const Main::Command& c : Main::commands()) {
        freshAt(screen);
        command(std::string(c.id));
        EXPECT_EQ(open().size(), 1u) << c.id << " on " << screen << " leaves " << screens().dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnEveryScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return info.param; });

// Roads of commands as scripts and keys send them: the stray ones do nothing, the screens' own
// lead on.
TEST_F(ScreenCommands, StrayCommandsDoNothingAndTheScreensOwnLeadOn) {
    struct Case {
        const char* from;
        std::vector<const char*> commands;
        const char* to;
    };
    const Case cases[] = {
        // A flight's commands outside a flight.
        {"mainMenu", {"pauseButton"}, "mainMenu"},
        {"mainMenu", {"pauseButton", "restart"}, "mainMenu"},
        {"briefing", {"pauseButton", "pauseButton"}, "briefing"},
        {"briefing", {"action"}, "briefing"},
        {"hangar", {"initMainMenu", "retryGame"}, "mainMenu"},
        {"mainMenu", {"hangarButton", "retryGame"}, "hangar"},
        {"completed", {"confirmComplete", "pauseButton"}, "missionMenu"},
        {"settings", {"playMission", "selectPlane", "confirmComplete"}, "settings"},
        // Another screen's buttons.
        {"mainMenu", {"initMainMenu", "initHangar", "selectPlane", "toggleAudio"}, "mainMenu"},
        {"hud", {"initMainMenu", "missionButton", "quitMission", "restart", "retryGame"}, "hud"},
        {"pauseMenu", {"initSettings", "playMission", "timeBoost"}, "pauseMenu"},
        {"failed", {"pauseButton", "confirmComplete", "initHangar"}, "failed"},
        // Retry is offered only with a point to go back to: this mission has none.
        {"failed", {"retryGame"}, "failed"},
        // The screens' own roads.
        {"mainMenu", {"hangarButton", "initMainMenu", "initSettings", "initMainMenu"}, "mainMenu"},
        // The main menu's hangar is the shop: its start leads to the missions, the mission's hangar
        // to the flight.
        {"hangar", {"selectPlane", "playMission", "pauseButton"}, "missionMenu"},
        {"missionMenu", {"initHangar", "selectPlane", "playMission", "pauseButton", "restart"}, "briefing"},
        {"pauseMenu", {"pauseButton", "pauseButton", "quitMission"}, "missionMenu"},
        {"failed", {"restart"}, "briefing"},
        {"failed", {"quitMission", "initHangar"}, "hangar"},
        // A flight without a mission has nothing to start again: restart ends it at the main menu.
        {"flight", {"pauseButton", "restart"}, "mainMenu"},
        {"flight", {"pauseButton", "pauseButton"}, "hud"},
    };
    for (const Case& c : cases) {
        freshAt(c.from);
        std::string road = c.from;
        for (const char* id : c.commands) {
            command(id);
            road += std::string(" > ") + id;
        }
        EXPECT_EQ(open(), Names{c.to}) << road;
    }
}

// The back key (Escape) goes one screen back everywhere, and only one: from the screen it left,
// the screen it opens does not answer the same press.
TEST_F(ScreenCommands, TheBackKeyGoesOneScreenBack) {
    struct Case {
        const char* from;
        std::vector<const char*> before;  // taps and commands on the way, after reaching `from`
        const char* to;
        std::vector<const char*> after;  // taps once there
        const char* then;                // and the screen they lead to
    };
    const Case cases[] = {
        // The main menu asks whether to quit: NO, or the back key again, stays in the game.
        {"mainMenu", {}, "quit", {"cancelQuit"}, "mainMenu"},
        {"mainMenu", {"back"}, "mainMenu", {"hangarButton"}, "hangar"},
        {"hangar", {}, "mainMenu", {}, "mainMenu"},
        // The coin notice closes alone.
        {"hangar", {"purchase"}, "hangar", {"hangarBack"}, "mainMenu"},
        {"settings", {}, "mainMenu", {}, "mainMenu"},
        {"missionMenu", {}, "mainMenu", {}, "mainMenu"},
        // The mission's hangar goes back to the mission menu, to the chosen mission's confirm panel,
        // whose back key closes it.
        {"missionMenu", {"choose", "initHangar"}, "missionMenu", {"back"}, "missionMenu"},
        {"briefing", {}, "missionMenu", {}, "missionMenu"},
        {"hud", {}, "pauseMenu", {}, "pauseMenu"},
        {"pauseMenu", {}, "hud", {}, "hud"},
        {"completed", {}, "missionMenu", {}, "missionMenu"},
        {"failed", {}, "missionMenu", {}, "missionMenu"},
    };
    for (const Case& c : cases) {
        freshAt(c.from);
        std::string road = c.from;
        for (const char* step : c.before) {
            road += std::string(" > ") + step;
            if (std::string(step) == "back") {
                input->pressBack();
                frames(2);
            } else if (std::string(step) == "choose") {
                // As a mission button chooses it (with a picture the development missions lack).
                main->activeMission->previewSpriteID = 301;
                shared::missionsMenu()->showConfirmScreen();
                ASSERT_TRUE(engine().find("UI/MissionMenu/Confirm")->activeSelf()) << road;
            } else if (std::string(step) == "purchase") {
                for (const auto& b : scene.hangar->aircraftButtons)
                    if (b->shopItem->unlockMethod == ShopItem::unlockType::Purchase && !b->shopItem->unlocked) {
                        b->selected();
                        break;
                    }
                frames(1);
                tap("PurchaseButton");
                ASSERT_TRUE(engine().find("UI/Hangar/CoinTab")->activeSelf()) << road;
            } else {
                command(step);
            }
        }
        input->pressBack();
        frames(2);
        road += " > back";
        EXPECT_EQ(open(), Names{c.to}) << road;
        if (!c.before.empty() && std::string(c.before.back()) == "purchase") {
            EXPECT_FALSE(engine().find("UI/Hangar/CoinTab")->activeSelf()) << road;
            EXPECT_TRUE(engine().find("UI/Hangar/Main")->activeSelf()) << road;
        }
        const std::string last = c.before.empty() ? "" : c.before.back();
        if (last == "initHangar") {
            EXPECT_TRUE(engine().find("UI/MissionMenu/Confirm")->activeSelf()) << road;
        }
        for (const char* id : c.after) {
            road += std::string(" > ") + id;
            if (std::string(id) == "back") {
                input->pressBack();
                frames(2);
                EXPECT_FALSE(engine().find("UI/MissionMenu/Confirm")->activeSelf()) << road;
                continue;
            }
            command(id);
        }
        EXPECT_EQ(open(), Names{c.then}) << road;
        EXPECT_FALSE(Main::quitRequested) << road;
    }
}

// YES on the quit question ends the run, tapped or taken by Enter; nothing else before it does.
TEST_F(ScreenCommands, YesOnTheQuitQuestionQuitsTheGame) {
    for (const bool enter : {false, true}) {
        freshAt("mainMenu");
        command("quitGame");
        EXPECT_FALSE(Main::quitRequested) << "only the question's button quits";
        input->pressBack();
        frames(2);
        ASSERT_EQ(open(), Names{"quit"});
        EXPECT_NE(targets.tap("missionButton"), "") << "the main menu's buttons are not on screen";
        if (enter) {
            input->pressSubmit();
            frames(2);
        } else {
            tap("quitGame");
        }
        EXPECT_TRUE(Main::quitRequested) << enter;
    }
}

// The briefing's BACK button leads to the mission menu; the flight it prepared is put away.
TEST_F(ScreenCommands, TheBriefingsBackButtonLeadsToTheMissionMenu) {
    freshAt("briefing");
    tap("UI/Briefing/Back");
    EXPECT_EQ(open(), Names{"missionMenu"});
    EXPECT_FALSE(scene.handler->gameObject().activeSelf());
    EXPECT_FALSE(scene.handler->gameStarted);
}

// A world without missions (a development world) has no first mission to go straight into and no
// flight for the hangar to start: MISSIONS opens the (empty) mission menu, and the main menu's
// hangar, which flies nothing itself, leads to it too.
TEST_F(ScreenCommands, WithoutAMissionNoFlightStarts) {
    openMenus();
    main->activeMission = nullptr;
    tap("missionButton");
    EXPECT_EQ(open(), Names{"missionMenu"});
    EXPECT_TRUE(GameData::firstTry);  // the first try is still to come
    command("initMainMenu");
    tap("hangarButton");
    tap("StartButton");
    EXPECT_EQ(open(), Names{"missionMenu"});
    EXPECT_FALSE(scene.handler->gameObject().activeSelf());
}

// A release lets go of what its press began, wherever it comes: the gun held through a pause
// stops when the key comes up on the pause menu.
TEST_F(ScreenCommands, AHeldGunStopsOnItsReleaseAfterAPause) {
    const content::CatalogueWeapon* gun = scene.combat.find("gun1");
    ASSERT_TRUE(gun);
    scene.handler->selectedAircraftWeapon = gun->weapon();
    reach("flight");
    auto* weapon = dynamic_cast<MachineGun*>(Aircraft::activeAircraft->weapon1.get());
    ASSERT_TRUE(weapon);
    ASSERT_EQ(targets.button(ButtonAction::Down, "fire weapon 1"), "");
    EXPECT_TRUE(weapon->firing);
    key("pauseButton");
    ASSERT_EQ(open(), Names{"pauseMenu"});
    ASSERT_EQ(targets.button(ButtonAction::Up, "fire weapon 1"), "");
    key("pauseButton");
    EXPECT_FALSE(weapon->firing);
}

}  // namespace
}  // namespace aero::test
