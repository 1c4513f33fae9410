#pragma once
// The island world is built in ten steps, in this order: the terrain recipe with every land runway
// flattened into it, the palette, the ground's collider, the terrain's meshes, the sea, the
// airports, the delivery areas, the towns, the trees and rocks, and the merged scenery meshes.
// This is what the steps share while they run: the map's reader, the recipe, the palette, the grid
// of terrain chunks and the scenery gathered per chunk. IslandWorld.cpp holds the steps that make
// the world's places; IslandScenery.cpp those that draw the land.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/IslandWorld.h"
#include "content/LowPoly.h"
#include "content/Terrain.h"
#include "platform/engine/ContentReader.h"

namespace aero::content {

class TerrainLod;

// The most airports a world has: each land runway is flattened into every sample of the terrain.
constexpr std::size_t kMostAirports = 256;

inline std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    return mixBits(a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u);
}

// The colours of the land by height and slope.
struct Palette {
    Color sand{0.87f, 0.80f, 0.58f, 1.0f};
    Color grass{0.38f, 0.62f, 0.27f, 1.0f};
    Color forest{0.25f, 0.48f, 0.22f, 1.0f};
    Color rock{0.52f, 0.47f, 0.42f, 1.0f};
    Color snow{0.94f, 0.95f, 0.97f, 1.0f};
    Color seaFloor{0.55f, 0.62f, 0.55f, 1.0f};
    float sandTop = 5.0f, rockLine = 520.0f, snowLine = 800.0f;
};

struct IslandBuild {
    IslandBuild(const nlohmann::json& j, std::string where) : map(j, std::move(where), FieldNaming::Plain) {}

    const std::string& where() const { return map.where(); }
    const Terrain& terrain() const { return *world.terrain; }
    // The index of the terrain chunk under (x, z); outside the terrain, the nearest one.
    int chunkOf(float x, float z) const;

    ContentReader map;  // the "map" object of the world file
    IslandWorld world;
    TerrainRecipe recipe;  // with every land runway flattened into it
    Palette palette;
    // The grid of terrain chunks, chunkCells terrain cells a side, `chunks` chunks a row.
    int chunkCells = 64;
    int chunks = 0;
    std::map<int, TerrainLod*> chunkLods;
    std::map<int, LowPoly> scenery;  // static scenery, merged per terrain chunk
    LowPoly nightLamps;              // runway lights and lit windows, shown at night only
};

// ---- The steps that draw the land (IslandScenery.cpp).

// The "colors" of the map.
void readPalette(IslandBuild& b);
// The terrain's meshes per chunk, only where land rises near the sea's surface, in several levels
// of detail; each chunk draws the one its distance from the camera asks for, built when first shown.
void buildTerrainMeshes(IslandBuild& b);
// The drawn runway: the surface, its markings and (on water) the buoys of the lane.
std::shared_ptr<Mesh> runwayMesh(const AirportRecipe& a);
// Hangars and a tower beside the runway: drawn into the scenery, their colliders as objects below
// `parent`, tagged "Damage".
void buildAirportBuildings(IslandBuild& b, const AirportRecipe& a, Transform* parent);
// Houses with gable roofs around each town's centre, on land that is not too steep.
void buildTowns(IslandBuild& b);
// Trees in groves and rocks over every island.
void buildTreesAndRocks(IslandBuild& b);
// One scenery mesh per chunk, shown by the chunk's level of detail.
void buildSceneryMeshes(IslandBuild& b);

}  // namespace aero::content
