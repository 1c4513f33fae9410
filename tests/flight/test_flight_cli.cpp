// Starting a flight from the command line: the take-off and climb of a scripted run, the content
// listing, air starts, unknown ids and broken content files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace aero::testing {
namespace {

using nlohmann::json;

// Full throttle for 12 s, then the stick pulled 0.3 below the resting tilt for 8 s: airborne,
// well above the runway, near top speed.
TEST(FlightCli, TakeOffAndClimbFromTheRunway) {
    // The script is written into a folder of the test's own, and the game is given its full path.
    TempDir dir;
    // The first dump comes after 12 s of rolling with no pull, the second 8 s after the stick is
    // pulled, so the two output lines show the same flight before and after lift-off.
    auto script = dir.write("s.json", R"([{"throttle": 1}, {"wait": 12}, {"dump": "Aircraft"},
        {"tilt": [0, -0.85, -0.83]}, {"wait": 8}, {"dump": "Aircraft"}])");
    auto r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane1", "--on", "devfield", "--script",
                      script.string()},
                     dir);
    // A failed run has no output worth reading, so this check ends the test and prints the game's
    // error text.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.jsonLines();
    // Fatal as well, because lines[0] and lines[1] are indexed below.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const json& rolled = lines[0]["items"][0];
    EXPECT_EQ(rolled["path"], "Game/plane1");
    // Twelve seconds are enough to complete the take-off time, yet the wheels are still down:
    // without a pull on the stick the aircraft keeps rolling.
    EXPECT_TRUE(rolled["fields"]["onGround"].get<bool>());
    EXPECT_GE(rolled["fields"]["groundTakeOff"].get<float>(),
              rolled["fields"]["groundAccelTakeOff"].get<float>());

    const json& flying = lines[1]["items"][0];
    const json& f = flying["fields"];
    EXPECT_TRUE(flying["active"].get<bool>());
    EXPECT_FALSE(f["onGround"].get<bool>());
    // position[1] is the height in the world, groundHeight the aircraft's own reading. Both have
    // to show the climb.
    EXPECT_GT(flying["position"][1].get<float>(), 30.0f);
    EXPECT_GT(f["groundHeight"].get<float>(), 30.0f);
    const float top = f["topAirSpeed"].get<float>();
    EXPECT_GT(f["speed"].get<float>(), 0.85f * top);
    EXPECT_LE(f["speed"].get<float>(), top);
    // Exact equality is meant: a take-off that scraped the ground would have cost armour.
    EXPECT_EQ(f["armor"].get<float>(), f["armorMax"].get<float>());
    // The runway stays the current landing area after lift-off. The dump gives it as an object
    // path, not as the areaID used on the command line.
    EXPECT_EQ(f["currentLandArea"], "Game/Map/Runway");
}

TEST(FlightCli, AirStartAtTheGivenPointAndHeading) {
    TempDir dir;
    // One frame runs before the dump, so the aircraft has already moved a little. That is why the
    // position may be off by one unit, while the heading, which nothing has turned, must match to
    // 0.01.
    auto script = dir.write("s.json", R"([{"frames": 1}, {"dump": "Aircraft"}])");
    auto r = runGame(
        {"--headless", "--world", "devworld.json", "--fly", "plane1", "--air", "100,400,-500,90", "--script",
         script.string()},
        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json items = r.lastDump("Aircraft");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0]["position"][0].get<float>(), 100.0f, 1.0f);
    EXPECT_NEAR(items[0]["position"][1].get<float>(), 400.0f, 1.0f);
    EXPECT_NEAR(items[0]["euler"][1].get<float>(), 90.0f, 0.01f);
    EXPECT_FALSE(items[0]["fields"]["onGround"].get<bool>());
    // An air start begins with the gear up.
    EXPECT_FALSE(items[0]["fields"]["wheelIsDown"].get<bool>());
}

TEST(FlightCli, ListContentNamesTheCatalogueAndTheLandingAreas) {
    TempDir dir;
    auto r = runGame({"--list-content", "--world", "devworld.json"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.jsonLines();
    // The whole listing is one JSON document on one line.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const json& j = lines[0];
    ASSERT_FALSE(j["aircraft"].empty());
    const json& plane = j["aircraft"][0];
    EXPECT_EQ(plane["itemID"], "plane1");
    // The take-off time counts only at 25 or faster, so an aircraft with a lower top ground speed
    // could not leave the runway. The broken content table below has a value of 20 refused.
    EXPECT_GE(plane["tuning"]["topGroundSpeed"].get<float>(), 25.0f);
    EXPECT_TRUE(plane["tuning"].contains("landingAngle"));
    bool found = false;
    for (const json& a : j["landingAreas"]) {
        // Areas are matched by areaID, so their order in the listing does not matter.
        if (a["areaID"] != "devfield") continue;
        found = true;
        EXPECT_EQ(a["areaName"], "Development Field");
        EXPECT_EQ(a["spawn"], json::array({0.0, 0.0, -900.0}));
    }
    // Without this check a listing that lacks the area would pass, since the loop would compare
    // nothing.
    EXPECT_TRUE(found) << j.dump();
}

// The args are added to a common command line. The expected text is the quoted id when an id is at
// fault, and the option's name when the option is malformed or missing.
struct BadStart {
    std::vector<std::string> args;
    const char* expected;
};

// Unknown ids and malformed starts stop with exit code 2 and a message that names them.
TEST(FlightCli, BadStartsAreNamed) {
    // "DevField" differs from the real id by case alone, so ids are case-sensitive. "1,2,3" is one
    // number short of x, y, z and heading, and a runway start excludes an air start.
    const BadStart cases[] = {
        {{"--fly", "plane99"}, "\"plane99\""},
        {{"--fly", "plane1", "--on", "nowhere"}, "\"nowhere\""},
        {{"--fly", "plane1", "--on", "DevField"}, "\"DevField\""},
        {{"--fly", "plane1", "--air", "1,2,3"}, "--air"},
        {{"--fly", "plane1", "--air", "1,2,3,x"}, "--air"},
        {{"--fly", "plane1", "--on", "devfield", "--air", "0,100,0,0"}, "--air"},
        {{"--on", "devfield"}, "--fly"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--world", "devworld.json", "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 2) << c.expected;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << "expected " << c.expected << " in: " << r.err;
    }
}

// Each case damages one place in otherwise valid content. The named list needs at least three
// entries, because named[2] labels a failed exit code.
struct BrokenContent {
    const char* file;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;  // every one must appear in the message
};

// A content fault stops start-up naming the file, the entry and the field, with exit code 2.
TEST(FlightCli, BrokenContentIsNamed) {
    // The faults cover a wrong type, an unknown field, a missing field, values out of range,
    // unknown names inside lists and references, and a duplicate entry.
    const BrokenContent cases[] = {
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["Aircraft"]["topAirSpeed"] = "fast"; },
         {"aircraft.json", "plane1", "topAirSpeed"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["Aircraft"]["wingFlex"] = 2; },
         {"aircraft.json", "plane1", "wingFlex"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["shape"].erase("wingSpan"); },
         {"aircraft.json", "plane1", "wingSpan"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["shape"]["wheelRadius"] = -1; },
         {"aircraft.json", "plane1", "wheelRadius"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["Aircraft"]["topGroundSpeed"] = 20; },
         {"aircraft.json", "plane1", "topGroundSpeed"}},
        {"aircraft.json",
         [](json& j) {
             // The message has to point at the entry of the list, not just at the field.
             j["aircraft"][0]["groundHeightLayers"] = {"Default", "Lava"};
         },
         {"aircraft.json", "plane1", "groundHeightLayers", "Lava"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"][0]["engineSound"] = "jetwhine"; },
         {"aircraft.json", "plane1", "engineSound", "jetwhine"}},
        {"aircraft.json",
         [](json& j) { j["aircraft"].push_back(j["aircraft"][0]); },
         {"aircraft.json", "plane1", "itemID"}},
        {"devworld.json",
         [](json& j) { j["GameHandler"]["maxHeight"] = "high"; },
         {"devworld.json", "GameHandler", "maxHeight"}},
        {"devworld.json",
         [](json& j) {
             // The runway is looked up by name. If it were not found the content would stay valid,
             // and the exit code check would fail.
             for (json& c : j["map"]["children"])
                 if (c["name"] == "Runway") c["components"][1]["spawnPoint"] = "Runway/Nowhere";
         },
         {"devworld.json", "Runway", "spawnPoint", "Runway/Nowhere"}},
        {"audio.json",
         [](json& j) {
             j["AudioManager"]["damaged"] = {"hit1", "hit9"};
         },
         {"audio.json", "damaged", "hit9"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The game reads its content from this folder, so all four files are copied although a
        // case breaks one of them.
        for (const char* name : {"aircraft.json", "devworld.json", "audio.json", "hud.json"}) {
            json j = readContent(name);
            // The std::string makes this a comparison of text. Two plain char pointers would be
            // compared by address.
            if (std::string(name) == c.file) c.breakIt(j);
            dir.write(name, j.dump(2));
        }
        ::setenv("AEROLUMO_CONTENT_DIR", dir.path().c_str(), 1);
        // Content is checked for a flight and for a listing alike, so both command lines must stop
        // on the same fault.
        for (const auto& args : {std::vector<std::string>{"--headless", "--world", "devworld.json", "--fly", "plane1",
                                                          "--frames", "1"},
                                 std::vector<std::string>{"--list-content", "--world", "devworld.json"}}) {
            auto r = runGame(args, dir);
            // These checks are non-fatal so that the loop reaches the unsetenv below and later
            // tests see the normal content again.
            EXPECT_EQ(r.exitCode, 2) << c.named[2] << ": " << r.err;
            for (const auto& n : c.named)
                EXPECT_NE(r.err.find(n), std::string::npos) << "expected " << n << " in: " << r.err;
        }
        ::unsetenv("AEROLUMO_CONTENT_DIR");
    }
}

}  // namespace
}  // namespace aero::testing
