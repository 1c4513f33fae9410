#include "content/IslandWorld.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "content/IslandBuild.h"
#include "content/LowPoly.h"
#include "flight/LandingArea.h"
#include "missions/AreaData.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/NightLights.h"

namespace aero::content {

using nlohmann::json;

namespace {

// The free-mission kinds a landing area offers.
std::vector<int> missionKinds(const ContentReader& r, const char* key) {
    std::vector<int> out;
    const json* list = r.find(key);
    // A missing key is not an error and gives an empty list, while a key that holds something
    // other than a list is refused.
    if (!list) return out;
    if (!list->is_array()) r.fail(key, "expected a list of whole numbers");
    for (const json& v : *list)
        out.push_back(static_cast<int>(
            wholeValue(v, r.field(key), 0, 3, "expected free-mission kinds 0 (None) to 3 (Emergency)")));
    return out;
}

// Checks and reads one airport entry without touching the scene. The height may still be negative
// on return; readRecipe settles it before the airport is stored.
AirportRecipe readAirport(const json& e, const std::string& where) {
    const ContentReader r(e, where, FieldNaming::Plain);
    r.onlyKeys({"areaID", "areaName", "center", "yaw", "length", "width", "height", "surface",
                "missionTypeList", "missionType", "buildings"});
    AirportRecipe a;
    // Messages name the text fields in quotes, the others plainly.
    a.areaID = r.named(FieldNaming::Quoted).nonEmptyText("areaID");
    a.areaName = r.named(FieldNaming::Quoted).nonEmptyText("areaName");
    a.center = r.vec2("center", "expected [x, z]");
    checkPlace(r, "center", a.center);
    a.yaw = r.number("yaw", -360.0f, 360.0f, 0.0f);
    // From 300 units to 20 km long (its markings are drawn every 60 units), 10 to 1000 wide.
    a.length = r.number("length", a.length);
    a.width = r.number("width", a.width);
    if (a.length < 300.0f) r.fail("length", "a runway needs at least 300 units");
    if (a.width < 10.0f) r.fail("width", "a runway needs at least 10 units");
    // The upper limits are written as negated comparisons so that NaN is refused too: NaN < 300 is
    // false and slips past the lower check, but !(NaN <= 20000) is true.
    if (!(a.length <= 20000.0f)) r.fail("length", "expected a number from 300 to 20000");
    if (!(a.width <= 1000.0f)) r.fail("width", "expected a number from 10 to 1000");
    if (r.has("surface")) {
        // The order must match the names given to choice below, since its result is the index
        // here: "grass" is the second name, so index 1 gives Grass.
        constexpr AirportRecipe::Surface kSurfaces[] = {
            AirportRecipe::Surface::Asphalt, AirportRecipe::Surface::Grass, AirportRecipe::Surface::Water};
        a.surface =
            kSurfaces[r.choice("surface", {"asphalt", "grass", "water"}, "expected asphalt, grass or water")];
    }
    // Below 0: at the land's mean height along the runway.
    a.height = r.number("height", -kMostHeight, kMostHeight, -1.0f);
    a.missionTypeList = missionKinds(r, "missionTypeList");
    if (r.has("missionType"))
        a.missionType =
            r.whole("missionType", 0, 3, "expected a free-mission kind 0 (None) to 3 (Emergency)");
    a.buildings = r.flag("buildings", a.buildings);
    return a;
}

// A land runway lies flat, at its authored height or at the land's mean height along its length
// (never below the beach); the terrain is flattened around it.
void flattenRunway(IslandBuild& b, AirportRecipe& a, const Terrain& unflattened) {
    if (a.height < 0.0f) {
        const glm::vec2 along(std::sin(a.yaw * math::kDeg2Rad), std::cos(a.yaw * math::kDeg2Rad));
        float sum = 0.0f;
        for (int k = -2; k <= 2; ++k) {
            const glm::vec2 p = a.center + along * (a.length * 0.2f * static_cast<float>(k));
            sum += unflattened.shapeHeight(p.x, p.y);
        }
        a.height = std::max(std::round(sum / 5.0f), b.recipe.seaLevel + 6.0f);
    }
    FlatRecipe f;
    f.center = a.center;
    f.yaw = a.yaw;
    f.halfSize = {a.width * 0.5f + (a.buildings ? 170.0f : 40.0f), a.length * 0.5f + 60.0f};
    // Below the runway's surface by more than a failed engine sinks in a physics step (0.4): the
    // wheels found in the runway are not yet in the ground beneath it.
    f.height = a.height - 0.5f;
    f.blend = 260.0f;
    b.recipe.flats.push_back(f);
}

// The recipe, with every land runway flattened into it, and the terrain it makes.
void readRecipe(IslandBuild& b) {
    b.recipe = terrainRecipeFromJson(b.map.member("terrain"), b.where() + ": terrain");
    const json& airportList = b.map.member("airports");
    if (!airportList.is_array() || airportList.empty()) b.map.fail("airports", "expected a list of airports");
    // Each land runway is flattened into the terrain: every sample of the grid asks each one.
    if (airportList.size() > kMostAirports)
        b.map.fail("airports",
                   fmt::format("expected at most {} airports, got {}", kMostAirports, airportList.size()));
    // Copied before any runway adds its flat, so one airport's mean height does not depend on its
    // neighbours or on their order in the list. The grid is cut to 2 samples a side because only
    // shapeHeight is asked of this terrain.
    TerrainRecipe bare = b.recipe;
    bare.samples = 2;
    const Terrain unflattened(bare);
    for (std::size_t i = 0; i < airportList.size(); ++i) {
        const json& e = airportList[i];
        std::string aw = fmt::format("{}: airports[{}]", b.where(), i);
        // The entry has not been validated yet, so its type is tested before the ID is used. A
        // malformed entry keeps its index as label, and readAirport then reports what is wrong
        // with it.
        if (e.is_object() && e.contains("areaID") && e["areaID"].is_string())
            aw = fmt::format("{}: airport {}", b.where(), quote(e["areaID"].get<std::string>()));
        AirportRecipe a = readAirport(e, aw);
        // Compares with the airports already accepted, so the second use of an ID is the one
        // reported. The limit on the list's size keeps this scan short.
        for (const auto& other : b.world.airports)
            if (other.areaID == a.areaID)
                contentFault(aw + ": areaID", fmt::format("{} is used twice", quote(a.areaID)));
        // A water runway adds no flat and ignores any authored height: it lies 0.05 above the sea,
        // which keeps the two surfaces apart.
        if (a.surface == AirportRecipe::Surface::Water)
            a.height = b.recipe.seaLevel + 0.05f;
        else
            flattenRunway(b, a, unflattened);
        b.world.airports.push_back(a);
    }
    // Made last, since the recipe must hold the flats of all land runways by now; a flat added
    // later would not be in this terrain.
    b.world.terrain = std::make_shared<Terrain>(b.recipe);
}

// Ground: the heightfield for physics.
void buildGround(IslandBuild& b) {
    const Terrain& terrain = b.terrain();
    const glm::vec2 o = terrain.origin();
    GameObject* ground = Engine::get().createObject("Terrain", &b.world.root->transform());
    // The origin is the grid's low corner, not its middle. The object stays at y 0 so that the
    // samples serve directly as world heights.
    ground->transform().setPosition({o.x, 0.0f, o.y});
    ground->AddComponent<HeightfieldCollider>()->setHeights(terrain.samples(), terrain.samples(),
                                                            terrain.cellSize(), terrain.heights());
}

// The drawn sea: a wide grid of slightly shaded squares (it bends with the world).
std::shared_ptr<Mesh> seaMesh(const Color& seaColor, float extent, int cells) {
    LowPoly lp;
    // The max guards the division when cells is 0; the loops then add no squares.
    const float step = extent / static_cast<float>(std::max(cells, 1));
    for (int iz = 0; iz < cells; ++iz)
        for (int ix = 0; ix < cells; ++ix) {
            const float x = -extent * 0.5f + static_cast<float>(ix) * step;
            const float z = -extent * 0.5f + static_cast<float>(iz) * step;
            // The low byte of the mixed indices, 0 to 255, gives a shade from 0.97 to 1.02. A byte
            // of 51 adds 0.01 and gives 0.98.
            const float shade = 0.97f + 0.05f * static_cast<float>(mix(ix, iz) & 0xFF) / 255.0f;
            const Color c(Vec3(seaColor) * shade, 1.0f);
            // The corners run so that the right-hand rule gives a normal pointing up; the reverse
            // order would turn the square face down.
            lp.quad({x, 0, z}, {x, 0, z + step}, {x + step, 0, z + step}, {x + step, 0, z}, c);
        }
    return drawnOnly(lp.take("Sea"));
}

// The sea: a wide grid tagged "Water", solid at its surface.
void buildSea(IslandBuild& b) {
    // Stands in when the map has no "sea" entry, so that the same reads below yield the defaults.
    // Being static, it outlives the reader made from it.
    static const json kEmpty = json::object();
    const json* seaJson = b.map.find("sea");
    const ContentReader sea(seaJson ? *seaJson : kEmpty, b.where() + ": sea", FieldNaming::Plain);
    sea.onlyKeys({"color", "extent", "cells"});
    const Color seaColor = sea.color("color", {0.16f, 0.45f, 0.62f, 1.0f});
    // Up to 10000 km wide, in up to 512 x 512 squares (a quarter of a million, some 20 MB of mesh).
    const float extent = sea.number("extent", b.recipe.size * 3.0f);
    // Negated as a whole so that NaN fails as well as zero, negative and oversized values.
    if (!(extent > 0.0f && extent <= 1e7f))
        sea.fail("extent", "expected a number above 0 and at most 10000000");
    const int cells = sea.whole("cells", 1, 512, 96);
    // Solid at its surface over the whole square: a flat heightfield (rays and contacts against
    // it are exact, where a box this wide would blur them).
    Engine& e = Engine::get();
    const glm::vec2 o = b.terrain().origin();
    GameObject* seaObj = e.createObject("Sea", &b.world.root->transform());
    seaObj->tag = "Water";
    // Falls back to layer 4 when the name "Water" is not known to the physics layers.
    seaObj->layer = Physics::nameToLayer("Water") >= 0 ? Physics::nameToLayer("Water") : 4;
    // Placed at the terrain's corner, as the ground is, because the collider's grid also runs from
    // its corner.
    seaObj->transform().setPosition({o.x, b.recipe.seaLevel, o.y});
    // Nine samples a side make 8 cells: an island of size 4000 gets cells of 500. The collider
    // spans just the island's square, while the drawn sea by default is three times as wide.
    const int seaSamples = 9;
    seaObj->AddComponent<HeightfieldCollider>()->setHeights(
        seaSamples, seaSamples, b.recipe.size / static_cast<float>(seaSamples - 1),
        std::vector<float>(static_cast<std::size_t>(seaSamples * seaSamples), 0.0f));
    GameObject* surface = e.createObject("SeaSurface", &seaObj->transform());
    // Cancels the parent's offset. The drawn mesh is centred on its own origin, unlike the
    // collider, so it has to sit at x 0, z 0 and not at the terrain's corner.
    surface->transform().localPosition = {-o.x, 0.0f, -o.y};
    auto seaMat = std::make_shared<Material>(Color(1.0f));
    seaMat->name = "Sea";
    // The material is plain white, so the shades set per square in seaMesh show through the vertex
    // colours.
    seaMat->vertexColors = true;
    surface->AddComponent<MeshRenderer>(seaMesh(seaColor, extent, cells), seaMat);
}

// The edge lights of a runway, white every 60 units along both sides and green across each end;
// a water lane's buoys carry their own.
void runwayLights(IslandBuild& b, const AirportRecipe& a) {
    if (a.surface == AirportRecipe::Surface::Water) return;
    const glm::mat4 runway = placeAt({a.center.x, a.height, a.center.y}, a.yaw);
    const Color edge{1.0f, 0.93f, 0.72f, 1.0f}, end{0.35f, 1.0f, 0.45f, 1.0f};
    const float half = a.width * 0.5f + 2.0f, ends = a.length * 0.5f;
    const int n = std::max(2, static_cast<int>(a.length / 60.0f));
    for (int i = 0; i <= n; ++i) {
        const float z = -ends + a.length * static_cast<float>(i) / static_cast<float>(n);
        for (const float x : {-half, half}) b.nightLamps.cone(runway * placeAt({x, 0.0f, z}), 0.9f, 1.5f, 4, edge);
    }
    for (int i = 0; i <= 6; ++i) {
        const float x = -half + 2.0f * half * static_cast<float>(i) / 6.0f;
        for (const float z : {-ends - 4.0f, ends + 4.0f}) b.nightLamps.cone(runway * placeAt({x, 0.0f, z}), 0.9f, 1.5f, 4, end);
    }
}

// Airports: runway, landing area, spawn point, buildings.
void buildAirports(IslandBuild& b) {
    Engine& e = Engine::get();
    GameObject* airportRoot = e.createObject("Airports", &b.world.root->transform());
    auto runwayMat = std::make_shared<Material>(Color(1.0f));
    runwayMat->vertexColors = true;
    const int landingLayer = Physics::nameToLayer("Landing") >= 0 ? Physics::nameToLayer("Landing") : 8;
    for (const AirportRecipe& a : b.world.airports) {
        GameObject* airport = e.createObject(a.areaID, &airportRoot->transform());
        GameObject* runway = e.createObject("Runway", &airport->transform());
        runway->layer = landingLayer;
        runway->transform().setPosition({a.center.x, a.height, a.center.y});
        runway->transform().setRotation(math::euler(0.0f, a.yaw, 0.0f));
        auto* box = runway->AddComponent<BoxCollider>();
        box->size = {a.width, 2.0f, a.length};
        box->center = {0.0f, -1.0f, 0.0f};
        GameObject* spawn = e.createObject("Spawn", &runway->transform());
        spawn->transform().localPosition = {0.0f, 0.0f, -a.length * 0.5f + 40.0f};
        auto* area = runway->AddComponent<LandingArea>();
        area->areaID = a.areaID;
        area->areaName = a.areaName;
        area->missionTypeList = a.missionTypeList;
        area->missionType = a.missionType;
        area->spawnPoint = &spawn->transform();
        area->onWater = a.surface == AirportRecipe::Surface::Water;
        runway->AddComponent<MeshRenderer>(runwayMesh(a), runwayMat);
        if (a.buildings) buildAirportBuildings(b, a, &airport->transform());
        runwayLights(b, a);
    }
}

// The lamps of the night, one mesh for the whole world, lit while the sky says it is night.
void buildNightLamps(IslandBuild& b) {
    if (b.nightLamps.empty()) return;
    auto mat = std::make_shared<Material>(Color(1.0f));
    mat->name = "NightLamps";
    mat->vertexColors = true;
    mat->lit = false;
    GameObject* lamps = Engine::get().createObject("NightLamps", &b.world.root->transform());
    auto* r = lamps->AddComponent<MeshRenderer>(b.nightLamps.take("NightLamps"), mat);
    r->setEnabled(false);
    lamps->AddComponent<NightLights>()->lamps = r;
}

// One delivery area (and its sub-areas) below `under`, standing on the ground or the sea.
AreaData* buildDeliveryArea(IslandBuild& b, const json& d, const std::string& where, Transform* under) {
    const ContentReader r(d, where, FieldNaming::Plain);
    r.onlyKeys({"AreaName", "position", "radius", "deliveryItemName", "subArea"});
    // Messages name the name and the radius in quotes, the others plainly.
    const ContentReader quoted = r.named(FieldNaming::Quoted);
    const std::string name = quoted.nonEmptyText("AreaName");
    const glm::vec2 p = r.vec2("position", "expected [x, z]");
    checkPlace(r, "position", p);
    GameObject* g = Engine::get().createObject(name, under);
    // The position is on the map even for a sub-area, not relative to its parent. The higher of
    // ground and sea is used: ground at -12 with the sea at 0 puts the area at 0.
    g->transform().setPosition({p.x, std::max(b.terrain().heightAt(p.x, p.y), b.recipe.seaLevel), p.y});
    auto* ad = g->AddComponent<AreaData>();
    ad->AreaName = name;
    ad->radius = quoted.positive("radius");
    // Sets the upper limit, and being negated it refuses NaN too.
    if (!(ad->radius <= 1e5f)) quoted.fail("radius", "expected a number above 0 and at most 100000");
    if (const json* items = r.find("deliveryItemName")) {
        if (!items->is_array()) r.fail("deliveryItemName", "expected a list of names");
        for (const json& s : *items) {
            if (!s.is_string()) r.fail("deliveryItemName", "expected a list of names");
            ad->deliveryItemName.push_back(s.get<std::string>());
        }
    }
    if (const json* subs = r.find("subArea")) {
        if (!subs->is_array()) r.fail("subArea", "expected a list of areas");
        // The label grows with the depth, so a fault in a nested area names the whole path to it.
        for (std::size_t k = 0; k < subs->size(); ++k)
            ad->subArea.push_back(
                buildDeliveryArea(b, (*subs)[k], fmt::format("{}: subArea[{}]", where, k), &g->transform()));
    }
    return ad;
}

// The delivery areas of the missions.
void buildDeliveryAreas(IslandBuild& b) {
    const json* list = b.map.find("deliveryAreas");
    // Without the key no "DeliveryAreas" object is made and the world's list stays empty.
    if (!list) return;
    if (!list->is_array()) b.map.fail("deliveryAreas", "expected a list");
    GameObject* areas = Engine::get().createObject("DeliveryAreas", &b.world.root->transform());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& d = (*list)[i];
        std::string dw = fmt::format("{}: deliveryAreas[{}]", b.where(), i);
        if (d.is_object() && d.contains("AreaName") && d["AreaName"].is_string())
            dw = fmt::format("{}: delivery area {}", b.where(), quote(d["AreaName"].get<std::string>()));
        b.world.deliveryAreas.push_back(buildDeliveryArea(b, d, dw, &areas->transform()));
    }
}

}  // namespace

// Index of the chunk that holds a place, counted row by row along x. With cells of 10, 32 cells to
// a chunk and 4 chunks a side, a place 700 and 330 from the origin is in cell 70, 33, so chunk 2,
// 1 and index 1 * 4 + 2 = 6.
int IslandBuild::chunkOf(float x, float z) const {
    const glm::vec2 o = terrain().origin();
    const float cell = terrain().cellSize();
    // The cell is clamped to the grid while still a float: a place far off has no int of its own.
    const float cells = static_cast<float>(terrain().samples());
    // The limits lie just outside the grid, at -1 and the sample count, so the conversion to int
    // stays in range for distant places.
    auto cellOf = [&](float d) { return static_cast<int>(std::clamp(d / cell, -1.0f, cells)); };
    // The second clamp brings places beyond the edge into the nearest border chunk, so the result
    // is always a valid index.
    const int cx = std::clamp(cellOf(x - o.x) / chunkCells, 0, chunks - 1);
    const int cz = std::clamp(cellOf(z - o.y) / chunkCells, 0, chunks - 1);
    return cz * chunks + cx;
}

IslandWorldSteps::IslandWorldSteps(const json& j, const std::string& where, Transform* parent)
    : b_(std::make_unique<IslandBuild>(j, where)), parent_(parent) {}

IslandWorldSteps::~IslandWorldSteps() = default;

IslandWorld& IslandWorldSteps::world() { return b_->world; }

bool IslandWorldSteps::step() {
    IslandBuild& b = *b_;
    switch (next_++) {
        case 0:
            b.map.onlyKeys(
                {"terrain", "chunkCells", "lod", "colors", "sea", "airports", "deliveryAreas", "towns", "trees"});
            readRecipe(b);
            readPalette(b);
            b.world.root = Engine::get().createObject("Map", parent_);
            buildGround(b);
            return true;
        case 1:
            buildTerrainMeshes(b);
            return true;
        case 2:
            buildSea(b);
            buildAirports(b);
            buildDeliveryAreas(b);
            return true;
        case 3:
            buildTowns(b);
            return true;
        case 4:
            buildTreesAndRocks(b);
            return true;
        case 5:
            buildSceneryMeshes(b);
            buildNightLamps(b);
            return true;
        default:
            return false;
    }
}

IslandWorld buildIslandWorld(const json& j, const std::string& where, Transform* parent) {
    IslandWorldSteps steps(j, where, parent);
    while (steps.step()) {
    }
    return std::move(steps.world());
}

}  // namespace aero::content
