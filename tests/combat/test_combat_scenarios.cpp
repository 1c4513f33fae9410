// The fight played through the command line: the weapons in --list-content (every weapon set
// offered, each with its kind and price), a broken weapons file named, and a human-like script
// that holds the trigger while enemy fighters come at it head-on: they are locked, hit, explode
// into flying debris and the destroy mission is completed.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

TEST(CombatCli, ListContentNamesEveryWeaponWithItsKindSetsAndPrice) {
    TempDir dir;
    GameRun r = runGame({"--list-content"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json list = json::parse(r.out);
    std::set<std::string> sets, kinds;
    for (const json& w : list.at("weapons")) {
        EXPECT_FALSE(w.at("itemID").get<std::string>().empty());
        EXPECT_GE(w.at("price").get<int>(), 0);
        kinds.insert(w.at("kind").get<std::string>());
        for (const json& s : w.at("sets")) sets.insert(s.get<std::string>());
    }
    EXPECT_EQ(sets,
              (std::set<std::string>{"Bomb", "DogFight", "Water", "Flares", "Fish", "Supply", "Homing"}));
    EXPECT_EQ(kinds, (std::set<std::string>{"MachineGun", "DistanceBasedWeapon"}));
    std::set<int> combat;
    for (const json& m : list.at("missions"))
        if (const int id = m.at("missionID").get<int>(); id >= 20 && id <= 27)  // the combat block
            combat.insert(m.at("gameMode").get<int>());
    EXPECT_EQ(combat, (std::set<int>{3, 5, 7}));  // destroy, follow (escort), survive
}

TEST(CombatCli, ABrokenWeaponsFileIsNamed) {
    TempDir dir;
    copyContent(dir.path());
    json weapons = readContent("weapons.json");
    weapons["weapons"][0]["sets"] = json::array({"Cannons"});
    dir.write("weapons.json", weapons.dump());
    ::setenv("AEROLUMO_CONTENT_DIR", dir.path().c_str(), 1);
    GameRun r = runGame({"--list-content"}, dir);
    ::unsetenv("AEROLUMO_CONTENT_DIR");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("weapons.json: weapon \"gun1\": \"sets\": no weapon set \"Cannons\""),
              std::string::npos)
        << r.err;
}

TEST(CombatScenario, HoldingTheTriggerOnFightersAheadShootsThemDownIntoDebris) {
    TempDir dir;
    const std::string script = R"([
        {"wait": 0.5}, {"down": "fire weapon 1"}, {"wait": 4},
        {"dump": "FireTarget"}, {"wait": 2}, {"dump": "MachineGun"},
        {"wait": 2}, {"dump": "FireTarget"}, {"dump": "MeshShatter"},
        {"wait": 8}, {"dump": "FireTarget"}, {"dump": "DestroyMission"}, {"dump": "GameData"}])";
    GameRun r = runGame({"--headless", "--seed", "1", "--mission", "22", "--script",
                         dir.write("fight.json", script).string()},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The fighters come into the lock and the gun is firing at them.
    EXPECT_EQ(r.dump("FireTarget", 0).size(), 3u);
    bool locking = false;
    for (const json& gun : r.dump("MachineGun", 0))
        if (gun["fields"]["isPlayer"].get<bool>()) locking = !gun["fields"]["validTargets"].empty();
    EXPECT_TRUE(locking);
    // Some are down, their models breaking into fragments.
    EXPECT_LT(r.dump("FireTarget", 1).size(), 3u);
    EXPECT_FALSE(r.dump("MeshShatter", 0).empty());
    // All are down: the mission is completed.
    EXPECT_TRUE(r.dump("FireTarget", 2).empty());
    const json mission = r.dump("DestroyMission", 0);
    ASSERT_EQ(mission.size(), 1u);
    EXPECT_TRUE(mission[0]["fields"]["targetUIDs"].empty());
    EXPECT_EQ(r.dump("GameData", 0)[0]["fields"]["star1"][22], 1);
}

// Ground attacks flown by a human-like script: the trigger held diving on the hangars below, and the
// action button pressed again and again while the water bomber passes over a fire.
struct AttackCase {
    std::string name;
    std::string mission;
    json script;
    std::string destroyed;  // a target of the mission that is gone by the end
    std::string effect;     // a class whose live component shows what happened
    std::string effectAt;   // part of that component's path
};

class GroundAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(GroundAttack, PutsOutOrBlowsUpATargetAhead) {
    const AttackCase& c = GetParam();
    TempDir dir;
    json script = c.script;
    script.push_back({{"dump", "FireTarget"}});
    script.push_back({{"dump", c.effect}});
    GameRun r = runGame({"--headless", "--seed", "1", "--mission", c.mission, "--script",
                         dir.write("attack.json", script.dump()).string()},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> standing;
    for (const json& t : r.dump("FireTarget", 0)) standing.insert(t["path"].get<std::string>());
    EXPECT_FALSE(standing.empty());  // the others still stand
    for (const std::string& path : standing) EXPECT_EQ(path.find(c.destroyed), std::string::npos) << path;
    bool shown = false;
    for (const json& e : r.dump(c.effect, 0))
        shown |= e["path"].get<std::string>().find(c.effectAt) != std::string::npos &&
                 e["active"].get<bool>() && e["fields"].value("emission", true);  // a spray still falling
    EXPECT_TRUE(shown) << c.effect << " at " << c.effectAt;
}

json waterPasses() {
    json s = json::array({{{"throttle", 1}}, {{"wait", 7}}});
    for (int i = 0; i < 10; ++i) {
        s.push_back({{"up", "fire weapon 1"}});
        s.push_back({{"down", "fire weapon 1"}});
        s.push_back({{"wait", 0.4}});
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, GroundAttack,
    ::testing::Values(
        AttackCase{"hangar_raid_gun", "20",
                   // From the air start high above the field: nose fully down at the hangars, trigger held.
                   json::array({{{"throttle", 1}},
                                {{"wait", 0.3}},
                                {{"tilt", {0, -0.2, -0.83}}},
                                {{"down", "fire weapon 1"}},
                                {{"wait", 5.5}}}),
                   "Hangar1", "MeshShatter", "Debris"},
        AttackCase{"forest_fire_water", "23", waterPasses(), "Fire1", "ParticleSystem", "WaterTank/Water"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace aero::testing
