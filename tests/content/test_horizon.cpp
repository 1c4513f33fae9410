// The world's horizon and water splash as content: the band's size against the camera, and the
// faults of their entries named with the file, the entry and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/FlightScene.h"
#include "platform/engine/Statics.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"
#include "world/HorizonBand.h"

namespace aero::test {
namespace {

using nlohmann::json;

// The band stands just inside the far clip plane and grows with the camera's height, never below
// its least height.
class HorizonBandSize : public EngineFixture {};

// Each check follows a camera move and one frame step, so the sizes are the band's answer to that
// frame. The expected radius is 95% of the far clip distance, 15000 giving 14250, whatever the
// camera's height.
TEST_F(HorizonBandSize, FollowsTheFarClipAndTheCameraHeight) {
    GameObject* camObj = make("Camera");
    camObj->tag = "MainCamera";
    auto* lens = camObj->AddComponent<Camera>();
    lens->farClipPlane = 15000.0f;
    auto* band = make("Band")->AddComponent<HorizonBand>();
    struct Row {
        float cameraHeight, radius, height;
    };
    // The two high rows fit a height of 0.075 times the camera's: 2000 gives 150 and 3000 gives
    // 225. At 10 that share would be only 0.75, so the least height of 20 holds instead.
    for (Row r :
         {Row{10.0f, 14250.0f, 20.0f}, Row{2000.0f, 14250.0f, 150.0f}, Row{3000.0f, 14250.0f, 225.0f}}) {
        camObj->transform().setPosition({5.0f, r.cameraHeight, 7.0f});
        stepFrame();
        EXPECT_NEAR(band->radius, r.radius, 1e-2f) << r.cameraHeight;
        EXPECT_NEAR(band->height, r.height, 1e-3f) << r.cameraHeight;
        // The radius must scale x and z and the height y; the length of the difference checks all
        // three axes at once.
        EXPECT_NEAR(glm::length(band->transform().localScale - Vec3(r.radius, r.height, r.radius)), 0.0f,
                    1e-2f);
    }
    // Moving the clip plane after the band has been sized shows that the radius is not kept from
    // an earlier frame: 40000 * 0.95 = 38000.
    lens->farClipPlane = 40000.0f;
    stepFrame();
    EXPECT_NEAR(band->radius, 38000.0f, 1e-2f);
}

// One row of the table: breakIt edits the parsed world in place, and every string in named must
// then occur in the error text, in any order.
struct BrokenHorizon {
    std::string name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;
};
class HorizonContent : public EngineFixture, public ::testing::WithParamInterface<BrokenHorizon> {};

TEST_P(HorizonContent, FaultsAreNamed) {
    const BrokenHorizon& c = GetParam();
    aero::testing::TempDir dir;
    // The build reads from a temporary copy, so the shipped content stays untouched. Only regular
    // files at the top level are copied; subdirectories are skipped.
    for (const auto& f : std::filesystem::directory_iterator(contentDir()))
        if (f.is_regular_file()) std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
    json world = readJsonFile(contentDir() / "devworld.json");
    c.breakIt(world);
    // Written after the copy loop, so that the broken world takes the place of the copied one.
    dir.write("devworld.json", world.dump(2));
    try {
        content::FlightScene::build(dir.path(), "devworld.json");
        // Reached only when the broken world builds without throwing.
        ADD_FAILURE() << "no fault reported";
    } catch (const ContentError& e) {
        for (const auto& n : c.named)
            EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << n << " in " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HorizonContent,
    ::testing::Values(
        BrokenHorizon{"unknownKey",
                      [](json& j) { j["horizon"]["radius"] = 9000; },
                      {"devworld.json", "horizon", "radius"}},
        BrokenHorizon{"share",
                      [](json& j) { j["horizon"]["farClipShare"] = 1.5; },
                      {"devworld.json", "horizon", "farClipShare"}},
        BrokenHorizon{
            "colour", [](json& j) { j["horizon"]["color"] = "sea"; }, {"devworld.json", "horizon", "color"}},
        BrokenHorizon{"splashWithoutParticles",
                      [](json& j) { j["waterSplash"]["components"] = json::array(); },
                      {"devworld.json", "waterSplash", "ParticleSystem"}},
        BrokenHorizon{"splashField",
                      [](json& j) { j["waterSplash"]["components"][0]["emissionRate"] = "lots"; },
                      {"devworld.json", "waterSplash", "emissionRate"}}),
    ByName{});

}  // namespace
}  // namespace aero::test
