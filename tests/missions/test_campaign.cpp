// The campaign of content/missions.json, flown: two rows per mission of the file (a mission added to
// the file adds them), at the game's own frame step and at 1/30, each with a seed of its own; each
// started as the player starts it and handed to the test pilot, which must complete it on the first
// try with the first completion's stars and coins. The missions that end in a glide with a failed
// engine are flown at frame steps from 1/120 to 0.2 as well. The optimised build runs these tables
// (their rows are named CampaignFlown and CampaignGlide). Beside the tables:
// the content rules the pilot relies on (every checkpoint and gem clears the terrain, every mission
// recommends an aircraft of the set it allows, one that floats where it lands on water), and a
// mission the pilot cannot fly stopping the run with a message that names it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/FlightScene.h"
#include "content/Terrain.h"
#include "missions/GuideHandler.h"
#include "missions/LandingMission.h"
#include "platform/engine/Statics.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// The mission component of each entry of content/missions.json, in file order.
// Read once a process: every test process names the rows of the table before it runs one.
const std::vector<json>& campaign() {
    static const std::vector<json> all = [] {
        const json file = readContent("missions.json");
        std::vector<json> missions;
        for (const json& m : file["missions"]) missions.push_back(m["components"][0]);
        return missions;
    }();
    return all;
}

// One run of a mission: its position in the file, the frame step (as frames a second, or as
// seconds) and the seed.
struct Row {
    std::size_t index;
    std::string dt;  // as the command line takes it
    std::string stepName;
    int seed;
};

void PrintTo(const Row& r, std::ostream* o) {
    *o << "mission at index " << r.index << ", --dt " << r.dt << ", seed " << r.seed;
}

// The table's rows: every mission at 1/60 and at 1/30, a seed for each.
std::vector<Row> rows() {
    std::vector<Row> r;
    for (std::size_t i = 0; i < campaign().size(); ++i) {
        r.push_back({i, "0.0166666667", "At60", 1000 + static_cast<int>(i)});
        r.push_back({i, "0.0333333333", "At30", 2000 + static_cast<int>(i)});
    }
    return r;
}

// Whether a checkpoint of the mission at `index` of the file breaks the engine.
bool breaksTheEngine(std::size_t index) {
    static const json file = readContent("missions.json");
    for (const json& child : file["missions"][index].value("children", json::array()))
        for (const json& c : child.value("components", json::array()))
            if (c.value("brokeEngine", false)) return true;
    return false;
}

// The missions that end in a glide with a failed engine, at the other frame steps from 1/120 to 0.2.
std::vector<Row> glideRows() {
    std::vector<Row> r;
    const std::pair<const char*, const char*> steps[] = {
        {"0.0083333333", "At120"}, {"0.05", "At20"}, {"0.1", "At10"}, {"0.2", "At5"}};
    for (std::size_t i = 0; i < campaign().size(); ++i)
        if (breaksTheEngine(i))
            for (const auto& [dt, name] : steps) r.push_back({i, dt, name, 3000 + static_cast<int>(i)});
    return r;
}

// --- How a mission run starts, in one place: the road of the game after the hangar stops at the
// briefing ("--briefing"), and the player starts from there.
std::vector<std::string> startArgs(int missionID, const std::string& dt = "0.2", int seed = 1) {
    return {"--headless", "--seed", std::to_string(seed), "--dt", dt, "--mission", std::to_string(missionID),
            "--briefing"};
}
// The player's start from the briefing: the device held at a usable tilt, then the start button.
json startSteps() {
    return json::array({{{"tilt", {0.0, -0.5, -0.85}}}, {{"frames", 1}}, {{"command", "playMission"}}});
}

// Game seconds the pilot may take; the longest tour needs some 900.
constexpr int kPilotSeconds = 2400;

// One run of the pilot over a mission: the progress before and after, the clock at the end, and
// the wall-clock seconds of the whole run (for the record only).
struct PilotRun {
    GameRun run;
    json before, after;
    double seconds = 0.0;
    double wallSeconds = 0.0;
};

PilotRun flyMission(const std::vector<std::string>& start, const TempDir& dir) {
    json script = startSteps();
    for (const json& step : json::array({{{"dump", "GameData"}},
                                         {{"pilot", kPilotSeconds}},
                                         {{"dump", "GameData"}},
                                         {{"dump", "Time"}}}))
        script.push_back(step);
    std::vector<std::string> args = start;
    args.insert(args.end(), {"--script", dir.write("pilot.json", script.dump()).string()});
    const auto started = std::chrono::steady_clock::now();
    PilotRun p{runGame(args, dir), {}, {}, 0.0, 0.0};
    p.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const json& line : p.run.jsonLines()) {
        const std::string what = line.value("what", "");
        if (what == "GameData") (p.before.is_null() ? p.before : p.after) = line["items"][0]["fields"];
        if (what == "Time") p.seconds = line["time"].get<double>();
    }
    return p;
}

// The blimps of a CubePickUp dump line.
std::size_t blimpsIn(const json& line) {
    return line["items"].size();
}

// A free mission flown by the pilot. Free flight: a blimp on the way pays the mission's rewardStar1,
// a job from the panel pays 1100 to 3299 and no star changes; quitting from the pause menu stores
// the seconds flown, negated, in star1. Stunt mode: ten coins for each second flown (and ten for
// any blimp of its spawner).
void freeMissionFlown(const Row& row, const json& m) {
    const int id = m["missionID"].get<int>();
    const auto i = static_cast<std::size_t>(id);
    const bool stunt = m.value("gameMode", 0) == 6;
    const double pilotSeconds = stunt ? 40.0 : kPilotSeconds;
    TempDir dir;
    json script = stunt ? json::array({{{"tilt", {0.0, -0.5, -0.85}}}, {{"frames", 1}}, {{"tap", "ready"}}, {{"frames", 2}},
                                       {{"command", "playMission"}}})
                        : startSteps();
    for (const json& step : json::array({{{"frames", 2}},
                                         {{"dump", "GameData"}},
                                         {{"dump", "CubePickUp"}},
                                         {{"dump", "Time"}},
                                         {{"pilot", pilotSeconds}},
                                         {{"dump", "GameData"}},
                                         {{"dump", "CubePickUp"}},
                                         {{"dump", "Time"}},
                                         {{"command", "pauseButton"}},
                                         {{"frames", 1}},
                                         {{"command", "quitMission"}},
                                         {{"frames", 1}},
                                         {{"dump", "GameData"}}}))
        script.push_back(step);
    std::vector<std::string> args = startArgs(id, row.dt, row.seed);
    args.insert(args.end(), {"--script", dir.write("pilot.json", script.dump()).string()});
    const GameRun run = runGame(args, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<json> data, blimps;
    std::vector<double> times;
    for (const json& line : run.jsonLines()) {
        const std::string what = line.value("what", "");
        if (what == "GameData") data.push_back(line["items"][0]["fields"]);
        if (what == "CubePickUp") blimps.push_back(line);
        if (what == "Time") times.push_back(line["time"].get<double>());
    }
    ASSERT_EQ(data.size(), 3u) << run.out << run.err;
    ASSERT_EQ(blimps.size(), 2u);
    ASSERT_EQ(times.size(), 2u);
    const int paid = data[1]["currency"].get<int>() - data[0]["currency"].get<int>();
    const auto taken = static_cast<int>(blimpsIn(blimps[0]) - blimpsIn(blimps[1]));
    const double flown = times[1] - times[0];
    if (stunt) {
        const double dt = std::stod(row.dt);
        // A payment on the first frame the timer has reached a second, which then starts again.
        const int seconds = static_cast<int>(std::floor(flown / (1.0 + dt)));
        EXPECT_EQ(paid % 10, 0);
        EXPECT_GE(paid - 10 * taken, 10 * (seconds - 1)) << "flown " << flown << " s";
        EXPECT_LE(paid - 10 * taken, 10 * (seconds + 1)) << "flown " << flown << " s";
    } else {
        EXPECT_GE(taken, 1) << "no blimp on the way\n" << run.err;
        const int job = paid - taken * m.value("rewardStar1", 100);
        EXPECT_GE(job, 1100) << "the job was not paid in " << flown << " game seconds\n" << run.err;
        EXPECT_LE(job, 3299);
        for (const char* star : {"star2", "star3"}) EXPECT_EQ(data[1][star][i], data[0][star][i]) << star;
        EXPECT_EQ(data[1]["star1"][i], data[0]["star1"][i]) << "no star while flying";
        // The flight timer counts from the start of the flight, a few frames before the first dump.
        const int stored = -data[2]["star1"][i].get<int>();
        EXPECT_GE(stored, static_cast<int>(flown) - 1);
        EXPECT_LE(stored, static_cast<int>(flown) + 1);
    }
    std::cout << "mission " << id << " (" << m["missionName"].get<std::string>() << ") at --dt " << row.dt
              << ", seed " << row.seed << ": " << taken << " blimps, " << paid << " coins in "
              << static_cast<int>(flown) << " game seconds\n";
}

// The pilot completes the row's mission on the first try, with its stars and coins.
void completesOnTheFirstTry(const Row& row) {
    const json m = campaign().at(row.index);
    if (m["type"] == "FreeMission") return freeMissionFlown(row, m);
    const int id = m["missionID"].get<int>();
    const auto i = static_cast<std::size_t>(id);
    TempDir dir;
    const PilotRun p = flyMission(startArgs(id, row.dt, row.seed), dir);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
    ASSERT_TRUE(p.before.is_object() && p.after.is_object()) << p.run.out << p.run.err;
    ASSERT_EQ(p.before["star1"][i], 0);
    ASSERT_EQ(p.after["star1"][i], 1)
        << "mission " << id << " not completed in " << p.seconds << " game seconds\n"
        << p.run.err;
    EXPECT_EQ(p.after["star2"][i], 1) << "no retry";
    const bool gem = p.after["star3"][i] == 1;
    const int coins =
        m.value("rewardStar1", 100) + m.value("rewardStar2", 100) + (gem ? m.value("rewardStar3", 100) : 0);
    EXPECT_EQ(p.after["currency"].get<int>() - p.before["currency"].get<int>(), coins);
    EXPECT_EQ(p.after["special"][i].get<bool>(), m.value("isSpecial", false));
    // The pilot's measure, for the record.
    ::testing::Test::RecordProperty("gameSeconds", std::to_string(p.seconds));
    ::testing::Test::RecordProperty("wallSeconds", std::to_string(p.wallSeconds));
    ::testing::Test::RecordProperty("gem", gem ? "collected" : "not collected");
    std::cout << "mission " << id << " (" << m["missionName"].get<std::string>() << ") at --dt " << row.dt
              << ", seed " << row.seed << ": completed in " << static_cast<int>(p.seconds) << " game seconds ("
              << static_cast<int>(p.wallSeconds) << " s wall), gem " << (gem ? "collected" : "not collected")
              << '\n';
}

class CampaignFlown : public ::testing::TestWithParam<Row> {};

TEST_P(CampaignFlown, ThePilotCompletesItOnTheFirstTry) {
    completesOnTheFirstTry(GetParam());
}

class CampaignGlide : public ::testing::TestWithParam<Row> {};

// A touchdown with a failed engine is one at any frame step.
TEST_P(CampaignGlide, ThePilotCompletesItOnTheFirstTry) {
    completesOnTheFirstTry(GetParam());
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    const json m = campaign().at(info.param.index);
    std::string name = "Mission" + std::to_string(m["missionID"].get<int>()) + "_";
    for (char c : m.value("missionName", ""))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "_" + info.param.stepName;
}

INSTANTIATE_TEST_SUITE_P(EveryMission, CampaignFlown, ::testing::ValuesIn(rows()), rowName);
INSTANTIATE_TEST_SUITE_P(EngineFailures, CampaignGlide, ::testing::ValuesIn(glideRows()), rowName);

// A mission of a kind the pilot does not fly stops the run with exit code 2, naming the mission and
// its kind: such a mission fails its row of the table instead of passing unflown.
TEST(CampaignPilot, AMissionItCannotFlyIsNamed) {
    TempDir dir;
    const std::filesystem::path content = dir.path() / "content";
    copyContent(content);
    json missions = readContent("missions.json");
    missions["missions"].push_back({{"name", "Sightseeing"},
                                    {"components",
                                     {{{"type", "MissionObject"},
                                       {"missionID", 77},
                                       {"missionName", "Sightseeing"},
                                       {"LandingAreaID", "intl"}}}}});
    std::ofstream(content / "missions.json") << missions.dump(1);
    ::setenv("AEROLUMO_CONTENT_DIR", content.c_str(), 1);
    const PilotRun p = flyMission(startArgs(77), dir);
    ::unsetenv("AEROLUMO_CONTENT_DIR");
    EXPECT_EQ(p.run.exitCode, 2);
    for (const char* named : {"pilot", "cannot fly mission 77", "Sightseeing", "MissionObject"})
        EXPECT_NE(p.run.err.find(named), std::string::npos) << "expected " << named << " in: " << p.run.err;
}

// --- The content the pilot relies on.

class CampaignContent : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

// Every checkpoint stands at least 150 above the ground below it and every gem at least 50: none is
// buried in a hillside.
TEST_F(CampaignContent, CheckpointsAndGemsClearTheTerrain) {
    content::FlightScene scene = content::FlightScene::build();
    ASSERT_TRUE(scene.terrain);
    auto clearance = [&](const Vec3& p) { return p.y - std::max(scene.terrain->heightAt(p.x, p.z), 0.0f); };
    for (MissionObject* m : scene.missions.missions) {
        if (m->gemLocation) {
            EXPECT_GE(clearance(m->gemLocation->position()), 50.0f) << m->missionName << ": gem";
        }
        auto* landing = dynamic_cast<LandingMission*>(m);
        if (!landing) continue;
        for (const auto& cp : landing->checkpoints) {
            ASSERT_TRUE(cp) << m->missionName;
            EXPECT_GE(clearance(cp->transform().position()), 150.0f)
                << m->missionName << ": " << cp->gameObject().name;
        }
    }
}

// The recommended aircraft belongs to the set the mission allows, and where the mission lands on the
// water aerodrome it floats.
TEST_F(CampaignContent, TheRecommendedAircraftFitsTheMission) {
    const std::vector<std::string> sets = {
        "All",    "Dogfight", "Water",     "CropDuster",    "PassengerSmall", "PassengerLarge",
        "Racing", "Cargo",    "Formation", "MilitaryCargo", "Custom",         "jet"};
    const json aircraft = readContent("aircraft.json")["aircraft"];
    auto find = [&](const std::string& item) {
        for (const json& a : aircraft)
            if (a["itemID"] == item) return a;
        return json();
    };
    for (const json& m : campaign()) {
        const std::string name = m["missionName"];
        const json plane = find(m.value("recommended", ""));
        ASSERT_TRUE(plane.is_object()) << name;
        const std::string set = sets.at(static_cast<std::size_t>(m.value("ValidAircrafts", 0)));
        const auto& itsSets = plane["sets"];
        if (set != "All") {
            EXPECT_NE(std::find(itsSets.begin(), itsSets.end(), set), itsSets.end())
                << name << " allows " << set;
        }
        json stops = m.value("destinationID", json());
        if (!stops.is_array()) stops = json::array({stops});
        for (const json& stop : stops) {
            if (stop == "lagoon") {
                EXPECT_TRUE(plane["Aircraft"].value("landOnWater", false)) << name;
            }
        }
    }
}

}  // namespace
}  // namespace aero::testing
