// The fights can be lost: in every combat mission, a player who flies straight and level at full
// power and never fires is worn down by enemy fire and shot down within the mission's time (the
// countdown of a survive mission that has only that; else four minutes: a player who never wins
// must not outlast that). Each mission is flown at the game's own step and at 1/30, each with a
// seed of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

struct CarelessCase {
    std::string name;
    int mission;
    std::string dt;  // as the command line takes it
    int seed;
};

void PrintTo(const CarelessCase& c, std::ostream* o) {
    *o << "mission " << c.mission << ", --dt " << c.dt << ", seed " << c.seed;
}

// The mission's component in content/missions.json.
json missionOf(int id) {
    const json file = readContent("missions.json");
    for (const json& m : file["missions"])
        if (m["components"][0].value("missionID", -1) == id) return m["components"][0];
    return json();
}

// The player's aircraft among the dumped items (the sky-diver is an Aircraft too); null without it.
const json* playerAircraft(const json& items) {
    for (const json& a : items)
        if (a["fields"].contains("armorMax") && !a["fields"].value("skyDiver", false)) return &a;
    return nullptr;
}

constexpr float kDumpEvery = 2.0f;        // game seconds between the armour readings
constexpr float kLongestFight = 240.0f;  // the time allowed where no countdown sets one

class CarelessPilot : public ::testing::TestWithParam<CarelessCase> {};

TEST_P(CarelessPilot, IsShotDownBeforeTheMissionsTimeIsUp) {
    const CarelessCase& c = GetParam();
    const json m = missionOf(c.mission);
    ASSERT_TRUE(m.is_object()) << c.mission;
    // A survive mission without checkpoints lasts its countdown; a flight of checkpoints first takes longer.
    const bool countdownOnly = m.contains("surviveDuration") && m.value("checkpoints", json::array()).empty();
    const float seconds = countdownOnly ? m["surviveDuration"].get<float>() : kLongestFight;
    const float dt = std::stof(c.dt);
    const int perDump = static_cast<int>(std::lround(kDumpEvery / dt));
    const int dumps = static_cast<int>(std::floor(seconds / kDumpEvery));
    json script = json::array({{{"throttle", 1.0}}});
    for (int i = 0; i < dumps; ++i) {
        script.push_back({{"frames", perDump}});
        script.push_back({{"dump", "Aircraft"}});
    }
    TempDir dir;
    const GameRun r = runGame({"--headless", "--seed", std::to_string(c.seed), "--dt", c.dt, "--mission",
                               std::to_string(c.mission), "--script", dir.write("s.json", script.dump()).string()},
                              dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> readings = r.dumps("Aircraft");
    ASSERT_EQ(readings.size(), static_cast<std::size_t>(dumps)) << r.out;

    // The armour while the aircraft still flew, reading by reading, and when it went down.
    float lastArmour = -1.0f, armourMax = 0.0f;
    int downAt = -1;
    for (std::size_t i = 0; i < readings.size() && downAt < 0; ++i) {
        const json* a = playerAircraft(readings[i]);
        ASSERT_NE(a, nullptr) << r.out;
        if (!(*a)["active"].get<bool>()) {
            downAt = static_cast<int>(i);
            break;
        }
        lastArmour = (*a)["fields"]["armor"].get<float>();
        armourMax = (*a)["fields"]["armorMax"].get<float>();
    }
    ASSERT_GE(downAt, 0) << m["missionName"] << ": still flying after " << seconds << " s of straight flight";
    ASSERT_GT(downAt, 0) << m["missionName"] << ": down before the first reading";
    // Worn down by the enemy's shots, not ended by one blow against the ground or an airframe.
    EXPECT_LE(lastArmour, armourMax * 0.5f)
        << m["missionName"] << ": " << lastArmour << " of " << armourMax << " armour left " << kDumpEvery
        << " s before the aircraft went down";
    std::cout << m["missionName"].get<std::string>() << " at --dt " << c.dt << ": shot down within "
              << (downAt + 1) * kDumpEvery << " s\n";
}

// Every combat mission, at 1/60 and at 1/30, each row with its own seed.
std::vector<CarelessCase> rows() {
    const std::pair<int, const char*> missions[] = {{20, "HangarRaid"}, {21, "RadarStrike"},
                                                    {22, "Dogfight"},   {23, "ForestFires"},
                                                    {24, "Ambush"},     {25, "FollowTheLeader"},
                                                    {26, "CoastalGauntlet"}, {27, "ArmourColumn"}};
    std::vector<CarelessCase> r;
    for (const auto& [id, name] : missions) {
        r.push_back({std::string(name) + "At60", id, "0.0166666667", 100 + id});
        r.push_back({std::string(name) + "At30", id, "0.0333333333", 200 + id});
    }
    return r;
}

INSTANTIATE_TEST_SUITE_P(CombatMissions, CarelessPilot, ::testing::ValuesIn(rows()), test::ByName{});

}  // namespace
}  // namespace aero::testing
