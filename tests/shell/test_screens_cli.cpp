// The screens from the command line: a window run without arguments opens the main menu,
// `--mission ID --briefing` stops at the briefing until a script starts the flight, the screens
// dump follows the road, and a broken release file is named.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"
#include "support/VirtualDisplay.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// A copy of the content folder whose development world flies the development missions, with
// `edit` applied to one of its files; the game reads it while the object lives.
class DevContent {
public:
    explicit DevContent(const std::string& file = "", const std::function<void(json&)>& edit = {}) {
        copyContent(dir.path(), true);
        if (edit) {
            json j = read(file);
            edit(j);
            dir.write(file, j.dump(1));
        }
        ::setenv("AEROLUMO_CONTENT_DIR", dir.path().c_str(), 1);
    }
    ~DevContent() { ::unsetenv("AEROLUMO_CONTENT_DIR"); }
    json read(const std::string& name) const {
        std::ifstream in(dir.path() / name);
        return json::parse(in);
    }
    TempDir dir;
};

std::vector<json> screensOf(const GameRun& r) {
    std::vector<json> out;
    for (const json& items : r.dumps("screens")) out.push_back(items[0]["fields"]);
    return out;
}

std::vector<std::string> openIn(const json& fields) {
    std::vector<std::string> names;
    for (const auto& [k, v] : fields.items())
        if (v.get<bool>()) names.push_back(k);
    return names;
}

TEST(ScreensCli, BriefingFlagStopsAtTheBriefingUntilTheScriptStarts) {
    DevContent content;
    auto script = content.dir.write("s.json", R"([{"frames": 3}, {"dump": "screens"}, {"tap": "playMission"},
        {"frames": 3}, {"dump": "screens"}, {"command": "pauseButton"}, {"dump": "screens"}])");
    GameRun r = runGame({"--headless", "--world", "devworld.json", "--mission", "0", "--briefing", "--script",
                         script.string()},
                        content.dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> s = screensOf(r);
    ASSERT_EQ(s.size(), 3u) << r.out;
    EXPECT_EQ(openIn(s[0]), std::vector<std::string>{"briefing"});
    EXPECT_EQ(openIn(s[1]), std::vector<std::string>{"hud"});
    EXPECT_EQ(openIn(s[2]), std::vector<std::string>{"pauseMenu"});
    // Every screen is named in the dump, open or not.
    EXPECT_EQ(s[0].size(), 10u);

    // Without --briefing the flight begins at once.
    GameRun flying =
        runGame({"--headless", "--world", "devworld.json", "--mission", "0", "--script",
                 content.dir.write("t.json", R"([{"frames": 2}, {"dump": "screens"}])").string()},
                content.dir);
    ASSERT_EQ(flying.exitCode, 0) << flying.err;
    EXPECT_EQ(openIn(screensOf(flying).at(0)), std::vector<std::string>{"hud"});
}

// A headless run walked with the back key: each press opens the screen one back, as the screens
// dump shows after it, and YES on the main menu's quit question ends the run at once and cleanly.
TEST(ScreensCli, TheBackKeyWalksOneScreenBackAndTheQuitQuestionEndsTheRun) {
    DevContent content;
    const std::string back = R"({"back": true}, {"frames": 2}, {"dump": "screens"})";
    auto script = content.dir.write("walk.json", "[" + std::string(R"({"frames": 3}, )") + back + ", " + back +
                                                     R"(, {"tap": "hangarButton"}, {"frames": 3}, )" + back +
                                                     R"(, {"tap": "initSettings"}, {"frames": 3}, )" + back +
                                                     R"(, {"tap": "missionButton"}, {"frames": 3}, )" + back +
                                                     ", " + back + ", " + back +
                                                     R"(, {"tap": "quitGame"}, {"frames": 5}, {"dump": "screens"}])");
    GameRun r = runGame({"--headless", "--world", "devworld.json", "--script", script.string()}, content.dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> s = screensOf(r);
    // From the main menu: the quit question and back; the hangar, the settings, the first run's
    // briefing (its mission menu, then the main menu), and the question again, answered YES.
    const std::vector<std::string> road = {"quit",     "mainMenu",    "mainMenu", "mainMenu",
                                           "missionMenu", "mainMenu", "quit"};
    ASSERT_EQ(s.size(), road.size()) << "the run goes on after YES: " << r.out;
    for (std::size_t i = 0; i < road.size(); ++i)
        EXPECT_EQ(openIn(s[i]), std::vector<std::string>{road[i]}) << "after back " << i + 1;
}

TEST(ScreensCli, BriefingNeedsAMission) {
    TempDir dir;
    GameRun r = runGame({"--headless", "--briefing", "--frames", "1"}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--briefing"), std::string::npos) << r.err;
}

// The main menu, then the first run's tap on MISSIONS opens the first mission's briefing.
void expectTheMenuRoad(const GameRun& r) {
    const std::vector<json> s = screensOf(r);
    ASSERT_EQ(s.size(), 2u) << r.out << r.err;
    EXPECT_EQ(openIn(s[0]), std::vector<std::string>{"mainMenu"});
    EXPECT_EQ(openIn(s[1]), std::vector<std::string>{"briefing"});
}
constexpr const char* kMenuRoad =
    R"([{"frames": 3}, {"dump": "screens"}, {"tap": "missionButton"}, {"frames": 3}, {"dump": "screens"}])";

TEST(ScreensCli, AWindowRunWithoutArgumentsOpensTheMainMenu) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    DevContent content;
    auto script = content.dir.write("s.json", kMenuRoad);
    expectTheMenuRoad(runGameInWindow(
        {"--world", "devworld.json", "--size", "1280x720", "--script", script.string()}, content.dir));
}

// Headless is the same game: it boots to the main menu too, and a script reaches the menus.
TEST(ScreensCli, AHeadlessRunWithoutArgumentsOpensTheMainMenuToo) {
    DevContent content;
    auto script = content.dir.write("s.json", kMenuRoad);
    expectTheMenuRoad(runGame({"--headless", "--world", "devworld.json", "--script", script.string()}, content.dir));
}

TEST(ScreensCli, ABrokenReleaseFileIsNamed) {
    struct Case {
        std::function<void(json&)> edit;
        std::string mentions;
    };
    const Case cases[] = {
        {[](json& j) { j["Main"]["supportAddress"] = "nobody"; }, "supportAddress"},
        {[](json& j) { j["Main"]["policyPage"] = "file:///etc/passwd"; }, "policyPage"},
        {[](json& j) { j["Main"]["colour"] = 3; }, "colour"},
    };
    for (const Case& c : cases) {
        DevContent content("release.json", c.edit);
        GameRun r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane1", "--frames", "1"},
                            content.dir);
        EXPECT_EQ(r.exitCode, 2) << c.mentions;
        EXPECT_NE(r.err.find("release.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace aero::testing
