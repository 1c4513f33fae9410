// The sound service as content/audio.json authors it, in a headless run: the tracks, the ambient
// wind following the camera, and broken sound content stopping with a message naming the fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// A flight with the real sound content: the manager holds every track, and the wind sits off the
// camera while the aircraft stands on the runway, at the sound switch's volume.
TEST(AudioContent, TheAuthoredSoundServiceInAFlight) {
    TempDir dir;
    auto script = dir.write("s.json", R"([{"frames": 5}, {"dump": "AudioManager"}, {"dump": "DynamicAudio"},
        {"dump": "AudioSource"}])");
    auto r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane1", "--script", script.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json manager = r.lastDump("AudioManager");
    ASSERT_EQ(manager.size(), 1u);
    const json& f = manager[0]["fields"];
    EXPECT_EQ(f["menuMusic"], "musicMenu");
    EXPECT_EQ(f["victoryMusic"], "musicVictory");
    EXPECT_EQ(f["failMusic"], "musicFail");
    EXPECT_EQ(f["boxPickupClip"], "pickup");
    EXPECT_EQ(f["bombDrop"], "bombDrop");
    EXPECT_EQ(f["mainAudio"], "AudioManager/Music");

    const json wind = r.lastDump("DynamicAudio");
    ASSERT_EQ(wind.size(), 1u);
    const json& w = wind[0]["fields"];
    const json& cam = w["prevCamPos"];
    const json& at = wind[0]["position"];
    const double off = std::hypot(at[0].get<double>() - cam[0].get<double>(), at[2].get<double>() - cam[2].get<double>());
    EXPECT_GT(off, 0.5 * w["distanceRange"].get<double>()) << "on the runway the wind stands off the camera";
    bool windPlays = false;
    for (const json& s : r.lastDump("AudioSource"))
        if (s["fields"]["clip"] == "wind") windPlays = s["fields"]["volume"] == 1.0;
    EXPECT_TRUE(windPlays);
}

struct Broken {
    const char* name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;
};

TEST(AudioContent, BrokenSoundContentNamesTheFault) {
    const std::vector<Broken> cases = {
        {"unknownTrack", [](json& j) { j["AudioManager"]["menuMusic"] = "musicMenuu"; },
         {"audio.json", "menuMusic", "musicMenuu"}},
        {"unknownAmbientClip",
         [](json& j) { j["ambient"][0]["components"][0]["clip"] = "gale"; },
         {"audio.json", "ambient[0]", "gale"}},
        {"oneShotWithoutItsObject", [](json& j) { j["oneShot"]["components"].erase(1); },
         {"audio.json", "oneShot", "AudioObject"}},
        {"noMusicSource", [](json& j) { j.erase("music"); }, {"audio.json", "music"}},
        {"ambientNotAList", [](json& j) { j["ambient"] = 3; }, {"audio.json", "ambient", "list"}},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* name : {"aircraft.json", "devworld.json", "audio.json", "hud.json"}) {
            json j = readContent(name);
            if (std::string(name) == "audio.json") c.breakIt(j);
            dir.write(name, j.dump(2));
        }
        ::setenv("AEROLUMO_CONTENT_DIR", dir.path().c_str(), 1);
        auto r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane1", "--frames", "1"}, dir);
        ::unsetenv("AEROLUMO_CONTENT_DIR");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        for (const auto& n : c.named) EXPECT_NE(r.err.find(n), std::string::npos) << "expected " << n << " in: " << r.err;
    }
}

}  // namespace
}  // namespace aero::testing
