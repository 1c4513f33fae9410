// The command line and the script runner, driven through the real binary.

#include <gtest/gtest.h>

#include "support/RunGame.h"

using aero::testing::runGame;
using aero::testing::TempDir;

// Runs without a window for a fixed number of frames, then looks for the log in the data folder
// under the test's own temporary directory.
TEST(Cli, HeadlessFramesExitsCleanly) {
    TempDir dir;
    auto r = runGame({"--headless", "--frames", "60"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "aerolumo.log"));
}

// The dump step comes after five frames of 0.02 s, so the clock reads 5 * 0.02 = 0.1. The
// tolerance allows for the rounding of the summed frame times.
TEST(Cli, TimeDumpAfterFiveFrames) {
    TempDir dir;
    auto script = dir.write("s.json", R"([{"frames": 5}, {"dump": "Time"}])");
    auto r = runGame({"--headless", "--dt", "0.02", "--script", script.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["what"], "Time");
    EXPECT_EQ(lines[0]["frame"], 5);
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.1, 1e-6);
    EXPECT_NEAR(lines[0]["items"][0]["fields"]["fixedDeltaTime"].get<double>(), 0.02, 1e-9);
}

TEST(Cli, WaitRunsGameSeconds) {
    TempDir dir;
    auto script = dir.write("s.json", R"([{"wait": 1.5}, {"dump": "Time"}, {"frames": 0}, {"wait": 0.5}, {"dump": "Time"}])");
    auto r = runGame({"--headless", "--dt", "0.02", "--script", script.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 75);
    EXPECT_EQ(lines[1]["frame"], 100);
}

// Every bad input stops with exit code 2 and a message that says where it is wrong.
TEST(Cli, BadInputIsNamed) {
    struct Case {
        const char* script;  // null: no script, `extra` carries the fault
        std::vector<std::string> extra;
        const char* expected;
    };
    const Case cases[] = {
        {"[{\"frames\": 5}, {\"wait\": \"soon\"}]", {}, "step 2: \"wait\" must be a number"},
        {"[{\"frames\": 5}, {\"fly\": 3}]", {}, "step 2: unknown step \"fly\""},
        {"[{\"frames\": -1}]", {}, "step 1: \"frames\" must be a whole number"},
        {"[{\"tilt\": [0, 1]}]", {}, "step 1: \"tilt\" must be a list of three numbers"},
        {"[{\"throttle\": 1.5}]", {}, "step 1: \"throttle\" must be a number from 0 to 1"},
        {"[{\"dump\": \"NoSuchClass\"}]", {}, "step 1: \"dump\": nothing named \"NoSuchClass\""},
        {"[{\"frames\": 1, \"wait\": 2}]", {}, "step 1: expected an object with one of the keys"},
        {"[{\"frames\": 1},", {}, "not valid JSON"},
        {"{\"frames\": 1}", {}, "a script is a JSON array of steps"},
        {"[{\"frames\": 2}, {\"throttle\": 0.5}]", {}, "step 2: the HUD throttle slider is not shown"},
        {"[{\"pilot\": \"long\"}]", {}, "step 1: \"pilot\" must be a number of game seconds"},
        {"[{\"frames\": 2}, {\"pilot\": 10}]", {}, "step 2: \"pilot\": no mission has started"},
        {nullptr, {"--bogus"}, "--bogus"},
        {nullptr, {"--dt", "0"}, "--dt"},
        {nullptr, {"--size", "big"}, "--size"},
        {nullptr, {"--msaa", "3"}, "--msaa"},
        {nullptr, {"--gl", "vulkan"}, "--gl"},
        {nullptr, {"--script", "/nonexistent/script.json"}, "/nonexistent/script.json"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless"};
        if (c.script) {
            auto file = dir.write("bad.json", c.script);
            args.push_back("--script");
            args.push_back(file.string());
        }
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 2) << (c.script ? c.script : c.extra[0]);
        EXPECT_NE(r.err.find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\" in: " << r.err;
        if (c.script) {
            EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
        }
    }
}

TEST(Cli, HelpListsTheOptions) {
    TempDir dir;
    auto r = runGame({"--help"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--seed", "--dt", "--frames", "--data-dir", "--script",
                            "--screenshot", "--size", "--msaa", "--gl", "--list-content"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}
