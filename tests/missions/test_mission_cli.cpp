// Starting a mission from the command line: in the development world (with its missions file
// content/devmissions.json) the mission's copy runs with the aircraft on its start area; unknown
// missions, aircraft and broken mission files stop with exit code 2 naming them; the island's
// content lists its missions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// A copy of the content folder whose development world flies the development missions, with
// `breakIt` applied to those missions; the game reads it while the object lives.
class DevMissions {
public:
    explicit DevMissions(const std::function<void(json&)>& breakIt = {}) {
        copyContent(dir.path(), true);
        json missions = readContent("devmissions.json");
        if (breakIt) breakIt(missions);
        dir.write("devmissions.json", missions.dump(1));
        ::setenv("AEROLUMO_CONTENT_DIR", dir.path().c_str(), 1);
    }
    ~DevMissions() { ::unsetenv("AEROLUMO_CONTENT_DIR"); }
    GameRun run(std::vector<std::string> args) const {
        std::vector<std::string> all = {"--headless", "--world", "devworld.json"};
        all.insert(all.end(), args.begin(), args.end());
        return runGame(all, dir);
    }
    TempDir dir;
};

TEST(MissionCli, StartsTheMissionOnItsArea) {
    DevMissions content;
    auto script =
        content.dir.write("s.json", R"([{"frames": 3}, {"dump": "MissionObject"}, {"dump": "Aircraft"},
        {"dump": "GameHandler"}, {"dump": "AircraftControl"}, {"dump": "GuideHandler"}])");
    auto r = content.run({"--mission", "0", "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json missions = r.lastDump("MissionObject");
    ASSERT_EQ(missions.size(), 1u) << r.out;
    EXPECT_TRUE(missions[0]["active"].get<bool>());
    EXPECT_TRUE(missions[0]["enabled"].get<bool>());
    EXPECT_EQ(missions[0]["fields"]["missionID"], 0);
    EXPECT_EQ(missions[0]["class"], "LandingMission");         // a subclass is listed, naming its own class
    EXPECT_EQ(missions[0]["fields"]["gemLocation"], nullptr);  // placed
    EXPECT_EQ(missions[0]["fields"]["destinationID"], "crossstrip");
    const json controls = r.lastDump("AircraftControl");
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls[0]["class"], "AirplaneControl");
    const json guides = r.lastDump("GuideHandler");
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0]["class"], "NormalCheckpoint");
    EXPECT_TRUE(guides[0]["fields"]["canTrigger"].get<bool>());
    const json aircraft = r.lastDump("Aircraft");
    ASSERT_EQ(aircraft.size(), 1u);
    EXPECT_EQ(aircraft[0]["path"], "Game/plane1");
    EXPECT_TRUE(aircraft[0]["fields"]["onGround"].get<bool>());
    EXPECT_NEAR(aircraft[0]["position"][2].get<float>(), -900.0f, 10.0f);
    const json handler = r.lastDump("GameHandler");
    EXPECT_EQ(handler[0]["fields"]["activeMission"], missions[0]["path"]);
    EXPECT_TRUE(handler[0]["fields"]["gameStarted"].get<bool>());
}

struct BadRun {
    std::vector<std::string> args;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;
};

TEST(MissionCli, BadMissionsAreNamed) {
    const BadRun cases[] = {
        {{"--mission", "5"}, {}, {"--mission", "5", "there are: 0"}},
        {{"--mission", "0", "--fly", "plane99"}, {}, {"\"plane99\""}},
        {{"--mission", "0", "--on", "devfield"}, {}, {"--on"}},
        {{"--mission", "100"}, {}, {"--mission"}},
        {{"--mission", "0"},
         [](json& j) { j["missions"][0]["components"][0]["LandingAreaID"] = "intl"; },
         {"devmissions.json", "DevFirstFlight", "LandingAreaID", "\"intl\""}},
    };
    for (const auto& c : cases) {
        DevMissions content(c.breakIt);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "1"});
        auto r = content.run(args);
        EXPECT_EQ(r.exitCode, 2) << c.named[0];
        for (const auto& n : c.named)
            EXPECT_NE(r.err.find(n), std::string::npos) << "expected " << n << " in: " << r.err;
    }
}

TEST(MissionCli, TheIslandListsItsMissions) {
    TempDir dir;
    auto r = runGame({"--list-content"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json listed = json::parse(r.out)["missions"];
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0]["missionID"], 0);
    EXPECT_EQ(listed[0]["start"], "intl");
    EXPECT_TRUE(listed[0].contains("type"));
    EXPECT_TRUE(listed[0].contains("targets"));
}

}  // namespace
}  // namespace aero::testing
