// Every guide of the island's missions (checkpoints, rings, posts) and every gem floats clear of the
// ground: the terrain under it and around its ring stays a safe height below it, so that nothing a
// mission sends the player to sits inside a hill.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "content/FlightScene.h"
#include "content/Terrain.h"
#include "missions/GuideHandler.h"
#include "missions/MissionObject.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"

namespace aero::test {
namespace {

// Height a guide keeps above the ground (or the sea) under it and within its ring.
constexpr float kClearance = 60.0f;
constexpr float kRingRadius = 45.0f;

class MissionGuides : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        Input::reset();
        scene = content::FlightScene::build();
    }
    void TearDown() override {
        resetStatics();
        Input::reset();
    }
    // Expects `at` a safe height above the ground; `what` names it.
    void expectClear(const Vec3& at, const std::string& what) const {
        const float ground = groundUnder(at.x, at.z);
        EXPECT_GE(at.y - ground, kClearance)
            << what << " at (" << at.x << ", " << at.y << ", " << at.z << ") has ground at " << ground;
    }
    // The highest ground (the sea counting as ground at 0) within the ring around (x, z).
    float groundUnder(float x, float z) const {
        float top = std::max(0.0f, scene.terrain->heightAt(x, z));
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
            top = std::max(
                top, scene.terrain->heightAt(x + kRingRadius * std::cos(a), z + kRingRadius * std::sin(a)));
        }
        return top;
    }
    content::FlightScene scene;
};

TEST_F(MissionGuides, EveryGuideAndGemClearsTheGround) {
    ASSERT_TRUE(scene.terrain);
    ASSERT_FALSE(scene.missions.missions.empty());
    int guides = 0;
    for (MissionObject* mission : scene.missions.missions) {
        const std::string name = fmt::format("mission {} ({})", mission->missionID, mission->missionName);
        for (GuideHandler* guide : mission->gameObject().GetComponentsInChildren<GuideHandler>(true)) {
            ++guides;
            expectClear(guide->transform().position(), name + ": " + guide->gameObject().name);
        }
        if (mission->gemLocation) expectClear(mission->gemLocation->position(), name + ": its gem");
    }
    EXPECT_GT(guides, 0);
}

}  // namespace
}  // namespace aero::test
