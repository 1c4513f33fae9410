// Mission 0 in a real window on a virtual display, seen from a fixed camera before the checkpoint:
// the screenshot shows the checkpoint's ring in the world, its green blip on the radar and its
// lock marker with the distance from the aircraft, each where the HUD's state puts it.

#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/VirtualDisplay.h"
#include "support/Screenshot.h"

namespace aero::testing {
namespace {

using nlohmann::json;


// The live item of the last dump of `what` whose path ends with `name`.
json liveItem(const GameRun& r, const std::string& what, const std::string& name) {
    json found;
    for (const json& items : r.dumps(what))
        for (const json& it : items) {
            const std::string path = it["path"];
            if (it["active"].get<bool>() && path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0)
                found = it;
        }
    return found;
}

// At 1280x720 the interface camera shows one unit per pixel with the origin at the centre.
glm::vec2 onScreen(const json& hudItem) {
    return {640.0f + hudItem["position"][0].get<float>(), 360.0f + hudItem["position"][1].get<float>()};
}

TEST(MissionScreenshot, TheCheckpointItsBlipAndItsMarkerShow) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const auto shot = dir.path() / "mission0.png";
    const auto script = dir.write("s.json", R"([{"frames": 20}, {"screenshot": ")" + shot.string() +
                                                R"("}, {"dump": "RadarObject"}, {"dump": "LockObject"},
                                                {"dump": "TextMesh"}, {"dump": "Aircraft"}])");
    // 800 before the checkpoint (1500, 410, -4900) and 60 above it, looking at it along the way
    // from the start (due east along the runway's line).
    GameRun r = runGameInWindow(
        {"--mission", "0", "--camera", "700,470,-4900,90,4.3", "--script", script.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Image img;
    ASSERT_TRUE(img.load(shot));
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The radar blip: green where the HUD put it, inside the radar face.
    json checkpointBlip;
    for (const json& items : r.dumps("RadarObject"))
        for (const json& it : items)
            if (it["fields"]["target"] == "Game/FirstFlight/Checkpoint1") checkpointBlip = it;
    ASSERT_FALSE(checkpointBlip.is_null()) << r.out;
    EXPECT_EQ(checkpointBlip["fields"]["spriteID"], 32);
    const glm::vec2 b = onScreen(checkpointBlip);
    EXPECT_LT(glm::length(b - glm::vec2(105.0f, 595.0f)), 100.0f) << "inside the radar face";
    const auto green = [](glm::ivec3 c) { return c.g > 160 && c.r < 120 && c.b < 120; };
    EXPECT_GT(img.count(b, 6, green), 40) << b.x << "," << b.y;

    // The lock marker: over the checkpoint, with the distance from the aircraft to it.
    const json marker = liveItem(r, "LockObject", "LockMarker");
    ASSERT_FALSE(marker.is_null()) << r.out;
    EXPECT_EQ(marker["fields"]["target"], "Game/FirstFlight/Checkpoint1");
    const json distance = liveItem(r, "TextMesh", "LockMarker/Display/Label/Distance");
    ASSERT_FALSE(distance.is_null()) << r.out;
    const json plane = liveItem(r, "Aircraft", "plane1");
    const glm::vec3 p(plane["position"][0], plane["position"][1], plane["position"][2]);
    const int metres = static_cast<int>(glm::length(p - glm::vec3(1500.0f, 410.0f, -4900.0f)));
    EXPECT_NEAR(std::stoi(distance["fields"]["text"].get<std::string>()), metres, 2);
    const glm::vec2 m = onScreen(marker);
    EXPECT_LT(glm::length(m - glm::vec2(640.0f, 360.0f)), 60.0f) << "the camera looks at the checkpoint";
    // The read-out: light text on its dark panel above the icon.
    const glm::vec2 readout = onScreen(distance);
    const auto text = [](glm::ivec3 c) { return c.r > 200 && c.g > 190 && c.b > 120; };
    const auto panel = [](glm::ivec3 c) { return c.r < 60 && c.g < 70 && c.b < 90; };
    EXPECT_GT(img.count(readout, 10, text), 20);
    EXPECT_GT(img.count(readout, 12, panel), 100);

    // The checkpoint in the world: its yellow ring around the marker.
    const auto ring = [](glm::ivec3 c) { return c.r > 190 && c.g > 150 && c.b < 110; };
    EXPECT_GT(img.count(m, 40, ring), 30);
}

}  // namespace
}  // namespace aero::testing
