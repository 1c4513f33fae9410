// The boot as a player meets it, through the game binary: the privacy question, what a first
// session leaves in analytics.jsonl, and the rewarded video's card.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace aero::test {
namespace {

using aero::testing::GameRun;
using aero::testing::runGame;
using aero::testing::TempDir;
using nlohmann::json;

// The analytics lines of a data folder, without their time.
std::vector<json> analytics(const std::filesystem::path& data) {
    std::vector<json> out;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) {
        json j = json::parse(l);
        EXPECT_TRUE(j.contains("time")) << l;
        j.erase("time");
        out.push_back(std::move(j));
    }
    return out;
}

json page(const char* name) { return {{"page", name}}; }
json game(const char* parameter, int mission) { return {{"event", "Game"}, {"parameters", {{parameter, mission}}}}; }

std::vector<std::string> openScreens(const json& items) {
    std::vector<std::string> names;
    for (const auto& [k, v] : items[0]["fields"].items())
        if (v.get<bool>()) names.push_back(k);
    return names;
}

// A run that may not ask (headless, scripted) records nothing and stores no answer; asked, the
// form holds the game back until it is answered, and a declined answer is kept and records nothing.
TEST(BootCli, ThePrivacyQuestionIsAskedOnceAndDeclinedRecordsNothing) {
    TempDir dir;
    const auto data = dir.path() / "data";
    GameRun quiet = runGame({"--headless", "--frames", "3", "--data-dir", data.string()}, dir);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_FALSE(std::filesystem::exists(data / "analytics.jsonl"));

    auto script = dir.write("decline.json", R"([{"frames": 30}, {"dump": "screens"}, {"tap": "consentDecline"},
        {"frames": 5}, {"dump": "screens"}, {"tap": "hangarButton"}, {"frames": 3}])");
    GameRun asked = runGame({"--headless", "--consent", "ask", "--script", script.string(), "--data-dir", data.string()}, dir);
    ASSERT_EQ(asked.exitCode, 0) << asked.err;
    // While the form is up, no screen of the game is open; answered, the main menu comes.
    EXPECT_TRUE(openScreens(asked.dump("screens", 0)).empty()) << asked.out;
    EXPECT_EQ(openScreens(asked.dump("screens", 1)), std::vector<std::string>{"mainMenu"});
    EXPECT_NE(asked.err.find("consent: declined"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / "analytics.jsonl"));

    // Asked again, the kept answer stands: no form, the main menu at once.
    auto again = dir.write("again.json", R"([{"frames": 3}, {"dump": "screens"}])");
    GameRun next = runGame({"--headless", "--consent", "ask", "--script", again.string(), "--data-dir", data.string()}, dir);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(openScreens(next.dump("screens", 0)), std::vector<std::string>{"mainMenu"});
    EXPECT_EQ(next.err.find("consent:"), std::string::npos) << next.err;
}

// The coin offer's video: watched to its end it pays and counts; closed early, nothing.
TEST(BootCli, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    TempDir dir;
    const auto data = dir.path() / "data";
    auto script = dir.write("video.json", R"([{"frames": 3}, {"tap": "hangarButton"}, {"frames": 3},
        {"tap": "purchaseOffer3"}, {"wait": 4.5}, {"dump": "GameData"}, {"wait": 1}, {"dump": "GameData"},
        {"tap": "purchaseOffer3"}, {"wait": 2}, {"tap": "closeVideo"}, {"wait": 5}, {"dump": "GameData"}])");
    GameRun r = runGame({"--headless", "--consent", "accept", "--script", script.string(), "--data-dir", data.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> d = r.dumps("GameData");
    ASSERT_EQ(d.size(), 3u) << r.out;
    auto coinsAndCount = [](const json& items) {
        const json& f = items[0]["fields"];
        return std::pair<int, int>{f["currency"].get<int>(), f["RewardedVideosWatched"].get<int>()};
    };
    EXPECT_EQ(coinsAndCount(d[0]), (std::pair<int, int>{0, 0}));  // still counting down
    EXPECT_EQ(coinsAndCount(d[1]), (std::pair<int, int>{1500, 1}));
    EXPECT_EQ(coinsAndCount(d[2]), (std::pair<int, int>{1500, 1}));
    const std::vector<json> lines = analytics(data);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         json{{"event", "RewardedVideo"}, {"parameters", {{"value", "PurchaseOffer3"}, {"count", 1}}}}),
              1);
}

// A scripted first session at a frame step: the consent accepted, the first mission flown, a
// crash and a retry from the saved point, the mission completed, then a visit to the hangar. Its
// analytics file holds exactly these events and pages, in this order.
class FirstSessionScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstSessionScenario, RecordsExactlyItsEventsAndPagesInOrder) {
    TempDir dir;
    const auto data = dir.path() / "data";
    auto script = dir.write("session.json", R"([
        {"frames": 2}, {"tap": "consentAccept"}, {"frames": 5},
        {"tap": "missionButton"}, {"frames": 5}, {"dump": "screens"}, {"tap": "playMission"}, {"frames": 5},
        {"pilot": 20}, {"tilt": [0, -0.8, -0.6]}, {"wait": 25},
        {"tilt": [0, -0.05, -1.0]}, {"wait": 40}, {"dump": "screens"},
        {"tap": "retryGame"}, {"frames": 5}, {"pilot": 300}, {"wait": 8}, {"dump": "screens"},
        {"tap": "confirmComplete"}, {"frames": 5}, {"command": "initMainMenu"}, {"frames": 5},
        {"tap": "hangarButton"}, {"frames": 5}, {"dump": "screens"}])");
    GameRun r = runGame({"--headless", "--consent", "ask", "--dt", GetParam(), "--seed", "7", "--script",
                         script.string(), "--data-dir", data.string()},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> screens = r.dumps("screens");
    ASSERT_EQ(screens.size(), 4u) << r.out;
    EXPECT_EQ(openScreens(screens[1]), std::vector<std::string>{"failed"});
    EXPECT_EQ(openScreens(screens[2]), std::vector<std::string>{"completed"});
    EXPECT_EQ(openScreens(screens[3]), std::vector<std::string>{"hangar"});
    const std::vector<json> expected = {
        page("MainMenuScreen"), {{"event", "StartedGame"}},
        page("FailedScreen"), game("LevelFailed", 0),
        game("LevelRetry", 0),
        // Completed after a retry, without the gem: the first star only.
        game("LevelStar1Earned", 0), game("LevelCompleted", 0), page("CompletedScreen"),
        page("MissionScreen"), page("MainMenuScreen"), page("HangarScreen")};
    EXPECT_EQ(json(analytics(data)), json(expected));
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, FirstSessionScenario, ::testing::Values("0.0166666667", "0.0333333333"),
                         [](const auto& info) { return info.index == 0 ? "At60" : "At30"; });

}  // namespace
}  // namespace aero::test
