// Every guide of the island's missions (checkpoints, rings, posts) and every gem floats clear of the
// ground: the terrain under it and around its ring stays a safe height below it, so that nothing a
// mission sends the player to sits inside a hill. And every gem is the player's to take: inside the
// flying area short of its warning band, below the ceiling's buffeting, and a trigger that the
// player's aircraft reaches and nothing else does.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/FlightScene.h"
#include "content/Terrain.h"
#include "core/GameLayers.h"
#include "missions/GemPickup.h"
#include "missions/GuideHandler.h"
#include "missions/MissionObject.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "shell/GameHandler.h"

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

// How far inside the flying area's edge the out-of-bounds warning starts, and how far below the
// ceiling the buffeting does.
constexpr float kEdgeBand = 500.0f;
constexpr float kCeilingBand = 50.0f;

TEST_F(MissionGuides, EveryGemIsThePlayersToTake) {
    GameObject* gem = scene.missions.gem;
    ASSERT_NE(gem, nullptr);
    EXPECT_NE(gem->GetComponent<GemPickup>(), nullptr);
    const auto* volume = gem->GetComponent<Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    const std::uint32_t touches = Physics::collisionMask(gem->layer);
    EXPECT_TRUE(touches & (1u << GameLayers::kPlayer));
    for (int other : {GameLayers::kAI, GameLayers::kPlayerProjectile, GameLayers::kEnemyProjectile, 0})
        EXPECT_FALSE(touches & (1u << other)) << "layer " << other;

    const GameHandler& area = *scene.handler;
    int gems = 0;
    for (MissionObject* mission : scene.missions.missions) {
        if (!mission->gemLocation) continue;
        ++gems;
        const Vec3 at = mission->gemLocation->position();
        const std::string name = fmt::format("mission {} ({}): its gem at ({}, {}, {})", mission->missionID,
                                             mission->missionName, at.x, at.y, at.z);
        EXPECT_GT(at.x, area.pointA.x + kEdgeBand) << name;
        EXPECT_LT(at.x, area.pointB.x - kEdgeBand) << name;
        EXPECT_GT(at.z, area.pointA.y + kEdgeBand) << name;
        EXPECT_LT(at.z, area.pointB.y - kEdgeBand) << name;
        EXPECT_LT(at.y, area.maxHeight - kCeilingBand) << name;
    }
    EXPECT_GT(gems, 0);
}

}  // namespace
}  // namespace aero::test
