#include "content/IslandWorld.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <map>

#include "content/ContentJson.h"
#include "content/LowPoly.h"
#include "content/TerrainLod.h"
#include "flight/LandingArea.h"
#include "missions/AreaData.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

using nlohmann::json;

namespace {

// ---- Small checked readers for the world file.

void fail(const std::string& where, const std::string& field, const std::string& what) {
    throw ContentError(fmt::format("{}: {}: {}", where, field, what));
}

float optNumber(const json& j, const char* key, float def, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) fail(where, key, "expected a number");
    return it->get<float>();
}

glm::vec2 xz(const json& j, const char* key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(where, key, "expected [x, z]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color colorOf(const json& j, const char* key, Color def, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) fail(where, key, "expected [r, g, b] from 0 to 1");
    Color c(1.0f);
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) fail(where, key, "expected [r, g, b] from 0 to 1");
        c[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return c;
}

std::vector<int> intList(const json& j, const char* key, const std::string& where) {
    std::vector<int> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) fail(where, key, "expected a list of whole numbers");
    for (const json& v : *it) {
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 3)
            fail(where, key, "expected free-mission kinds 0 (None) to 3 (Emergency)");
        out.push_back(v.get<int>());
    }
    return out;
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b) { return mixBits(a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u); }

// A deterministic stream of numbers in [0, 1).
struct Dice {
    std::uint32_t state;
    float next() {
        state = mix(state, 0xA5A5u);
        return static_cast<float>(state & 0xFFFFFFu) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

struct Palette {
    Color sand{0.87f, 0.80f, 0.58f, 1.0f};
    Color grass{0.38f, 0.62f, 0.27f, 1.0f};
    Color forest{0.25f, 0.48f, 0.22f, 1.0f};
    Color rock{0.52f, 0.47f, 0.42f, 1.0f};
    Color snow{0.94f, 0.95f, 0.97f, 1.0f};
    Color seaFloor{0.55f, 0.62f, 0.55f, 1.0f};
    float sandTop = 5.0f, rockLine = 520.0f, snowLine = 800.0f;
};

Color lerp(const Color& a, const Color& b, float t) { return a + (b - a) * math::clamp01(t); }

Color terrainColor(const Palette& p, float h, float ny, float jitter, float patch) {
    Color c;
    if (h < p.sandTop) c = h < 0.0f ? p.seaFloor : p.sand;
    else if (ny < 0.70f) c = p.rock;
    else if (h > p.snowLine && ny > 0.78f) c = p.snow;
    else if (h > p.rockLine) c = lerp(p.grass, p.rock, (h - p.rockLine) / (p.snowLine - p.rockLine) + 0.3f);
    else c = lerp(p.grass, p.forest, patch + (0.9f - ny) * 2.5f);
    // Each face a shade lighter or darker: the low-poly facets read even under a flat sun.
    return Color(glm::clamp(Vec3(c) * (0.94f + 0.1f * jitter), Vec3(0.0f), Vec3(1.0f)), 1.0f);
}

AirportRecipe readAirport(const json& e, const std::string& where) {
    onlyKeys(e, {"areaID", "areaName", "center", "yaw", "length", "width", "height", "surface", "missionTypeList",
                 "missionType", "buildings"},
             where);
    AirportRecipe a;
    a.areaID = text(e, "areaID", where);
    a.areaName = text(e, "areaName", where);
    a.center = xz(e, "center", where);
    a.yaw = optNumber(e, "yaw", 0.0f, where);
    a.length = optNumber(e, "length", a.length, where);
    a.width = optNumber(e, "width", a.width, where);
    if (a.length < 300.0f) fail(where, "length", "a runway needs at least 300 units");
    if (a.width < 10.0f) fail(where, "width", "a runway needs at least 10 units");
    if (auto it = e.find("surface"); it != e.end()) {
        const std::string s = it->is_string() ? it->get<std::string>() : "";
        if (s == "asphalt") a.surface = AirportRecipe::Surface::Asphalt;
        else if (s == "grass") a.surface = AirportRecipe::Surface::Grass;
        else if (s == "water") a.surface = AirportRecipe::Surface::Water;
        else fail(where, "surface", "expected asphalt, grass or water");
    }
    a.height = optNumber(e, "height", -1.0f, where);
    a.missionTypeList = intList(e, "missionTypeList", where);
    if (auto it = e.find("missionType"); it != e.end()) {
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 3)
            fail(where, "missionType", "expected a free-mission kind 0 (None) to 3 (Emergency)");
        a.missionType = it->get<int>();
    }
    if (auto it = e.find("buildings"); it != e.end()) {
        if (!it->is_boolean()) fail(where, "buildings", "expected true or false");
        a.buildings = it->get<bool>();
    }
    return a;
}

// The drawn runway: the surface, its markings and (on water) the buoys of the lane.
std::shared_ptr<Mesh> runwayMesh(const AirportRecipe& a) {
    LowPoly lp;
    const float L = a.length, W = a.width;
    const Color white{0.93f, 0.93f, 0.9f, 1.0f};
    switch (a.surface) {
        case AirportRecipe::Surface::Asphalt: {
            lp.box(placeAt({0.0f, -0.5f, 0.0f}), {W + 8.0f, 1.04f, L + 8.0f}, {0.26f, 0.27f, 0.29f, 1.0f});
            for (float z = -L * 0.5f + 80.0f; z < L * 0.5f - 80.0f; z += 60.0f)
                lp.box(placeAt({0.0f, 0.04f, z}), {1.0f, 0.06f, 24.0f}, white);
            for (int side : {-1, 1}) {
                lp.box(placeAt({side * (W * 0.5f - 1.0f), 0.04f, 0.0f}), {0.8f, 0.06f, L - 10.0f}, white);
                for (int i = 0; i < 4; ++i) {  // the threshold bars at both ends
                    const float x = (static_cast<float>(i) + 0.5f) * W / 10.0f;
                    for (float x2 : {x, -x})
                        lp.box(placeAt({x2, 0.04f, side * (L * 0.5f - 25.0f)}), {1.6f, 0.06f, 30.0f}, white);
                }
            }
            break;
        }
        case AirportRecipe::Surface::Grass: {
            lp.box(placeAt({0.0f, -0.5f, 0.0f}), {W, 1.03f, L}, {0.47f, 0.66f, 0.31f, 1.0f});
            for (int side : {-1, 1})
                for (float z = -L * 0.5f; z <= L * 0.5f; z += 100.0f)  // white edge markers
                    lp.box(placeAt({side * (W * 0.5f + 2.0f), 0.3f, z}), {1.5f, 0.6f, 3.0f}, white);
            break;
        }
        case AirportRecipe::Surface::Water: {
            const Color buoy{0.98f, 0.45f, 0.12f, 1.0f};
            for (int side : {-1, 1})
                for (float z = -L * 0.5f; z <= L * 0.5f; z += 120.0f)
                    lp.cone(placeAt({side * W * 0.5f, -0.5f, z}), 1.6f, 3.5f, 6, buoy);
            lp.box(placeAt({-W * 0.5f - 14.0f, 0.5f, -L * 0.5f + 30.0f}), {10.0f, 1.5f, 60.0f},
                   {0.55f, 0.40f, 0.26f, 1.0f});  // the pier
            break;
        }
    }
    return lp.take("Runway");
}

// Hangars and a tower beside the runway: drawn into `lp` (world coordinates), their colliders as
// objects below `parent`, tagged "Damage".
void airportBuildings(const AirportRecipe& a, LowPoly& lp, Transform* parent) {
    Engine& e = Engine::get();
    const float side = a.width * 0.5f + 70.0f;
    const Quat turn = math::euler(0.0f, a.yaw, 0.0f);
    const Vec3 base(a.center.x, a.height, a.center.y);
    auto place = [&](const std::string& name, const Vec3& local, const Vec3& size) {
        const Vec3 p = base + turn * local;
        GameObject* g = e.createObject(name, parent);
        g->tag = "Damage";
        g->transform().setPosition(p);
        g->transform().setRotation(turn);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = size;
        box->center = {0.0f, size.y * 0.5f, 0.0f};
        return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(turn);
    };
    const bool small = a.surface != AirportRecipe::Surface::Asphalt;
    const int hangars = small ? 1 : 3;
    const Vec3 hangarSize = small ? Vec3(26.0f, 10.0f, 22.0f) : Vec3(40.0f, 14.0f, 34.0f);
    const Color walls[] = {{0.80f, 0.82f, 0.84f, 1.0f}, {0.70f, 0.30f, 0.24f, 1.0f}, {0.86f, 0.80f, 0.62f, 1.0f}};
    for (int i = 0; i < hangars; ++i) {
        const float z = -a.length * 0.18f + static_cast<float>(i) * (hangarSize.z + 12.0f);
        glm::mat4 m = place(fmt::format("Hangar{}", i + 1), {side + hangarSize.x * 0.5f, 0.0f, z}, hangarSize);
        lp.box(m * placeAt({0.0f, hangarSize.y * 0.5f, 0.0f}), hangarSize, walls[i % 3]);
        lp.roof(m * placeAt({0.0f, hangarSize.y, 0.0f}), hangarSize.x + 2.0f, hangarSize.z + 2.0f, 5.0f,
                {0.42f, 0.46f, 0.50f, 1.0f});
        lp.box(m * placeAt({-hangarSize.x * 0.5f - 0.1f, hangarSize.y * 0.4f, 0.0f}),
               {0.4f, hangarSize.y * 0.8f, hangarSize.z * 0.7f}, {0.30f, 0.33f, 0.36f, 1.0f});  // the door
    }
    const float towerH = small ? 14.0f : 32.0f;
    glm::mat4 m = place("Tower", {side + 12.0f, 0.0f, a.length * 0.12f}, {8.0f, towerH + 6.0f, 8.0f});
    lp.box(m * placeAt({0.0f, towerH * 0.5f, 0.0f}), {6.0f, towerH, 6.0f}, {0.90f, 0.90f, 0.86f, 1.0f});
    lp.box(m * placeAt({0.0f, towerH + 2.5f, 0.0f}), {10.0f, 5.0f, 10.0f}, {0.30f, 0.55f, 0.70f, 1.0f});
    lp.box(m * placeAt({0.0f, towerH + 5.4f, 0.0f}), {11.0f, 0.8f, 11.0f}, {0.85f, 0.25f, 0.2f, 1.0f});
    if (!small)  // the apron before the hangars
        lp.box(placeAt(base + turn * Vec3(side - 12.0f, -0.49f, 0.0f), a.yaw), {60.0f, 1.0f, a.length * 0.5f},
               {0.34f, 0.35f, 0.36f, 1.0f});
}

// Where scenery must not stand: near a runway.
bool nearRunway(const std::vector<AirportRecipe>& airports, float x, float z, float margin) {
    for (const auto& a : airports) {
        const float yaw = a.yaw * math::kDeg2Rad;
        const glm::vec2 d(x - a.center.x, z - a.center.y);
        const glm::vec2 local(d.x * std::cos(yaw) - d.y * std::sin(yaw), d.x * std::sin(yaw) + d.y * std::cos(yaw));
        if (std::fabs(local.x) < a.width * 0.5f + 200.0f + margin && std::fabs(local.y) < a.length * 0.5f + margin)
            return true;
    }
    return false;
}

}  // namespace

IslandWorld buildIslandWorld(const json& j, const std::string& where, Transform* parent) {
    onlyKeys(j, {"terrain", "chunkCells", "lod", "colors", "sea", "airports", "deliveryAreas", "towns", "trees"}, where);
    Engine& e = Engine::get();
    IslandWorld w;

    // ---- The recipe, with every land runway flattened into it.
    TerrainRecipe recipe = terrainRecipeFromJson(member(j, "terrain", where), where + ": terrain");
    const json& airportList = member(j, "airports", where);
    if (!airportList.is_array() || airportList.empty()) fail(where, "airports", "expected a list of airports");
    TerrainRecipe bare = recipe;
    bare.samples = 2;
    const Terrain unflattened(bare);
    for (std::size_t i = 0; i < airportList.size(); ++i) {
        std::string aw = fmt::format("{}: airports[{}]", where, i);
        if (airportList[i].is_object() && airportList[i].contains("areaID") && airportList[i]["areaID"].is_string())
            aw = fmt::format("{}: airport \"{}\"", where, airportList[i]["areaID"].get<std::string>());
        AirportRecipe a = readAirport(airportList[i], aw);
        for (const auto& other : w.airports)
            if (other.areaID == a.areaID) fail(aw, "areaID", fmt::format("\"{}\" is used twice", a.areaID));
        if (a.surface == AirportRecipe::Surface::Water) {
            a.height = recipe.seaLevel + 0.05f;
        } else {
            if (a.height < 0.0f) {
                // The runway sits at the land's mean height along its length, never below the beach.
                const glm::vec2 along(std::sin(a.yaw * math::kDeg2Rad), std::cos(a.yaw * math::kDeg2Rad));
                float sum = 0.0f;
                for (int k = -2; k <= 2; ++k) {
                    const glm::vec2 p = a.center + along * (a.length * 0.2f * static_cast<float>(k));
                    sum += unflattened.shapeHeight(p.x, p.y);
                }
                a.height = std::max(std::round(sum / 5.0f), recipe.seaLevel + 6.0f);
            }
            FlatRecipe f;
            f.center = a.center;
            f.yaw = a.yaw;
            f.halfSize = {a.width * 0.5f + (a.buildings ? 170.0f : 40.0f), a.length * 0.5f + 60.0f};
            f.height = a.height - 0.3f;  // just below the runway's surface
            f.blend = 260.0f;
            recipe.flats.push_back(f);
        }
        w.airports.push_back(a);
    }
    w.terrain = std::make_shared<Terrain>(recipe);
    const Terrain& terrain = *w.terrain;

    Palette pal;
    if (auto it = j.find("colors"); it != j.end()) {
        const std::string cw = where + ": colors";
        onlyKeys(*it, {"sand", "grass", "forest", "rock", "snow", "seaFloor", "sandTop", "rockLine", "snowLine"}, cw);
        pal.sand = colorOf(*it, "sand", pal.sand, cw);
        pal.grass = colorOf(*it, "grass", pal.grass, cw);
        pal.forest = colorOf(*it, "forest", pal.forest, cw);
        pal.rock = colorOf(*it, "rock", pal.rock, cw);
        pal.snow = colorOf(*it, "snow", pal.snow, cw);
        pal.seaFloor = colorOf(*it, "seaFloor", pal.seaFloor, cw);
        pal.sandTop = optNumber(*it, "sandTop", pal.sandTop, cw);
        pal.rockLine = optNumber(*it, "rockLine", pal.rockLine, cw);
        pal.snowLine = optNumber(*it, "snowLine", pal.snowLine, cw);
    }

    GameObject* map = e.createObject("Map", parent);
    w.root = map;

    // ---- Ground: the heightfield for physics.
    const int n = terrain.samples();
    const float cell = terrain.cellSize();
    const glm::vec2 o = terrain.origin();
    GameObject* ground = e.createObject("Terrain", &map->transform());
    ground->transform().setPosition({o.x, 0.0f, o.y});
    ground->AddComponent<HeightfieldCollider>()->setHeights(n, n, cell, terrain.heights());

    // ---- The drawn terrain: meshes per chunk, only where land rises near the sea's surface, in
    // several levels of detail; each chunk draws the one its distance from the camera asks for.
    int chunkCells = 64;
    if (auto it = j.find("chunkCells"); it != j.end()) {
        if (!it->is_number_integer() || it->get<int>() < 8 || it->get<int>() > 512 || it->get<int>() % 8 != 0)
            fail(where, "chunkCells", "expected a whole number from 8 to 512, a multiple of 8");
        chunkCells = it->get<int>();
    }
    std::vector<int> lodSteps = {1, 2, 4, 8};
    std::vector<float> lodDistances = {4000.0f, 8000.0f, 16000.0f};
    float sceneryDistance = 9000.0f;
    if (auto it = j.find("lod"); it != j.end()) {
        const std::string lw = where + ": lod";
        onlyKeys(*it, {"steps", "distances", "sceneryDistance"}, lw);
        if (it->contains("steps")) {
            lodSteps.clear();
            for (const json& v : (*it)["steps"]) {
                if (!v.is_number_integer() || v.get<int>() < 1 || chunkCells % v.get<int>() != 0)
                    fail(lw, "steps", "expected whole numbers that divide chunkCells");
                lodSteps.push_back(v.get<int>());
            }
        }
        if (it->contains("distances")) {
            lodDistances.clear();
            for (const json& v : (*it)["distances"]) {
                if (!v.is_number()) fail(lw, "distances", "expected numbers");
                lodDistances.push_back(v.get<float>());
            }
        }
        if (lodSteps.empty() || lodDistances.size() + 1 != lodSteps.size())
            fail(lw, "distances", "expected one distance fewer than there are steps");
        sceneryDistance = optNumber(*it, "sceneryDistance", sceneryDistance, lw);
    }
    auto terrainMat = std::make_shared<Material>(Color(1.0f));
    terrainMat->name = "Terrain";
    terrainMat->vertexColors = true;
    const int chunks = (n - 1 + chunkCells - 1) / chunkCells;
    const float hideBelow = recipe.seaLevel - 4.0f;
    GameObject* chunkRoot = e.createObject("TerrainChunks", &map->transform());
    std::map<int, TerrainLod*> chunkLods;
    auto chunkOf = [&](float x, float z) {
        const int cx = std::clamp(static_cast<int>((x - o.x) / cell) / chunkCells, 0, chunks - 1);
        const int cz = std::clamp(static_cast<int>((z - o.y) / cell) / chunkCells, 0, chunks - 1);
        return cz * chunks + cx;
    };
    // Colour variation over the land: meadows and woods in broad patches.
    auto patch = [](float x, float z) {
        return 0.5f + 0.25f * std::sin(x * 0.0011f + std::cos(z * 0.0007f) * 2.0f) +
               0.25f * std::sin(z * 0.0013f - x * 0.0004f);
    };
    for (int cz = 0; cz < chunks; ++cz)
        for (int cx = 0; cx < chunks; ++cx) {
            const int x0 = cx * chunkCells, z0 = cz * chunkCells;
            const int x1 = std::min(x0 + chunkCells, n - 1), z1 = std::min(z0 + chunkCells, n - 1);
            bool land = false;
            for (int iz = z0; iz <= z1 && !land; ++iz)
                for (int ix = x0; ix <= x1 && !land; ++ix) land = terrain.sample(ix, iz) > hideBelow;
            if (!land) continue;
            const Vec3 corner(o.x + static_cast<float>(x0) * cell, 0.0f, o.y + static_cast<float>(z0) * cell);
            GameObject* chunk = e.createObject(fmt::format("Chunk_{}_{}", cx, cz), &chunkRoot->transform());
            chunk->transform().setPosition(corner);
            auto* lod = chunk->AddComponent<TerrainLod>();
            lod->distances = lodDistances;
            lod->sceneryDistance = sceneryDistance;
            lod->center = corner + Vec3(static_cast<float>(x1 - x0) * cell * 0.5f, 0.0f,
                                        static_cast<float>(z1 - z0) * cell * 0.5f);
            lod->halfSize = Vec2(static_cast<float>(x1 - x0), static_cast<float>(z1 - z0)) * cell * 0.5f;
            for (std::size_t level = 0; level < lodSteps.size(); ++level) {
                const int st = lodSteps[level];
                LowPoly lp;
                auto at = [&](int ix, int iz) {
                    return Vec3(static_cast<float>(ix - x0) * cell, terrain.sample(ix, iz),
                                static_cast<float>(iz - z0) * cell);
                };
                for (int iz = z0; iz < z1; iz += st)
                    for (int ix = x0; ix < x1; ix += st) {
                        const int jx = std::min(ix + st, x1), jz = std::min(iz + st, z1);
                        const Vec3 a = at(ix, iz), b = at(jx, iz), c = at(ix, jz), d = at(jx, jz);
                        // Split along the diagonal from (1, 0) to (0, 1), as the heightfield is.
                        const std::uint32_t hash = mix(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iz));
                        const float px = corner.x + a.x, pz = corner.z + a.z;
                        if (std::max({a.y, b.y, c.y}) > hideBelow) {
                            const Vec3 nrm = glm::normalize(glm::cross(c - a, b - a));
                            const float jitter = static_cast<float>(hash & 0xFF) / 255.0f;
                            lp.triangle(a, c, b,
                                        terrainColor(pal, (a.y + b.y + c.y) / 3.0f, nrm.y, jitter, patch(px, pz)));
                        }
                        if (std::max({b.y, c.y, d.y}) > hideBelow) {
                            const Vec3 nrm = glm::normalize(glm::cross(c - b, d - b));
                            const float jitter = static_cast<float>((hash >> 8) & 0xFF) / 255.0f;
                            lp.triangle(b, c, d,
                                        terrainColor(pal, (b.y + c.y + d.y) / 3.0f, nrm.y, jitter, patch(px, pz)));
                        }
                    }
                // Skirts hanging from the chunk's edges hide the seams between levels of detail.
                auto skirt = [&](int ax, int az, int bx, int bz) {
                    const Vec3 p = at(ax, az), q = at(bx, bz);
                    if (std::max(p.y, q.y) <= hideBelow) return;
                    const Vec3 drop(0.0f, -60.0f, 0.0f);
                    const Color c = pal.rock;
                    lp.quad(p, q, q + drop, p + drop, c);
                    lp.quad(p, p + drop, q + drop, q, c);
                };
                for (int ix = x0; ix < x1; ix += st) {
                    const int jx = std::min(ix + st, x1);
                    skirt(ix, z0, jx, z0);
                    skirt(ix, z1, jx, z1);
                }
                for (int iz = z0; iz < z1; iz += st) {
                    const int jz = std::min(iz + st, z1);
                    skirt(x0, iz, x0, jz);
                    skirt(x1, iz, x1, jz);
                }
                GameObject* g = e.createObject(fmt::format("LOD{}", level), &chunk->transform());
                if (level == 0) w.triangles += lp.triangleCount();
                auto* r = g->AddComponent<MeshRenderer>(lp.take(chunk->name), terrainMat);
                r->setEnabled(level == 0);
                lod->levels.emplace_back(r);
            }
            lod->current = 0;
            chunkLods[cz * chunks + cx] = lod;
            ++w.drawnChunks;
        }

    // ---- The sea: a wide grid (it bends with the world) tagged "Water", solid at its surface.
    {
        const json empty = json::object();
        const json& sea = j.contains("sea") ? j["sea"] : empty;
        const std::string sw = where + ": sea";
        onlyKeys(sea, {"color", "extent", "cells"}, sw);
        const Color seaColor = colorOf(sea, "color", {0.16f, 0.45f, 0.62f, 1.0f}, sw);
        const float extent = optNumber(sea, "extent", recipe.size * 3.0f, sw);
        const int cells = static_cast<int>(optNumber(sea, "cells", 96.0f, sw));
        // Solid at its surface over the whole square: a flat heightfield (rays and contacts against
        // it are exact, where a box this wide would blur them).
        GameObject* seaObj = e.createObject("Sea", &map->transform());
        seaObj->tag = "Water";
        seaObj->layer = Physics::nameToLayer("Water") >= 0 ? Physics::nameToLayer("Water") : 4;
        seaObj->transform().setPosition({o.x, recipe.seaLevel, o.y});
        const int seaSamples = 9;
        seaObj->AddComponent<HeightfieldCollider>()->setHeights(
            seaSamples, seaSamples, recipe.size / static_cast<float>(seaSamples - 1),
            std::vector<float>(static_cast<std::size_t>(seaSamples * seaSamples), 0.0f));
        GameObject* surface = e.createObject("SeaSurface", &seaObj->transform());
        surface->transform().localPosition = {-o.x, 0.0f, -o.y};
        LowPoly lp;
        const float step = extent / static_cast<float>(std::max(cells, 1));
        for (int iz = 0; iz < cells; ++iz)
            for (int ix = 0; ix < cells; ++ix) {
                const float x = -extent * 0.5f + static_cast<float>(ix) * step;
                const float z = -extent * 0.5f + static_cast<float>(iz) * step;
                const float shade = 0.97f + 0.05f * static_cast<float>(mix(ix, iz) & 0xFF) / 255.0f;
                const Color c(Vec3(seaColor) * shade, 1.0f);
                lp.quad({x, 0, z}, {x, 0, z + step}, {x + step, 0, z + step}, {x + step, 0, z}, c);
            }
        auto seaMat = std::make_shared<Material>(Color(1.0f));
        seaMat->name = "Sea";
        seaMat->vertexColors = true;
        surface->AddComponent<MeshRenderer>(lp.take("Sea"), seaMat);
    }

    // ---- Airports: runway, landing area, spawn point, buildings.
    std::map<int, LowPoly> scenery;  // static scenery, merged per terrain chunk
    GameObject* airportRoot = e.createObject("Airports", &map->transform());
    auto runwayMat = std::make_shared<Material>(Color(1.0f));
    runwayMat->vertexColors = true;
    const int landingLayer = Physics::nameToLayer("Landing") >= 0 ? Physics::nameToLayer("Landing") : 8;
    for (const AirportRecipe& a : w.airports) {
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
        runway->AddComponent<MeshRenderer>(runwayMesh(a), runwayMat);
        if (a.buildings) airportBuildings(a, scenery[chunkOf(a.center.x, a.center.y)], &airport->transform());
    }

    // ---- Delivery areas.
    if (auto it = j.find("deliveryAreas"); it != j.end()) {
        if (!it->is_array()) fail(where, "deliveryAreas", "expected a list");
        GameObject* areas = e.createObject("DeliveryAreas", &map->transform());
        std::function<AreaData*(const json&, const std::string&, Transform*)> build =
            [&](const json& d, const std::string& dw, Transform* under) -> AreaData* {
            onlyKeys(d, {"AreaName", "position", "radius", "deliveryItemName", "subArea"}, dw);
            const std::string name = text(d, "AreaName", dw);
            const glm::vec2 p = xz(d, "position", dw);
            GameObject* g = e.createObject(name, under);
            g->transform().setPosition({p.x, std::max(terrain.heightAt(p.x, p.y), recipe.seaLevel), p.y});
            auto* ad = g->AddComponent<AreaData>();
            ad->AreaName = name;
            ad->radius = positive(d, "radius", dw);
            if (auto items = d.find("deliveryItemName"); items != d.end()) {
                if (!items->is_array()) fail(dw, "deliveryItemName", "expected a list of names");
                for (const json& s : *items) {
                    if (!s.is_string()) fail(dw, "deliveryItemName", "expected a list of names");
                    ad->deliveryItemName.push_back(s.get<std::string>());
                }
            }
            if (auto subs = d.find("subArea"); subs != d.end()) {
                if (!subs->is_array()) fail(dw, "subArea", "expected a list of areas");
                for (std::size_t k = 0; k < subs->size(); ++k)
                    ad->subArea.push_back(build((*subs)[k], fmt::format("{}: subArea[{}]", dw, k), &g->transform()));
            }
            return ad;
        };
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::string dw = fmt::format("{}: deliveryAreas[{}]", where, i);
            if ((*it)[i].is_object() && (*it)[i].contains("AreaName") && (*it)[i]["AreaName"].is_string())
                dw = fmt::format("{}: delivery area \"{}\"", where, (*it)[i]["AreaName"].get<std::string>());
            w.deliveryAreas.push_back(build((*it)[i], dw, &areas->transform()));
        }
    }

    // ---- Towns: houses with gable roofs around a centre, on land that is not too steep.
    auto groundOk = [&](float x, float z, float maxSlope) {
        const float h = terrain.heightAt(x, z);
        return h > pal.sandTop + 1.0f && h < pal.rockLine && terrain.normalAt(x, z).y > maxSlope &&
               !nearRunway(w.airports, x, z, 30.0f);
    };
    if (auto it = j.find("towns"); it != j.end()) {
        if (!it->is_array()) fail(where, "towns", "expected a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& t = (*it)[i];
            const std::string tw = fmt::format("{}: towns[{}]", where, i);
            onlyKeys(t, {"name", "center", "radius", "houses"}, tw);
            const glm::vec2 c = xz(t, "center", tw);
            const float radius = positive(t, "radius", tw);
            const int houses = static_cast<int>(positive(t, "houses", tw));
            Dice dice{mix(static_cast<std::uint32_t>(i) + 11u, recipe.seed)};
            const Color wallsC[] = {{0.95f, 0.93f, 0.86f, 1.0f}, {0.93f, 0.84f, 0.66f, 1.0f},
                                    {0.85f, 0.88f, 0.92f, 1.0f}, {0.96f, 0.78f, 0.62f, 1.0f}};
            const Color roofsC[] = {{0.72f, 0.28f, 0.20f, 1.0f}, {0.55f, 0.30f, 0.22f, 1.0f},
                                    {0.35f, 0.40f, 0.48f, 1.0f}};
            const float streetYaw = dice.range(0.0f, 90.0f);
            for (int k = 0; k < houses * 3 && houses > 0; ++k) {
                const float r = radius * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
                const float x = c.x + std::cos(ang) * r, z = c.y + std::sin(ang) * r;
                const float wv = dice.range(8.0f, 14.0f), lv = dice.range(9.0f, 18.0f), hv = dice.range(5.0f, 9.0f);
                const int wi = static_cast<int>(dice.next() * 4.0f) % 4, ri = static_cast<int>(dice.next() * 3.0f) % 3;
                const float yaw = streetYaw + (dice.next() < 0.5f ? 0.0f : 90.0f);
                if (!groundOk(x, z, 0.93f)) continue;
                const float y = terrain.heightAt(x, z) - 1.0f;
                LowPoly& lp = scenery[chunkOf(x, z)];
                const glm::mat4 m = placeAt({x, y, z}, yaw);
                const bool tall = dice.next() < 0.12f;
                const float height = tall ? hv * 2.8f : hv;
                lp.box(m * placeAt({0.0f, height * 0.5f, 0.0f}), {wv, height + 2.0f, lv}, wallsC[wi]);
                lp.roof(m * placeAt({0.0f, height + 1.0f, 0.0f}), wv + 1.5f, lv + 1.5f, wv * 0.4f, roofsC[ri]);
            }
        }
    }

    // ---- Trees and rocks over every island.
    {
        const json empty = json::object();
        const json& trees = j.contains("trees") ? j["trees"] : empty;
        const std::string tw = where + ": trees";
        onlyKeys(trees, {"perSquareKm", "rocksPerSquareKm"}, tw);
        const float density = optNumber(trees, "perSquareKm", 14.0f, tw);
        const float rockDensity = optNumber(trees, "rocksPerSquareKm", 3.0f, tw);
        const Color trunk{0.42f, 0.30f, 0.20f, 1.0f};
        const Color leaves[] = {{0.18f, 0.42f, 0.20f, 1.0f}, {0.24f, 0.50f, 0.22f, 1.0f}, {0.30f, 0.46f, 0.18f, 1.0f}};
        for (std::size_t i = 0; i < recipe.islands.size(); ++i) {
            const IslandRecipe& is = recipe.islands[i];
            const float reach = is.radius * (1.0f + is.coastWobble);
            const float areaKm = 3.14159f * reach * reach / 1.0e6f;
            Dice dice{mix(is.seed, 0x7EE5u)};
            const int count = static_cast<int>(areaKm * density);
            for (int k = 0; k < count; ++k) {
                const float r = reach * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
                const float x = is.center.x + std::cos(ang) * r, z = is.center.y + std::sin(ang) * r;
                const float size = dice.range(1.4f, 2.6f);
                const int li = static_cast<int>(dice.next() * 3.0f) % 3;
                // Trees grow in groves: a noise field thins them out between.
                if (std::sin(x * 0.0021f + is.seed) * std::cos(z * 0.0017f) < -0.1f) continue;
                if (!groundOk(x, z, 0.86f)) continue;
                const float y = terrain.heightAt(x, z) - 0.5f;
                LowPoly& lp = scenery[chunkOf(x, z)];
                // Eight triangles a tree: an open three-sided trunk under an open five-sided crown.
                lp.cone(placeAt({x, y, z}, k * 53.0f), 1.0f * size, 6.0f * size, 3, trunk, false);
                lp.cone(placeAt({x, y + 3.0f * size, z}, k * 37.0f), 5.0f * size, 14.0f * size, 5, leaves[li], false);
            }
            const int rocks = static_cast<int>(areaKm * rockDensity);
            for (int k = 0; k < rocks; ++k) {
                const float r = reach * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
                const float x = is.center.x + std::cos(ang) * r, z = is.center.y + std::sin(ang) * r;
                const float size = dice.range(4.0f, 16.0f);
                const float h = terrain.heightAt(x, z);
                if (h < 1.0f || nearRunway(w.airports, x, z, 40.0f)) continue;
                glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, h, z}) *
                              glm::mat4_cast(math::euler(dice.range(-25.0f, 25.0f), dice.range(0.0f, 360.0f),
                                                         dice.range(-25.0f, 25.0f)));
                scenery[chunkOf(x, z)].box(m, Vec3(size, size * 0.6f, size * 0.8f), {0.55f, 0.52f, 0.50f, 1.0f});
            }
        }
    }

    // ---- One scenery mesh per chunk.
    auto sceneryMat = std::make_shared<Material>(Color(1.0f));
    sceneryMat->name = "Scenery";
    sceneryMat->vertexColors = true;
    GameObject* sceneryRoot = e.createObject("Scenery", &map->transform());
    for (auto& [index, lp] : scenery) {
        if (lp.empty()) continue;
        GameObject* g = e.createObject(fmt::format("Scenery_{}", index), &sceneryRoot->transform());
        w.triangles += lp.triangleCount();
        auto* r = g->AddComponent<MeshRenderer>(lp.take(g->name), sceneryMat);
        if (auto it = chunkLods.find(index); it != chunkLods.end()) it->second->scenery = r;
    }
    return w;
}

}  // namespace aero::content
