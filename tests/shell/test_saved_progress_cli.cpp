// The saved progress and the flight through the command line: progress earned and saved in one run
// is what the next run with the same data folder loads and dumps; a damaged database is moved
// aside; a flight from the command line runs through the game handler, and pauses.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Runner.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

GameRun dumpProgress(const TempDir& dir, const std::vector<std::string>& extra = {"--fly", "plane1"}) {
    const auto script = dir.write("dump.json", R"([{"frames": 1}, {"dump": "GameData"}])");
    std::vector<std::string> args = {"--headless",
                                     "--world",
                                     "devworld.json",
                                     "--script",
                                     script.string(),
                                     "--data-dir",
                                     (dir.path() / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args, dir);
}

// A first run, in this process: the game boots on the data folder, the flight earns coins and a
// star, the progress is saved, the game ends. The next run loads and dumps exactly that.
TEST(SavedProgressCli, SurvivesARestart) {
    TempDir dir;
    resetStatics();
    std::string name;
    {
        app::Options o;
        o.headless = true;
        o.world = "devworld.json";
        o.fly = "plane1";
        o.dataDir = dir.path() / "data";
        app::openDataDir(o);
        auto targets = app::bootGame(o);
        Engine::get().run(10, 1.0f / 60.0f);
        ASSERT_NE(shared::hud(), nullptr);
        shared::hud()->addCoin(1234);
        GameData::star1[3] = GameData::star2[3] = 1;
        GameData::star1[12] = -125;
        GameData::special[2] = true;
        GameData::firstTry = false;
        GameData::landingTutorialDone = true;
        GameData::RewardedVideosWatched(2);
        GameData::save();
        name = GameData::username;
        Engine::reset();
        PreferenceStore::close();
        log::closeFile();
    }
    resetStatics();

    GameRun r = dumpProgress(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json items = r.dump("GameData");
    ASSERT_EQ(items.size(), 1u) << r.out;
    EXPECT_EQ(items[0]["path"], "GameData");
    const json& f = items[0]["fields"];
    for (const char* member :
         {"currency", "star1", "star2", "star3", "special", "firstTry", "tutorial2Completed", "haveRated",
          "takeoffTutorialDone", "landingTutorialDone", "radarTutorialDone", "rescueTutorialDone",
          "destroyTutorialDone", "username", "invertPitch", "tiltSensitivity", "mouseFlying", "calibrateValue",
          "lowQuality", "RewardedVideosWatched"})
        EXPECT_TRUE(f.contains(member)) << member;
    EXPECT_EQ(f.size(), 20u);
    EXPECT_EQ(f["currency"], 1234);
    ASSERT_EQ(f["star1"].size(), 100u);
    ASSERT_EQ(f["special"].size(), 100u);
    EXPECT_EQ(f["star1"][3], 1);
    EXPECT_EQ(f["star2"][3], 1);
    EXPECT_EQ(f["star3"][3], 0);
    EXPECT_EQ(f["star1"][12], -125);
    EXPECT_EQ(f["special"][2], true);
    EXPECT_EQ(f["special"][3], false);
    EXPECT_EQ(f["firstTry"], false);
    EXPECT_EQ(f["landingTutorialDone"], true);
    EXPECT_EQ(f["tutorial2Completed"], false);  // a fresh installation loads it false
    EXPECT_EQ(f["username"], name);
    EXPECT_EQ(f["RewardedVideosWatched"], 2);
    EXPECT_EQ(f["lowQuality"], false);

    // A run that saves nothing changes nothing; a run without a flight loads the same.
    GameRun again = dumpProgress(dir);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.dump("GameData")[0]["fields"], f);
    GameRun plain = dumpProgress(dir, {});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    json noFlight = plain.dump("GameData")[0]["fields"];
    EXPECT_EQ(noFlight["currency"], 1234);
    EXPECT_EQ(noFlight["username"], name);
}

// A damaged database is moved aside with a warning that names both files, and the game goes on
// with fresh progress.
TEST(SavedProgressCli, DamagedDatabaseIsMovedAside) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data" / "prefs.db", std::ios::binary) << std::string(8192, '\x5a');
    GameRun r = dumpProgress(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json f = r.dump("GameData")[0]["fields"];
    EXPECT_EQ(f["currency"], 0);
    EXPECT_EQ(f["firstTry"], true);
    std::string aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "data"))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) aside = e.path().string();
    ASSERT_FALSE(aside.empty()) << r.err;
    EXPECT_NE(r.err.find((dir.path() / "data" / "prefs.db").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(aside), std::string::npos) << r.err;
}

// --fly: the flight makes the catalogue aircraft with no mission and starts it; its timer runs in
// real time until the pause button pauses the flight.
TEST(SavedProgressCli, FlightFromTheCommandLineRunsThroughTheHandler) {
    TempDir dir;
    const auto script = dir.write("s.json", R"([{"frames": 30}, {"dump": "GameHandler"},
        {"command": "pauseButton"}, {"frames": 30}, {"dump": "GameHandler"}, {"dump": "Aircraft"}])");
    GameRun r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane2", "--on", "devfield",
                         "--script", script.string()},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json first = r.dump("GameHandler");
    ASSERT_EQ(first.size(), 1u) << r.out;
    const json& f = first[0]["fields"];
    EXPECT_EQ(first[0]["path"], "Game");
    EXPECT_EQ(f["airplane"], "Game/plane2");
    EXPECT_EQ(f["activeMission"], nullptr);
    EXPECT_EQ(f["gameStarted"], true);
    EXPECT_EQ(f["isPaused"], false);
    EXPECT_EQ(f["gameFinished"], false);
    EXPECT_EQ(f["map"], "Game/Map");
    EXPECT_EQ(f["maxHeight"], 2000.0);
    EXPECT_NEAR(f["gameTimer"].get<float>(), 0.5f, 1e-3f);

    const json paused = r.dump("GameHandler", 1)[0]["fields"];
    EXPECT_EQ(paused["isPaused"], true);
    EXPECT_EQ(paused["gameTimer"], f["gameTimer"]);
    const json aircraft = r.dump("Aircraft");
    ASSERT_EQ(aircraft.size(), 1u);
    EXPECT_EQ(aircraft[0]["path"], "Game/plane2");
}

}  // namespace
}  // namespace aero::testing
