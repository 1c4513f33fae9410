// The first page of the mission menu and every race, flown by the keyboard pilot: arrow keys
// pressed and released through the window's own tilt rule, reactions a quarter of a second late,
// steering by what the HUD shows. Each mission at the game's own frame step and at 1/30, each with a seed of
// its own, started as a player at a desktop starts it (the device at rest, the briefing's start
// button); the pilot must complete it on the first try. A page that a person at a keyboard cannot
// fly fails here even when the test pilot, with its analogue tilt, still gets through. The
// optimised build runs this table (rows named KeyboardCampaign), beside the campaign table. The
// formation missions have rows of their own: the slot's box and its hold are within a keyboard's reach.
// Beside the table: the HUD cue the pilot steers by, as a pure function.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "KeyboardPilot.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// The mission ids of the mission menu's first page, in its order: the missions that end (the free
// flight, which goes on until the player leaves it, is flown by the campaign table's test pilot).
std::vector<int> firstPage() {
    static const std::vector<int> ids = [] {
        std::set<int> open;
        const json missions = readContent("missions.json");
        for (const json& m : missions["missions"])
            if (m["components"][0]["type"] == "FreeMission") open.insert(m["components"][0]["missionID"].get<int>());
        std::vector<int> r;
        const json pages = readContent("missionpages.json");
        for (const json& m : pages["pages"][0]["missions"])
            if (!open.count(m["id"].get<int>())) r.push_back(m["id"].get<int>());
        return r;
    }();
    return ids;
}

struct Row {
    int mission;
    std::string dt;
    std::string stepName;
    int seed;
};

void PrintTo(const Row& r, std::ostream* o) {
    *o << "mission " << r.mission << ", --dt " << r.dt << ", seed " << r.seed;
}

// The races, beside the first page: a person at the keys must be able to beat their racers.
std::vector<int> races() {
    static const std::vector<int> ids = [] {
        std::vector<int> r;
        const json file = readContent("missions.json");
        for (const json& m : file["missions"])
            if (m["components"][0]["type"] == "RaceMission") r.push_back(m["components"][0]["missionID"].get<int>());
        return r;
    }();
    return ids;
}

std::vector<Row> rows() {
    std::vector<Row> r;
    std::vector<int> ids = firstPage();
    for (int id : races())
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    for (int id : ids) {
        r.push_back({id, "0.0166666667", "At60", 4000 + id});
        r.push_back({id, "0.0333333333", "At30", 5000 + id});
    }
    return r;
}

// The formation missions of the campaign, in file order, each at 1/60 and 1/30.
std::vector<Row> formationRows() {
    std::vector<Row> r;
    const json file = readContent("missions.json");
    for (const json& m : file["missions"]) {
        const json& c = m["components"][0];
        if (c.value("type", "") != "FormationFlyingMission") continue;
        const int id = c["missionID"].get<int>();
        r.push_back({id, "0.0166666667", "At60", 6000 + id});
        r.push_back({id, "0.0333333333", "At30", 7000 + id});
    }
    return r;
}

// Game seconds the pilot may take; the longest mission of the page needs some 400.
constexpr int kPilotSeconds = 1200;

class KeyboardCampaign : public ::testing::TestWithParam<Row> {};

// The road of the game after the hangar stops at the briefing; the player, at rest, presses start.
TEST_P(KeyboardCampaign, AKeyboardPilotCompletesItOnTheFirstTry) {
    const Row& row = GetParam();
    const auto i = static_cast<std::size_t>(row.mission);
    TempDir dir;
    const json script = json::array({{{"frames", 1}},
                                      {{"command", "playMission"}},
                                      {{"dump", "GameData"}},
                                      {{"keyboardPilot", kPilotSeconds}},
                                      {{"dump", "GameData"}},
                                      {{"dump", "Time"}}});
    const GameRun run = runGame({"--headless", "--seed", std::to_string(row.seed), "--dt", row.dt, "--mission",
                                 std::to_string(row.mission), "--briefing", "--script",
                                 dir.write("keys.json", script.dump()).string()},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json before, after;
    double seconds = 0.0;
    for (const json& line : run.jsonLines()) {
        const std::string what = line.value("what", "");
        if (what == "GameData") (before.is_null() ? before : after) = line["items"][0]["fields"];
        if (what == "Time") seconds = line["time"].get<double>();
    }
    ASSERT_TRUE(before.is_object() && after.is_object()) << run.out << run.err;
    ASSERT_EQ(before["star1"][i], 0);
    EXPECT_EQ(after["star1"][i], 1) << "mission " << row.mission << " not completed in " << seconds
                                    << " game seconds\n"
                                    << run.err;
    EXPECT_EQ(after["star2"][i], 1) << "no retry";
    ::testing::Test::RecordProperty("gameSeconds", std::to_string(seconds));
    std::cout << "mission " << row.mission << " at --dt " << row.dt << ": the keyboard pilot took "
              << static_cast<int>(seconds) << " game seconds\n";
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return "Mission" + std::to_string(info.param.mission) + "_" + info.param.stepName;
}

INSTANTIATE_TEST_SUITE_P(FirstPageAndRaces, KeyboardCampaign, ::testing::ValuesIn(rows()), rowName);
INSTANTIATE_TEST_SUITE_P(Formations, KeyboardCampaign, ::testing::ValuesIn(formationRows()), rowName);

// --- The HUD cue, alone: a camera at the origin looking along +z over a 1280 x 720 screen.

class HudCueTest : public aero::test::EngineFixture {
protected:
    void SetUp() override {
        aero::test::EngineFixture::SetUp();
        cam = make("Camera")->AddComponent<Camera>();
        cam->fieldOfView = 60.0f;
    }
    app::HudCue cue(const Vec3& target, const Vec3* runway = nullptr, float heading = 0.0f) {
        return app::hudCue(*cam, screen, Vec3(0.0f, -5.0f, -20.0f), heading, target, runway);
    }
    Camera* cam = nullptr;
    const glm::vec2 screen{1280.0f, 720.0f};
};

TEST_F(HudCueTest, ATargetAheadIsOnTheScreenWhereItProjects) {
    const app::HudCue c = cue(Vec3(0.0f, 0.0f, 1000.0f));
    EXPECT_TRUE(c.onScreen);
    EXPECT_NEAR(c.screen.x, 640.0f, 0.5f);
    EXPECT_NEAR(c.screen.y, 360.0f, 0.5f);
    // Distance and height from the aircraft, not from the camera.
    EXPECT_NEAR(c.distance, glm::length(Vec3(0.0f, 5.0f, 1020.0f)), 1e-2f);
    EXPECT_FLOAT_EQ(c.above, 5.0f);
    EXPECT_FALSE(c.runway);
}

// Off the screen and behind, the marker stands on the edge in the target's direction: behind and
// a little to the right shows on the right edge, not mirrored to the left.
TEST_F(HudCueTest, ATargetOffTheScreenOrBehindShowsOnTheEdgeOnItsSide) {
    struct Case {
        const char* name;
        Vec3 target;
        bool right;  // on the right edge (else the left)
    };
    for (const Case& k : {Case{"far right ahead", Vec3(5000.0f, 0.0f, 100.0f), true},
                          Case{"far left ahead", Vec3(-5000.0f, 0.0f, 100.0f), false},
                          Case{"behind, right", Vec3(300.0f, 0.0f, -1000.0f), true},
                          Case{"behind, left", Vec3(-300.0f, 0.0f, -1000.0f), false}}) {
        const app::HudCue c = cue(k.target);
        EXPECT_FALSE(c.onScreen) << k.name;
        EXPECT_NEAR(c.screen.x, k.right ? 1280.0f : 0.0f, 0.5f) << k.name;
        EXPECT_GE(c.screen.y, 0.0f) << k.name;
        EXPECT_LE(c.screen.y, 720.0f) << k.name;
    }
}

// The runway's landing direction relative to the nose: a runway running east seen heading north is
// 90 degrees to the right; heading east, straight ahead; heading west, behind.
TEST_F(HudCueTest, TheRunwayDirectionIsGivenRelativeToTheHeading) {
    const Vec3 east(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(cue(Vec3(0.0f, 0.0f, 1000.0f), &east, 0.0f).runwayTurn, 90.0f, 1e-3f);
    EXPECT_NEAR(cue(Vec3(0.0f, 0.0f, 1000.0f), &east, 90.0f).runwayTurn, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(cue(Vec3(0.0f, 0.0f, 1000.0f), &east, 270.0f).runwayTurn), 180.0f, 1e-3f);
    EXPECT_TRUE(cue(Vec3(0.0f, 0.0f, 1000.0f), &east).runway);
}

}  // namespace
}  // namespace aero::testing
