// The hangar in the whole game, through taps on its real buttons: coins earned in the first
// mission, the hangar opened from the main menu, an aircraft bought, and after a restart of the
// process with the same data folder the aircraft is still owned and flies.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

class HangarScenario : public ::testing::Test {
public:
    void SetUp() override { data = dir.path() / "data"; }

    // The store as a player's earlier sessions left it.
    void seedCoins(int coins) const {
        std::filesystem::create_directories(data);
        PreferenceStore::open(data / "prefs.db");
        PreferenceStore::instance().setInt("currency", coins);
        PreferenceStore::close();
    }
    GameRun play(const std::string& name, const json& script) const {
        const auto file = dir.write(name, script.dump());
        return runGame({"--headless", "--data-dir", data.string(), "--script", file.string()}, dir);
    }
    // The items of the n-th dump of `what` (0 the first), or none.
    static std::optional<json> dumped(const GameRun& r, const std::string& what, std::size_t n = 0) {
        for (const json& line : r.jsonLines())
            if (line.value("what", "") == what && n-- == 0) return line["items"];
        return std::nullopt;
    }
    static int coins(const GameRun& r, std::size_t n) {
        const auto items = dumped(r, "GameData", n);
        return items ? (*items)[0]["fields"]["currency"].get<int>() : -1;
    }

    // From the main menu: the hangar, the Island Hopper's button, its purchase button.
    static json buyIslandHopper() {
        return json::parse(R"([{"tap": "hangarButton"}, {"frames": 30}, {"tap": "plane4"}, {"frames": 5},
                               {"tap": "PurchaseButton"}, {"frames": 3}, {"dump": "GameData"}])");
    }

    TempDir dir;
    std::filesystem::path data;
};

// The bought aircraft, after the restart: owned in the hangar, and flown from its start button.
void expectOwnedAndFlown(const GameRun& r) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto screens = [&](std::size_t n) { return (*HangarScenario::dumped(r, "screens", n))[0]["fields"]; };
    EXPECT_TRUE(screens(0)["hangar"]);
    EXPECT_TRUE(screens(1)["briefing"]) << "the start button starts the flight";
    const auto flight = HangarScenario::dumped(r, "GameHandler");
    ASSERT_TRUE(flight);
    EXPECT_EQ((*flight)[0]["fields"]["airplane"], "Game/plane4");
    const auto planes = HangarScenario::dumped(r, "Aircraft");
    ASSERT_TRUE(planes);
    bool flew = false;
    for (const json& a : *planes)
        if (a["path"] == "Game/plane4") flew = a["fields"]["speed"].get<float>() > 10.0f;
    EXPECT_TRUE(flew) << "the Island Hopper rolls under full throttle";
}

json flyIslandHopper() {
    return json::parse(R"([{"frames": 3}, {"dump": "GameData"}, {"tap": "hangarButton"}, {"frames": 30},
        {"tap": "plane4"}, {"frames": 5}, {"dump": "screens"}, {"tap": "StartButton"}, {"frames": 5},
        {"dump": "screens"}, {"tap": "playMission"}, {"frames": 5}, {"throttle": 1}, {"wait": 6},
        {"dump": "GameHandler"}, {"dump": "Aircraft"}])");
}

TEST_F(HangarScenario, CoinsEarnedInTheFirstMissionBuyAnAircraftThatSurvivesARestart) {
    // Earlier sessions saved a little; the first mission pays the rest of the Island Hopper.
    seedCoins(2300);
    json first = json::parse(R"([{"frames": 3}, {"tap": "missionButton"}, {"frames": 5}, {"tap": "playMission"},
        {"frames": 5}, {"pilot": 600}, {"wait": 6}, {"dump": "GameData"}, {"command": "confirmComplete"}, {"frames": 5},
        {"command": "initMainMenu"}, {"frames": 3}])");
    for (const json& step : buyIslandHopper()) first.push_back(step);
    const GameRun earn = play("earn.json", first);
    if (earn.exitCode == 2 && earn.err.find("pilot") != std::string::npos)
        GTEST_SKIP() << "this build has no test pilot to fly the mission: " << earn.err;
    ASSERT_EQ(earn.exitCode, 0) << earn.err;
    const int afterMission = coins(earn, 0);
    ASSERT_GE(afterMission, 2500) << "the first mission pays at least 200 coins";
    EXPECT_EQ(coins(earn, 1), afterMission - 2500);

    const GameRun again = play("again.json", flyIslandHopper());
    EXPECT_EQ(coins(again, 0), afterMission - 2500);
    expectOwnedAndFlown(again);
}

TEST_F(HangarScenario, BuyingAtTheExactBalanceSurvivesARestartAndTheAircraftFlies) {
    seedCoins(2500);
    json buy = json::parse(R"([{"frames": 3}])");
    for (const json& step : buyIslandHopper()) buy.push_back(step);
    const GameRun bought = play("buy.json", buy);
    ASSERT_EQ(bought.exitCode, 0) << bought.err;
    EXPECT_EQ(coins(bought, 0), 0);

    const GameRun again = play("again.json", flyIslandHopper());
    EXPECT_EQ(coins(again, 0), 0);
    expectOwnedAndFlown(again);
}

TEST_F(HangarScenario, TooFewCoinsBuyNothingAndTheAircraftStaysLocked) {
    seedCoins(2499);
    json buy = json::parse(R"([{"frames": 3}])");
    for (const json& step : buyIslandHopper()) buy.push_back(step);
    buy.push_back({{"dump", "screens"}});
    buy.push_back({{"tap", "StartButton"}});
    const GameRun r = play("buy.json", buy);
    // The start button is not on screen: the tap names what is.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("StartButton"), std::string::npos) << r.err;
    EXPECT_EQ(coins(r, 0), 2499);
}

}  // namespace
}  // namespace aero::testing
