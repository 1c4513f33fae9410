// The terrain recipe: islands rise where the recipe puts them, strips are flat,
// the grid matches the recipe, and faults in the recipe are named.

#include <gtest/gtest.h>

#include "content/Terrain.h"
#include "platform/engine/Serialize.h"

using namespace aero;
using namespace aero::content;

namespace {

TerrainRecipe smallWorld() {
    TerrainRecipe r;
    r.size = 8000.0f;
    r.samples = 257;
    IslandRecipe peak;
    peak.name = "peak";
    peak.center = {-2000, 0};
    peak.radius = 1200;
    peak.height = 600;
    peak.shape = IslandRecipe::Shape::Peak;
    IslandRecipe mesa = peak;
    mesa.name = "mesa";
    mesa.center = {2000, 0};
    mesa.shape = IslandRecipe::Shape::Mesa;
    mesa.height = 400;
    r.islands = {peak, mesa};
    FlatRecipe strip;
    strip.center = {-2000, -700};
    strip.halfSize = {25, 200};
    strip.yaw = 30;
    strip.height = 40;
    r.flats = {strip};
    return r;
}

}  // namespace

TEST(Terrain, IslandsRiseFromTheSea) {
    Terrain t(smallWorld());
    // Summits stand high; open sea lies below the water line.
    EXPECT_GT(t.shapeHeight(-2000, 0), 500.0f);
    EXPECT_GT(t.shapeHeight(2000, 0), 350.0f);
    EXPECT_LT(t.shapeHeight(0, 3500), -20.0f);
    EXPECT_LT(t.shapeHeight(0, 0), 0.0f);  // the strait between the islands
    EXPECT_GT(t.maxHeight(), 500.0f);
    EXPECT_LT(t.minHeight(), -20.0f);
}

TEST(Terrain, MesaIsFlatOnTopAndPeakIsPointed) {
    Terrain t(smallWorld());
    // Across the mesa's top the height hardly changes; the peak falls away from its tip.
    float mesaSpread = std::fabs(t.shapeHeight(2000, 0) - t.shapeHeight(2000 + 250, 150));
    float peakDrop = t.shapeHeight(-2000, 0) - t.shapeHeight(-2000 + 250, 150);
    EXPECT_LT(mesaSpread, 0.06f * 400);
    EXPECT_GT(peakDrop, 0.2f * 600);
}

TEST(Terrain, StripsAreLevelAlongTheirTurnedLength) {
    Terrain t(smallWorld());
    const float yaw = 30.0f * 3.14159265f / 180.0f;
    const glm::vec2 along(std::sin(yaw), std::cos(yaw));  // +z turned toward +x
    const glm::vec2 across(std::cos(yaw), -std::sin(yaw));
    for (float s : {-190.0f, -100.0f, 0.0f, 100.0f, 190.0f})
        for (float w : {-20.0f, 0.0f, 20.0f}) {
            glm::vec2 p = glm::vec2(-2000, -700) + along * s + across * w;
            EXPECT_NEAR(t.shapeHeight(p.x, p.y), 40.0f, 1e-3f) << s << "," << w;
        }
}

TEST(Terrain, GridFollowsTheRecipeAndInterpolatesBetweenSamples) {
    Terrain t(smallWorld());
    const float cell = t.cellSize();
    for (int ix : {0, 64, 100, 128, 200, 256})
        for (int iz : {0, 90, 128, 255}) {
            float x = t.origin().x + ix * cell, z = t.origin().y + iz * cell;
            EXPECT_FLOAT_EQ(t.heightAt(x, z), t.sample(ix, iz));
            EXPECT_FLOAT_EQ(t.sample(ix, iz), t.shapeHeight(x, z));
        }
    // Inside a cell the surface lies within its corners.
    float x = t.origin().x + 100.3f * cell, z = t.origin().y + 128.6f * cell;
    float lo = std::min({t.sample(100, 128), t.sample(101, 128), t.sample(100, 129), t.sample(101, 129)});
    float hi = std::max({t.sample(100, 128), t.sample(101, 128), t.sample(100, 129), t.sample(101, 129)});
    EXPECT_GE(t.heightAt(x, z), lo);
    EXPECT_LE(t.heightAt(x, z), hi);
    // Outside the square the edge height holds.
    EXPECT_FLOAT_EQ(t.heightAt(1e6f, 1e6f), t.sample(256, 256));
}

TEST(Terrain, SameRecipeSameHeights) {
    Terrain a(smallWorld()), b(smallWorld());
    EXPECT_EQ(a.heights(), b.heights());
    TerrainRecipe other = smallWorld();
    other.islands[0].seed += 1;
    EXPECT_NE(Terrain(other).heights(), a.heights());
}

TEST(Terrain, RecipeFaultsAreNamed) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"size": -5})", "world.json: size: must be positive"},
        {R"({"samples": 1})", "world.json: samples: expected a whole number from 2 to 4097"},
        {R"({"islands": [{"name": "Bay", "radius": "big"}]})",
         "world.json: island \"Bay\": radius: expected a number"},
        {R"({"islands": [{"name": "Bay", "shape": "donut"}]})", "island \"Bay\": shape: expected hills"},
        {R"({"islands": [{"center": [1]}]})", "world.json: islands[0]: center: expected [x, z]"},
    };
    for (const auto& c : cases) {
        try {
            terrainRecipeFromJson(nlohmann::json::parse(c.json), "world.json");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    auto ok = terrainRecipeFromJson(
        nlohmann::json::parse(R"({"size": 1000, "samples": 65, "islands": [{"name": "A", "shape": "mesa"}]})"),
        "world.json");
    EXPECT_EQ(ok.samples, 65);
    ASSERT_EQ(ok.islands.size(), 1u);
    EXPECT_EQ(ok.islands[0].shape, IslandRecipe::Shape::Mesa);
}

// A strip cut into a hillside meets the hill with a bank, not a wall: beyond its end, toward the
// peak, the land climbs hardly steeper than the hill itself (where a bank as long as the blend
// alone climbed more than one in one).
TEST(Terrain, AStripCutIntoAHillMeetsItWithABankNotAWall) {
    TerrainRecipe r = smallWorld();
    r.flats[0].blend = 260.0f;  // as an airport's
    TerrainRecipe bare = r;
    bare.flats.clear();
    const Terrain t(r), land(bare);
    const float yaw = 30.0f * 3.14159265f / 180.0f;
    const glm::vec2 along(std::sin(yaw), std::cos(yaw));
    const glm::vec2 end = glm::vec2(-2000, -700) + along * 200.0f;
    ASSERT_GT(land.shapeHeight(end.x, end.y) - 40.0f, 100.0f) << "the strip is cut into the hill";
    float steepest = 0.0f, steepestLand = 0.0f;
    for (float s = 0.0f; s < 900.0f; s += 10.0f) {
        const glm::vec2 a = end + along * s, b = end + along * (s + 10.0f);
        steepest = std::max(steepest, (t.shapeHeight(b.x, b.y) - t.shapeHeight(a.x, a.y)) / 10.0f);
        steepestLand = std::max(steepestLand, (land.shapeHeight(b.x, b.y) - land.shapeHeight(a.x, a.y)) / 10.0f);
    }
    EXPECT_LT(steepestLand, 0.6f);
    EXPECT_LT(steepest, 0.7f);
}
