// The hangar in the whole game, through taps on its real buttons: the first mission, started from
// the main menu and flown by tilt and throttle to its landing, pays its coins; the hangar opened
// from the main menu buys an aircraft with them; and a new process of the game with the same data
// folder still owns the aircraft, starts it from the hangar's start button and flies it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Shared.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/LandingMission.h"
#include "missions/MissionObject.h"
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
        {"tap": "playMission"}, {"frames": 5}, {"throttle": 1}, {"wait": 6},
        {"dump": "GameHandler"}, {"dump": "Aircraft"}])"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ((*dumped(again, "GameData"))[0]["fields"]["currency"], left);
    EXPECT_TRUE((*dumped(again, "screens", 0))[0]["fields"]["hangar"]);
    bool owned = false;
    const json items = dumped(again, "ShopItemAircraft").value_or(json::array());
    for (const json& item : items)
        if (item["path"] == "HangarHandler/Catalogue/plane4") owned = item["fields"]["unlocked"];
    EXPECT_TRUE(owned) << "read back from the store";
    EXPECT_TRUE((*dumped(again, "screens", 1))[0]["fields"]["briefing"])
        << "the start button starts the flight";
    EXPECT_EQ((*dumped(again, "GameHandler"))[0]["fields"]["airplane"], "Game/plane4");
    float speed = -1.0f;
    const json planes = dumped(again, "Aircraft").value_or(json::array());
    for (const json& a : planes)
        if (a["path"] == "Game/plane4") speed = a["fields"]["speed"].get<float>();
    EXPECT_GT(speed, 10.0f) << "the Island Hopper rolls under full throttle";
}

}  // namespace
}  // namespace aero::test
