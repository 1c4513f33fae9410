// Mission 0 played headless through the game's script runner, with the player's own inputs only
// (the arrow keys, the throttle slider, the gear button). The first script has the keyboard pilot
// take off from the international airport, fly through the ring ahead, turn back, touch down on
// the runway and stop: the first completion gives star 1 and its coins. The second flies through
// the ring, dives into the ground and sends "retryGame": the aircraft is back, flying, at the saved
// point. The third holds Down on the take-off run long enough to fly level through the gem on the
// climb-out, and hands the rest of the flight to the test pilot: the completion gives all three
// stars and their coins.

#include <gtest/gtest.h>

#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

const std::filesystem::path kScripts = std::filesystem::path(AEROLUMO_SOURCE_DIR) / "tests/missions/scripts";

// The one item of a dump whose path ends with `name`.
json itemNamed(const json& items, const std::string& name) {
    for (const json& it : items) {
        const std::string path = it["path"].get<std::string>();
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
            return it;
    }
    return json();
}

// Where mission 0's first checkpoint stands, as the content authors it.
glm::vec3 firstCheckpoint() {
    std::ifstream in(std::filesystem::path(AEROLUMO_SOURCE_DIR) / "content/missions.json");
    const json content = json::parse(in);
    for (const json& mission : content["missions"])
        if (mission["components"][0]["missionID"] == 0)
            for (const json& child : mission["children"])
                if (child["name"] == "Checkpoint1")
                    return {child["position"][0], child["position"][1], child["position"][2]};
    return glm::vec3(0.0f);
}

// Played at 30 frames a game second to keep the flight short; the keyboard pilot that flies the
// scripts is checked at 60 and at 30 (test_keyboard_pilot.cpp).
GameRun playMission0(const std::string& script, const TempDir& dir) {
    return runGame({"--headless", "--seed", "1", "--dt", "0.0333333333", "--mission", "0", "--script",
                    (kScripts / script).string()},
                   dir);
}

TEST(MissionScenario, FirstFlightFlownAtTheKeysEarnsStarOneAndItsCoins) {
    TempDir dir;
    const GameRun r = playMission0("first_flight.json", dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> data = r.dumps("GameData");
    const std::vector<json> planes = r.dumps("Aircraft");
    const std::vector<json> missions = r.dumps("LandingMission");
    ASSERT_EQ(data.size(), 2u) << r.out;
    ASSERT_EQ(planes.size(), 2u) << r.out;
    ASSERT_EQ(missions.size(), 2u) << r.out;

    // Through the checkpoint, in the air.
    const json flying = itemNamed(planes[0], "plane1");
    ASSERT_FALSE(flying.is_null()) << r.out;
    EXPECT_FALSE(flying["fields"]["onGround"].get<bool>());
    const json route = missions[0][0]["fields"];
    EXPECT_EQ(route["checkpointCount"], 1);
    EXPECT_TRUE(route["haveCheckPoint"].get<bool>());

    // Standing still back on the runway it took off from, the mission done.
    const json landed = itemNamed(planes[1], "plane1");
    EXPECT_TRUE(landed["fields"]["onGround"].get<bool>());
    EXPECT_EQ(landed["fields"]["speed"].get<float>(), 0.0f);
    EXPECT_GT(landed["fields"]["armor"].get<float>(), 0.0f);
    EXPECT_NE(landed["fields"]["currentLandArea"].get<std::string>().find("intl"), std::string::npos)
        << landed["fields"]["currentLandArea"];

    const json before = data[0][0]["fields"], after = data[1][0]["fields"];
    EXPECT_EQ(before["star1"][0], 0);
    EXPECT_EQ(after["star1"][0], 1);
    // A first completion without a retry: star 1's and star 2's rewards, and star 3's with the gem.
    const json m = missions[1][0]["fields"];
    const int coins = m["rewardStar1"].get<int>() + m["rewardStar2"].get<int>() +
                      (m["collectGem"].get<bool>() ? m["rewardStar3"].get<int>() : 0);
    EXPECT_EQ(after["currency"].get<int>() - before["currency"].get<int>(), coins);
    EXPECT_FALSE(m["hasRetry"].get<bool>());
}

TEST(MissionScenario, ARetryAfterACrashFliesOnFromTheSavedPoint) {
    TempDir dir;
    const GameRun r = playMission0("crash_and_retry.json", dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> planes = r.dumps("Aircraft");
    const std::vector<json> missions = r.dumps("LandingMission");
    ASSERT_EQ(planes.size(), 3u) << r.out;
    ASSERT_EQ(missions.size(), 2u) << r.out;

    // Crashed: the aircraft is gone from the scene, the failure reason given.
    EXPECT_FALSE(itemNamed(planes[0], "plane1")["active"].get<bool>());
    const json saved = missions[0][0]["fields"];
    EXPECT_TRUE(saved["haveCheckPoint"].get<bool>());
    EXPECT_FALSE(saved["hasRetry"].get<bool>());
    EXPECT_EQ(saved["checkpointCount"], 1);
    // Saved where the checkpoint was passed, raised to a safe height above the ground.
    const glm::vec3 cp = firstCheckpoint(),
                    at(saved["respawnPos"][0], saved["respawnPos"][1], saved["respawnPos"][2]);
    EXPECT_LT(glm::length(glm::vec2(at.x - cp.x, at.z - cp.z)), 60.0f);
    EXPECT_GE(at.y, cp.y - 60.0f);

    // "retryGame" reached the running mission: it counts the retry and puts the aircraft back.
    EXPECT_TRUE(missions[1][0]["fields"]["hasRetry"].get<bool>());
    const json back = itemNamed(planes[1], "plane1");
    EXPECT_TRUE(back["active"].get<bool>());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back["position"][i].get<float>(), saved["respawnPos"][i].get<float>(), 1e-3f) << i;
    EXPECT_FALSE(back["fields"]["onGround"].get<bool>());
    EXPECT_GT(back["fields"]["armor"].get<float>(), 0.0f);

    // And it flies on from there.
    const json later = itemNamed(planes[2], "plane1");
    EXPECT_TRUE(later["active"].get<bool>());
    EXPECT_FALSE(later["fields"]["onGround"].get<bool>());
    EXPECT_GT(later["fields"]["groundHeight"].get<float>(), 100.0f);
}

// The gem flight at the game's own frame step and at a coarser one.
class GemFlight : public ::testing::TestWithParam<const char*> {};

TEST_P(GemFlight, FlyingThroughTheGemEarnsStarThreeAndItsCoins) {
    TempDir dir;
    const GameRun r = runGame({"--headless", "--seed", "1", "--dt", GetParam(), "--mission", "0", "--script",
                               (kScripts / "gem_flight.json").string()},
                              dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> data = r.dumps("GameData");
    const std::vector<json> missions = r.dumps("LandingMission");
    const std::vector<json> gems = r.dumps("GemPickup");
    ASSERT_EQ(data.size(), 2u) << r.out;
    ASSERT_EQ(missions.size(), 2u) << r.out;
    ASSERT_EQ(gems.size(), 2u) << r.out;

    // Where it lay on the way out, and gone once flown through: the mission holds it.
    ASSERT_EQ(gems[0].size(), 1u) << r.out;
    EXPECT_TRUE(gems[0][0]["fields"]["valid"].get<bool>());
    EXPECT_TRUE(gems[1].empty()) << gems[1];
    const json through = missions[0][0]["fields"];
    EXPECT_TRUE(through["collectGem"].get<bool>());
    EXPECT_EQ(through["checkpointCount"], 0);  // before the checkpoint: the gem came first

    const json before = data[0][0]["fields"], after = data[1][0]["fields"];
    EXPECT_EQ(before["star3"][0], 0);
    EXPECT_EQ(after["star1"][0], 1);
    EXPECT_EQ(after["star2"][0], 1);
    EXPECT_EQ(after["star3"][0], 1);
    const json m = missions[1][0]["fields"];
    EXPECT_EQ(after["currency"].get<int>() - before["currency"].get<int>(),
              m["rewardStar1"].get<int>() + m["rewardStar2"].get<int>() + m["rewardStar3"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(Steps, GemFlight, ::testing::Values("0.0166667", "0.1"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param) == "0.1" ? "TenthSecond" : "GameStep";
                         });

}  // namespace
}  // namespace aero::testing
