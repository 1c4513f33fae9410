#pragma once
// The island terrain: a height grid computed from a recipe of islands and
// flattened strips (runways, aprons). The same heights feed the physics
// heightfield and the drawn terrain chunks.

#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace aero {
class ContentReader;
}

namespace aero::content {

// Scrambles the bits of a number (a hash finaliser): the base of the world's
// deterministic noise and placement.
std::uint32_t mixBits(std::uint32_t h);

struct IslandRecipe {
    enum class Shape { Hills, Mesa, Peak, Mountain };
    std::string name;
    glm::vec2 center{0.0f};    // x, z
    float radius = 2000.0f;    // shore distance from the centre, before the coast's wobble
    float height = 300.0f;     // highest point above the sea
    Shape shape = Shape::Hills;
    float beachWidth = 120.0f; // width of the sandy rim that stays just above the water
    float coastWobble = 0.25f; // how far the coast line wanders, as a part of the radius
    std::uint32_t seed = 1;
};

// A rectangle forced to one height, blended into the land around it.
struct FlatRecipe {
    glm::vec2 center{0.0f};
    glm::vec2 halfSize{20.0f, 600.0f};  // half width (x) and half length (z) before the turn
    float yaw = 0.0f;                   // degrees, turning +z toward +x
    float height = 10.0f;
    float blend = 150.0f;               // distance over which the land meets the flat
};

struct TerrainRecipe {
    float size = 60000.0f;  // the square's side, centred on the origin
    int samples = 1025;     // per side
    float seaLevel = 0.0f;
    float seaFloor = -80.0f;
    std::uint32_t seed = 7;
    std::vector<IslandRecipe> islands;
    std::vector<FlatRecipe> flats;
};

// Places of the world lie within a million units of its centre on each axis: beyond, a float no
// longer places things to the unit.
constexpr float kWorldReach = 1e6f;
// Heights lie within 20 km of the sea, above and below.
constexpr float kMostHeight = 20000.0f;
// The most islands a terrain has: each sample of the grid asks each island for its height.
constexpr std::size_t kMostIslands = 256;

// Reads a recipe; a fault throws ContentError naming `where` and the field.
TerrainRecipe terrainRecipeFromJson(const nlohmann::json& j, const std::string& where);
// Throws unless the place [x, z] read from `key` lies within the world's reach.
void checkPlace(const ContentReader& r, std::string_view key, const glm::vec2& p);

class Terrain {
public:
    explicit Terrain(TerrainRecipe recipe);

    const TerrainRecipe& recipe() const { return recipe_; }
    int samples() const { return recipe_.samples; }
    float cellSize() const { return recipe_.size / static_cast<float>(recipe_.samples - 1); }
    glm::vec2 origin() const { return glm::vec2(-recipe_.size * 0.5f); }  // x, z of sample (0, 0)
    // Row-major: index = iz * samples + ix.
    const std::vector<float>& heights() const { return heights_; }
    float sample(int ix, int iz) const;
    float minHeight() const { return min_; }
    float maxHeight() const { return max_; }

    // The grid's surface, interpolated as the physics heightfield does (two triangles per cell).
    float heightAt(float x, float z) const;
    glm::vec3 normalAt(float x, float z) const;
    // The recipe's own height function, without the grid (exact at any point).
    float shapeHeight(float x, float z) const;

private:
    TerrainRecipe recipe_;
    std::vector<glm::vec2> flatTurns_;  // cos and sin of each flat's yaw
    std::vector<float> heights_;
    float min_ = 0.0f, max_ = 0.0f;
};

}  // namespace aero::content
