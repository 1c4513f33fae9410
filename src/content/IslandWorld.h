#pragma once
// The island world of content/world.json, built into the live scene below a parent: the terrain
// (heightfield collider and chunked, culled meshes coloured by height and slope), the sea, the
// airports with their runways, landing areas, spawn points, hangars and towers, the delivery
// areas, and the static scenery (trees, rocks, towns) merged into one mesh per terrain chunk.
// The steps of the build are listed in IslandBuild.h.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/Terrain.h"
#include "platform/engine/GameObject.h"

namespace aero {
class AreaData;
}

namespace aero::content {

struct AirportRecipe {
    enum class Surface { Asphalt, Grass, Water };
    std::string areaID, areaName;
    glm::vec2 center{0.0f};
    float yaw = 0.0f;
    float length = 1200.0f, width = 40.0f;
    float height = 0.0f;  // the runway's surface height
    Surface surface = Surface::Asphalt;
    std::vector<int> missionTypeList;
    int missionType = 0;
    bool buildings = true;
};

struct IslandWorld {
    GameObject* root = nullptr;  // "Map"
    std::shared_ptr<Terrain> terrain;
    std::vector<AirportRecipe> airports;
    std::vector<AreaData*> deliveryAreas;
    int drawnChunks = 0;      // terrain chunks with a mesh
    std::size_t triangles = 0;  // triangles of the scenery (the terrain's levels are built when shown)
};

// Builds the world of `j` (the "map" of a world file) below `parent`; a fault throws
// ContentError naming `where`, the entry and the field.
IslandWorld buildIslandWorld(const nlohmann::json& j, const std::string& where, Transform* parent);

struct IslandBuild;
// The same build in steps (the ground, its meshes, the sea, the airports and areas, the towns,
// the trees and rocks, the scenery meshes), for a loader that spreads it over frames. `j` must
// outlive the steps.
class IslandWorldSteps {
public:
    IslandWorldSteps(const nlohmann::json& j, const std::string& where, Transform* parent);
    ~IslandWorldSteps();
    // Runs the next step; false once every step has run.
    bool step();
    IslandWorld& world();

private:
    std::unique_ptr<IslandBuild> b_;
    Transform* parent_;
    int next_ = 0;
};

}  // namespace aero::content
