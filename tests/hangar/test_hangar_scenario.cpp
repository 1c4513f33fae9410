// The hangar in the whole game, through taps on its real buttons: the first mission, started from
// the main menu and flown by tilt and throttle to its landing, pays its coins; the hangar opened
// from the main menu buys an aircraft with them; and a new process of the game with the same data
// folder still owns the aircraft, chooses it there and flies it from the mission's hangar. The
// main menu's hangar shows the whole catalogue.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Shared.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarHandler.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "missions/LandingMission.h"
#include "missions/MissionObject.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/GameHandler.h"
#include "shell/ScreensFixture.h"
#include "shell/ScreensPilot.h"
#include "support/VirtualDisplay.h"

namespace aero::test {
namespace {

using aero::testing::GameRun;
using nlohmann::json;

// The items of the n-th dump of `what` in a run's output (0 the first), or none.
std::optional<json> dumped(const GameRun& r, const std::string& what, std::size_t n = 0) {
    for (const json& line : r.jsonLines())
        if (line.value("what", "") == what && n-- == 0) return line["items"];
    return std::nullopt;
}

class HangarRoad : public ScreensFixture {
protected:
    // The progress goes to a data folder's file, as a real run keeps it.
    void SetUp() override {
        ScreensFixture::SetUp();
        PreferenceStore::close();
        std::filesystem::create_directories(data);
        PreferenceStore::open(data / "prefs.db");
    }

    // A window run (the main menu) on a virtual display, with the same data folder.
    GameRun restart(const json& script) const {
        const auto file = dir.write("again.json", script.dump());
        return aero::testing::runGameInWindow({"--data-dir", data.string(), "--script", file.string()}, dir);
    }

    std::filesystem::path data = dir.path() / "data";
};

using HangarShop = ScreensFixture;

// The hangar opened from the main menu is the shop of the whole catalogue, whatever the chosen
// mission admits (a fresh profile's first mission takes two small aircraft): every aircraft in
// catalogue order, the locked ones with their price or the missions they need. Opened for that mission
// from the mission menu, it offers the mission's set.
TEST_F(HangarShop, FromTheMainMenuTheWholeCatalogueWithTheWayToEachLockedOne) {
    openMenus();
    main->activeMission->ValidAircrafts = AircraftSet::PassengerSmall;
    HangarHandler& hangar = *scene.hangar;
    ASSERT_LT(hangar.passengerSmallAircrafts.size(), hangar.aircraftsAll.size());
    tap("hangarButton");
    ASSERT_EQ(open(), std::vector<std::string>{"hangar"});
    ASSERT_EQ(hangar.aircraftButtons.size(), hangar.aircraftsAll.size());
    int locked = 0;
    for (std::size_t i = 0; i < hangar.aircraftsAll.size(); ++i) {
        const std::string id = hangar.aircraftsAll[i]->itemID;
        ASSERT_EQ(hangar.aircraftButtons[i]->shopItem->itemID, id) << i;
        hangar.aircraftButtons[i]->selected();  // the row scrolls: not every button is on screen
        frames(1);
        ASSERT_EQ(hangar.activeAircraft->itemID, id);
        const HangarUI& ui = *HangarUI::instance;
        if (HangarHandler::owned(*hangar.activeAircraft)) {
            EXPECT_TRUE(ui.startButton->activeSelf()) << id;
            continue;
        }
        ++locked;
        const bool price = ui.purchaseNormalButton->activeSelf();
        EXPECT_TRUE(price || ui.unlockPageButton->activeSelf() || ui.lotteryButton->activeSelf())
            << id << " shows no way to get it";
        if (price) {
            EXPECT_EQ(ui.priceNormalText->text, std::to_string(hangar.activeAircraft->normalPrice)) << id;
        }

    }
    EXPECT_GT(locked, 0) << "a fresh profile owns few aircraft";

    tap("Back");
    ASSERT_EQ(open(), std::vector<std::string>{"mainMenu"});
    GameData::firstTry = false;
    tap("missionButton");
    main->onButtonPress("initHangar");
    frames(2);
    EXPECT_EQ(hangar.aircraftButtons.size(), hangar.passengerSmallAircrafts.size());
}

TEST_F(HangarRoad, CoinsFromTheFirstMissionBuyAnAircraftThatIsStillOwnedAndFliesAfterARestart) {
    if (!aero::testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    // Earlier sessions saved 2300 coins; the Island Hopper costs 2500.
    PreferenceStore::instance().setInt("currency", 2300);
    openMenus();
    tap("missionButton");  // the first run goes straight into the first mission's briefing
    input->setTilt({0.0f, -0.5f, -0.85f});
    frames(1);
    tap("playMission");
    auto* mission = dynamic_cast<LandingMission*>(shared::runningMission());
    ASSERT_NE(mission, nullptr);
    Pilot pilot(*input, targets);
    pilot.throttle(1.0f);
    frames(600);  // the take-off roll
    for (float t = 0.0f; t < 240.0f && !GameHandler::gameFinished; t += kDt) {
        const Aircraft* a = Aircraft::activeAircraft.get();
        if (!a || !a->gameObject().activeInHierarchy()) break;
        pilot.fly(*a, mission->checkpointCount > 0);
        frames(1);
    }
    ASSERT_TRUE(GameHandler::gameFinished) << "the pilot did not finish the mission";
    const int earned = GameData::currency - 2300;
    ASSERT_GE(earned, 200) << "the first completion without a retry pays star 1 and star 2";

    // The completion panel's confirm leads to the mission menu, whose back button to the main menu.
    seconds(6.0f);
    tap("confirmComplete");
    tap("UI/MissionMenu/Back");
    ASSERT_EQ(open(), std::vector<std::string>{"mainMenu"});
    tap("hangarButton");
    frames(20);
    tap("plane4");
    EXPECT_EQ(scene.hangar->activeAircraft->itemID, "plane4");
    tap("PurchaseButton");
    const int left = earned - 200;
    EXPECT_EQ(GameData::currency, left);
    EXPECT_EQ(PreferenceStore::instance().getInt("plane4"), 1);
    PreferenceStore::close();  // the process ends here

    const GameRun again = restart(json::parse(R"([{"frames": 3}, {"dump": "GameData"},
        {"tap": "hangarButton"}, {"frames": 30}, {"tap": "plane4"}, {"frames": 5}, {"dump": "screens"},
        {"dump": "ShopItemAircraft"}, {"tap": "StartButton"}, {"frames": 5}, {"dump": "screens"},
        {"tap": "Mission0"}, {"frames": 5}, {"tap": "Fly"}, {"frames": 5}, {"dump": "screens"},
        {"tap": "StartButton"}, {"frames": 5}, {"dump": "screens"}, {"tap": "playMission"}, {"frames": 5}, {"throttle": 1}, {"wait": 6},
        {"dump": "GameHandler"}, {"dump": "Aircraft"}])"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ((*dumped(again, "GameData"))[0]["fields"]["currency"], left);
    EXPECT_TRUE((*dumped(again, "screens", 0))[0]["fields"]["hangar"]);
    bool owned = false;
    const json items = dumped(again, "ShopItemAircraft").value_or(json::array());
    for (const json& item : items)
        if (item["path"] == "HangarHandler/Catalogue/plane4") owned = item["fields"]["unlocked"];
    EXPECT_TRUE(owned) << "read back from the store";
    // The main menu's hangar leads to the missions with the aircraft kept; the mission's hangar
    // offers it again and its start starts the flight.
    EXPECT_TRUE((*dumped(again, "screens", 1))[0]["fields"]["missionMenu"]) << "the shop's start opens the missions";
    EXPECT_TRUE((*dumped(again, "screens", 2))[0]["fields"]["hangar"]);
    EXPECT_TRUE((*dumped(again, "screens", 3))[0]["fields"]["briefing"]) << "the start button starts the flight";
    EXPECT_EQ((*dumped(again, "GameHandler"))[0]["fields"]["airplane"], "Game/plane4");
    float speed = -1.0f;
    const json planes = dumped(again, "Aircraft").value_or(json::array());
    for (const json& a : planes)
        if (a["path"] == "Game/plane4") speed = a["fields"]["speed"].get<float>();
    EXPECT_GT(speed, 10.0f) << "the Island Hopper rolls under full throttle";
}

}  // namespace
}  // namespace aero::test
