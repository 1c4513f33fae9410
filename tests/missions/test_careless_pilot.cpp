// The fights can be lost: in every mission with armed enemies, a player who flies straight and
// level at full power and never fires is hit within the mission's time (the countdown of a
// survive mission that has only that, else a minute and a half), and the dogfight's bandits shoot such a player down.
// Flown at the game's own step and at one more.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

struct CarelessCase {
    std::string name;
    int mission;
    float dt;
    bool shotDown;  // not only hit but destroyed
};

// The mission's component in content/missions.json.
json missionOf(int id) {
    const json file = readContent("missions.json");
    for (const json& m : file["missions"])
        if (m["components"][0].value("missionID", -1) == id) return m["components"][0];
    return json();
}

class CarelessPilot : public ::testing::TestWithParam<CarelessCase> {};

TEST_P(CarelessPilot, IsHitBeforeTheMissionsTimeIsUp) {
    const CarelessCase& c = GetParam();
    const json m = missionOf(c.mission);
    ASSERT_TRUE(m.is_object()) << c.mission;
    // A survive mission without checkpoints lasts its countdown; a flight of checkpoints first takes longer.
    const bool countdownOnly = m.contains("surviveDuration") && m.value("checkpoints", json::array()).empty();
    const float seconds = countdownOnly ? m["surviveDuration"].get<float>() : 90.0f;
    const int frames = static_cast<int>(std::ceil(seconds / c.dt));
    TempDir dir;
    const json script = json::array({{{"throttle", 1.0}}, {{"frames", frames}}, {{"dump", "Aircraft"}}});
    const GameRun r = runGame({"--headless", "--seed", "1", "--dt", std::to_string(c.dt), "--mission",
                               std::to_string(c.mission), "--script", dir.write("s.json", script.dump()).string()},
                              dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json items = r.lastDump("Aircraft");
    ASSERT_TRUE(items.is_array()) << r.out;
    bool flying = false;
    for (const json& a : items) {
        if (!a["active"].get<bool>() || !a["fields"].contains("armorMax")) continue;
        flying = true;
        EXPECT_LT(a["fields"]["armor"].get<float>(), a["fields"]["armorMax"].get<float>())
            << m["missionName"] << ": untouched after " << seconds << " s of straight flight";
    }
    if (c.shotDown) {
        EXPECT_FALSE(flying) << m["missionName"] << ": still flying after " << seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(ArmedMissions, CarelessPilot,
                         ::testing::Values(CarelessCase{"Dogfight", 22, 1.0f / 60.0f, true},
                                           CarelessCase{"DogfightAtFifty", 22, 1.0f / 50.0f, true},
                                           CarelessCase{"Ambush", 24, 1.0f / 60.0f, false},
                                           CarelessCase{"AmbushAtFifty", 24, 1.0f / 50.0f, false},
                                           CarelessCase{"CoastalGauntlet", 26, 1.0f / 60.0f, false},
                                           CarelessCase{"CoastalGauntletAtFifty", 26, 1.0f / 50.0f, false}),
                         test::ByName{});

}  // namespace
}  // namespace aero::testing
