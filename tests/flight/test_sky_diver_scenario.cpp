// A whole jump on the island, played by a script through the game binary: take off in "plane1",
// climb to 800 above the ground, jump; the airplane flies on by itself while the diver falls,
// opens the parachute and lands; then the airplane is taken back and the tilt flies it again.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// A script whose dumps are named, so that the test finds each one's line.
class Script {
public:
    void step(json s) { steps_.push_back(std::move(s)); }
    void dump(const std::string& what, const std::string& name) {
        step({{"dump", what}});
        names_[name] = lines_++;
    }
    std::string text() const { return steps_.dump(); }
    // The component items of the named dump whose path ends with `object`.
    json item(const std::vector<json>& lines, const std::string& name, const std::string& object) const {
        const json& line = lines.at(names_.at(name));
        for (const json& it : line["items"]) {
            const std::string path = it["path"];
            if (path.size() >= object.size() &&
                path.compare(path.size() - object.size(), object.size(), object) == 0)
                return it;
        }
        ADD_FAILURE() << "no " << object << " in the dump \"" << name << "\": " << line.dump();
        return json::object();
    }

private:
    json steps_ = json::array();
    std::map<std::string, std::size_t> names_;
    std::size_t lines_ = 0;
};

TEST(SkyDiverScenario, JumpFallParachuteLandAndTakeTheAirplaneBack) {
    const json rest = {0, -0.55, -0.83}, pull = {0, -0.85, -0.83};
    Script s;
    // Take off and climb to about 800 above the ground, then level.
    s.step({{"throttle", 1}});
    s.step({{"wait", 14}});
    s.step({{"tilt", pull}});
    s.step({{"wait", 44}});
    s.step({{"tilt", rest}});
    s.step({{"wait", 2}});
    s.dump("Aircraft", "beforeJump");
    // The jump.
    s.step({{"command", "action"}});
    s.step({{"frames", 1}});
    s.dump("AutoAircraftControl", "jumped");
    s.dump("Aircraft", "jumpedAircraft");
    // Free fall for six seconds, the autopilot watched all along.
    int watched = 0;
    auto watch = [&](double seconds) {
        s.step({{"wait", seconds}});
        s.dump("AutoAircraftControl", "watch" + std::to_string(watched));
        s.dump("Aircraft", "watchAircraft" + std::to_string(watched));
        ++watched;
    };
    for (int i = 0; i < 3; ++i) watch(2);
    // The parachute, then the long sink to the ground.
    s.step({{"command", "action"}});
    s.step({{"frames", 1}});
    s.dump("SkyDiverControl", "canopy");
    for (int i = 0; i < 20; ++i) watch(5);
    // Back to the airplane; the tilt flies it.
    s.step({{"command", "action"}});
    s.step({{"frames", 1}});
    s.dump("AutoAircraftControl", "back");
    s.dump("Aircraft", "backAircraft");
    s.step({{"tilt", pull}});
    s.step({{"wait", 5}});
    s.dump("Aircraft", "flown");
    s.dump("Main", "main");

    TempDir dir;
    const auto file = dir.write("jump.json", s.text());
    auto r = runGame({"--headless", "--dt", "0.04", "--fly", "plane1", "--script", file.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> lines = r.jsonLines();

    const json plane = s.item(lines, "beforeJump", "plane1");
    ASSERT_GE(plane["fields"]["groundHeight"].get<float>(), 800.0f);
    const float jumpHeight = plane["position"][1];

    // The airplane is the autopilot's, and the diver falls beside it.
    const json autopilot = s.item(lines, "jumped", "plane1");
    EXPECT_TRUE(autopilot["enabled"].get<bool>());
    EXPECT_FALSE(s.item(lines, "jumpedAircraft", "plane1")["enabled"].get<bool>());
    EXPECT_TRUE(s.item(lines, "jumpedAircraft", "SkyDiver")["active"].get<bool>());

    bool landed = false;
    for (int i = 0; i < watched; ++i) {
        const std::string n = std::to_string(i);
        const json ap = s.item(lines, "watch" + n, "plane1");
        EXPECT_TRUE(ap["enabled"].get<bool>()) << "at watch " << i;
        EXPECT_GE(ap["fields"]["clearance"].get<float>(), 200.0f) << "at watch " << i;
        EXPECT_GE(ap["position"][1].get<float>(), jumpHeight - 1.0f) << "at watch " << i;
        const json diver = s.item(lines, "watchAircraft" + n, "SkyDiver");
        EXPECT_TRUE(diver["active"].get<bool>()) << "at watch " << i;
        landed = landed || diver["fields"]["onGround"].get<bool>();
    }
    EXPECT_TRUE(s.item(lines, "canopy", "SkyDiver")["fields"]["isParachute"].get<bool>());

    // Landed, in one piece.
    EXPECT_TRUE(landed);
    const json down = s.item(lines, "watchAircraft" + std::to_string(watched - 1), "SkyDiver");
    EXPECT_TRUE(down["fields"]["onGround"].get<bool>());
    EXPECT_EQ(down["fields"]["armor"], down["fields"]["armorMax"]);
    EXPECT_EQ(down["fields"]["speed"].get<float>(), 0.0f);

    // The airplane is the player's again and climbs on the pulled tilt.
    EXPECT_FALSE(s.item(lines, "back", "plane1")["enabled"].get<bool>());
    const json taken = s.item(lines, "backAircraft", "plane1");
    EXPECT_TRUE(taken["enabled"].get<bool>());
    EXPECT_FALSE(s.item(lines, "backAircraft", "SkyDiver")["active"].get<bool>());
    const json flown = s.item(lines, "flown", "plane1");
    EXPECT_GT(flown["position"][1].get<float>(), taken["position"][1].get<float>() + 30.0f);
    EXPECT_LT(flown["fields"]["verticalAngle"].get<float>(), 0.0f);
    EXPECT_EQ(s.item(lines, "main", "Main")["fields"]["failedReason"], "");
}

// Under the canopy the diver sinks at 12 a second, 0.24 a physics step: its first contact with
// the shore is found up to that deep in it. Wherever the opening frame puts the steps, the diver
// lands there in one piece; at the game's frame step and one more.
struct CanopyCase {
    int frames;  // free fall, in frames, between the jump and the canopy
    double frameStep;
};

class SkyDiverCanopyLanding : public ::testing::TestWithParam<CanopyCase> {};

TEST_P(SkyDiverCanopyLanding, LandsWhenTheCanopyOpenedAnyFrame) {
    const CanopyCase c = GetParam();
    Script s;
    s.step({{"wait", 1}});
    s.step({{"command", "action"}});
    s.step({{"frames", c.frames}});
    s.step({{"command", "action"}});
    s.step({{"frames", 1}});
    s.dump("SkyDiverControl", "canopy");
    s.step({{"wait", 70}});
    s.dump("Aircraft", "down");
    TempDir dir;
    const auto file = dir.write("jump.json", s.text());
    auto r = runGame({"--headless", "--seed", "1", "--dt", std::to_string(c.frameStep), "--fly", "plane1", "--air",
                      "4000,400,-5200,0", "--script", file.string()},
                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> lines = r.jsonLines();
    ASSERT_TRUE(s.item(lines, "canopy", "SkyDiver")["fields"]["isParachute"].get<bool>());
    const json down = s.item(lines, "down", "SkyDiver");
    EXPECT_TRUE(down["active"].get<bool>());
    EXPECT_TRUE(down["fields"]["onGround"].get<bool>());
    EXPECT_EQ(down["fields"]["armor"], down["fields"]["armorMax"]);
}

std::vector<CanopyCase> canopyCases() {
    std::vector<CanopyCase> cases;
    for (const double step : {1.0 / 60.0, 1.0 / 30.0})
        for (int frames = 30; frames <= 55; frames += 5) cases.push_back({frames, step});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OpeningFrames, SkyDiverCanopyLanding, ::testing::ValuesIn(canopyCases()),
                         [](const ::testing::TestParamInfo<CanopyCase>& i) {
                             return "After" + std::to_string(i.param.frames) + "FramesAt" +
                                    std::to_string(std::lround(1.0 / i.param.frameStep));
                         });

}  // namespace
}  // namespace aero::testing
