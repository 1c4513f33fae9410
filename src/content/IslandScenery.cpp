// How the island world looks: the land's colours and meshes, the airports' buildings, the towns,
// trees and rocks, merged into one scenery mesh per terrain chunk (see IslandBuild.h).

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "content/IslandBuild.h"
#include "content/TerrainLod.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

using nlohmann::json;

namespace {

// A deterministic stream of numbers in [0, 1).
struct Dice {
    // The whole state is this one number, so the same seed repeats the same draws. Adding,
    // removing or moving a draw changes everything placed after it.
    std::uint32_t state;
    float next() {
        state = mix(state, 0xA5A5u);
        // The low 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
        // below 1. Callers rely on this when they scale a draw to an array index.
        return static_cast<float>(state & 0xFFFFFFu) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// The share is clamped because terrainColor passes values outside 0 to 1: its rock share, for one,
// starts at 0.3 and grows past 1 before the snow line.
Color lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * math::clamp01(t);
}

// `ny` is the y part of the face's unit normal: 1 on flat ground and smaller as it steepens.
// `jitter` and `patch` both run from 0 to 1.
Color terrainColor(const Palette& p, float h, float ny, float jitter, float patch) {
    Color c;
    // The first case that fits wins, so the order matters. A steep beach stays sand because height
    // is tested before slope. Slopes over about 46 degrees are rock at any greater height, and
    // snow lies only where it is flatter than about 39 degrees. With the default lines at 520 and
    // 800, a height of 660 gives a rock share of 0.5 + 0.3 = 0.8, and the blend is all rock from
    // 716 up.
    if (h < p.sandTop)
        c = h < 0.0f ? p.seaFloor : p.sand;
    else if (ny < 0.70f)
        c = p.rock;
    else if (h > p.snowLine && ny > 0.78f)
        c = p.snow;
    else if (h > p.rockLine)
        c = lerp(p.grass, p.rock, (h - p.rockLine) / (p.snowLine - p.rockLine) + 0.3f);
    else
        c = lerp(p.grass, p.forest, patch + (0.9f - ny) * 2.5f);
    // Each face a shade lighter or darker: the low-poly facets read even under a flat sun.
    return Color(glm::clamp(Vec3(c) * (0.94f + 0.1f * jitter), Vec3(0.0f), Vec3(1.0f)), 1.0f);
}

// Colour variation over the land: meadows and woods in broad patches.
float patch(float x, float z) {
    // Each sine adds at most 0.25 either way around 0.5, so the result stays within 0 to 1. It
    // depends only on the position, so the colours run on across chunk borders.
    return 0.5f + 0.25f * std::sin(x * 0.0011f + std::cos(z * 0.0007f) * 2.0f) +
           0.25f * std::sin(z * 0.0013f - x * 0.0004f);
}

// Where scenery must not stand: near a runway.
bool nearRunway(const std::vector<AirportRecipe>& airports, float x, float z, float margin) {
    for (const auto& a : airports) {
        const float yaw = a.yaw * math::kDeg2Rad;
        const glm::vec2 d(x - a.center.x, z - a.center.y);
        // The offset is turned into the runway's own frame, x across and y along. With a yaw of 90
        // degrees, a point 100 to the +x side gives (0, 100), which is 100 along the runway.
        const glm::vec2 local(d.x * std::cos(yaw) - d.y * std::sin(yaw),
                              d.x * std::sin(yaw) + d.y * std::cos(yaw));
        // The extra 200 at each side keeps room for the airport's buildings, which stand roughly
        // 70 to 110 beyond the runway's edge. A runway 40 wide with a margin of 30 clears 250 to
        // each side of its centre line.
        if (std::fabs(local.x) < a.width * 0.5f + 200.0f + margin &&
            std::fabs(local.y) < a.length * 0.5f + margin)
            return true;
    }
    return false;
}

// Dry land, below the rocks, not too steep and away from the runways.
bool groundOk(const IslandBuild& b, float x, float z, float maxSlope) {
    // `maxSlope` is compared with the normal's y, so it is a lower bound and a larger value asks
    // for flatter land. The 0.93 used for houses allows about 21 degrees, the 0.86 for trees about
    // 30. With the default palette the height must lie between 6 and 520.
    const float h = b.terrain().heightAt(x, z);
    return h > b.palette.sandTop + 1.0f && h < b.palette.rockLine &&
           b.terrain().normalAt(x, z).y > maxSlope && !nearRunway(b.world.airports, x, z, 30.0f);
}

std::shared_ptr<Material> vertexColored(const char* name) {
    auto m = std::make_shared<Material>(Color(1.0f));
    m->name = name;
    m->vertexColors = true;
    return m;
}

// ---- Terrain meshes

// The levels of detail of the drawn terrain: the cell step of each, and where each one ends.
struct LodRecipe {
    // There is one distance fewer than there are steps, because the last level has no end. A step
    // of 4 draws one cell where the terrain has 4 by 4.
    std::vector<int> steps = {1, 2, 4, 8};
    std::vector<float> distances = {4000.0f, 8000.0f, 16000.0f};
    float sceneryDistance = 9000.0f;
};

// The map's "chunkCells" (into `b`) and "lod".
LodRecipe readLod(IslandBuild& b) {
    // This is read before the steps, which are checked against it. Being a multiple of 8 keeps the
    // default steps 1, 2, 4 and 8 valid for any size allowed here.
    if (b.map.has("chunkCells")) {
        const char* what = "expected a whole number from 8 to 512, a multiple of 8";
        b.chunkCells = b.map.whole("chunkCells", 8, 512, what);
        if (b.chunkCells % 8 != 0) b.map.fail("chunkCells", what);
    }
    LodRecipe lod;
    const json* it = b.map.find("lod");
    if (!it) return lod;
    const ContentReader r(*it, b.where() + ": lod", FieldNaming::Plain);
    r.onlyKeys({"steps", "distances", "sceneryDistance"});
    if (const json* steps = r.find("steps")) {
        // An authored list replaces the default one; without the clear its steps would be added
        // after 1, 2, 4 and 8.
        lod.steps.clear();
        const char* what = "expected whole numbers that divide chunkCells";
        // Each level is a mesh of every chunk: eight of them at most.
        if (!steps->is_array() || steps->empty() || steps->size() > 8)
            r.fail("steps", "expected a list of 1 to 8 whole numbers that divide chunkCells");
        for (const json& v : *steps) {
            const int step = static_cast<int>(wholeValue(v, r.field("steps"), 1, b.chunkCells, what));
            // With 64 cells a step of 16 passes and one of 24 does not, since it would leave a
            // narrower cell at the end of every full chunk.
            if (b.chunkCells % step != 0) r.fail("steps", what);
            lod.steps.push_back(step);
        }
    }
    if (const json* distances = r.find("distances")) {
        if (!distances->is_array()) r.fail("distances", "expected a list of numbers");
        lod.distances.clear();
        for (const json& v : *distances) {
            const float d = floatValue(v, r.field("distances"), "expected numbers");
            // Each level reaches further than the one before it.
            const float after = lod.distances.empty() ? 0.0f : lod.distances.back();
            if (!(d > after && d <= kWorldReach))
                r.fail("distances", "expected growing distances above 0 and at most 1000000");
            lod.distances.push_back(d);
        }
    }
    // The counts are compared after both lists are read, so changing one may call for the other.
    // Steps of [1, 4] alone would meet the three default distances and fail; they need exactly
    // one.
    if (lod.steps.empty() || lod.distances.size() + 1 != lod.steps.size())
        r.fail("distances", "expected one distance fewer than there are steps");
    lod.sceneryDistance = r.number("sceneryDistance", 0.0f, kWorldReach, lod.sceneryDistance);
    return lod;
}

// The cells of one chunk, from (x0, z0) to (x1, z1) in terrain samples.
struct ChunkCells {
    // Both ends are sample indices and belong to the chunk. With 64 cells a side, the first chunk
    // runs from 0 to 64 and the next from 64 to 128, so neighbours share the samples on their
    // border.
    int x0, z0, x1, z1;
};

// What the levels of one chunk are built from, kept by its TerrainLod until they are shown.
struct ChunkSource {
    // The terrain is shared and the rest copied, so a level can be built later without reaching
    // back into the IslandBuild.
    std::shared_ptr<const Terrain> terrain;
    Palette palette;
    float hideBelow;  // triangles wholly below this stay out (the sea hides them)
    ChunkCells k;
    std::string name;
};

// One level of detail of a chunk: its cells `step` samples a side, coloured by the palette, with
// skirts hanging from its edges to hide the seams between levels. Vertices relative to the chunk.
LowPoly chunkLevel(const ChunkSource& s, int step) {
    const Terrain& terrain = *s.terrain;
    const ChunkCells& k = s.k;
    const float cell = terrain.cellSize();
    const float hideBelow = s.hideBelow;
    // The corner has no height of its own: vertices are relative in x and z but keep the terrain's
    // full height. It must match the position buildChunk gives the chunk object.
    const Vec3 corner(terrain.origin().x + static_cast<float>(k.x0) * cell, 0.0f,
                      terrain.origin().y + static_cast<float>(k.z0) * cell);
    LowPoly lp;
    auto at = [&](int ix, int iz) {
        return Vec3(static_cast<float>(ix - k.x0) * cell, terrain.sample(ix, iz),
                    static_cast<float>(iz - k.z0) * cell);
    };
    for (int iz = k.z0; iz < k.z1; iz += step)
        for (int ix = k.x0; ix < k.x1; ix += step) {
            // The last chunk of a row may not be a whole number of steps wide. From 64 to 100 with
            // a step of 8, the final cell runs from 96 to 100 instead of past the samples.
            const int jx = std::min(ix + step, k.x1), jz = std::min(iz + step, k.z1);
            const Vec3 a = at(ix, iz), bb = at(jx, iz), c = at(ix, jz), d = at(jx, jz);
            // Split along the diagonal from (1, 0) to (0, 1), as the heightfield is.
            const std::uint32_t hash = mix(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iz));
            // The colour patches are looked up by place in the world, not in the chunk, or the
            // pattern would start afresh at each chunk border.
            const float px = corner.x + a.x, pz = corner.z + a.z;
            // One corner above the limit is enough to keep the triangle, so faces that dip under
            // the sea at the shore are not cut away.
            if (std::max({a.y, bb.y, c.y}) > hideBelow) {
                // z crossed with x points up, so the normal's y is positive. Swapping the two
                // would make it negative, and all land above the sand would be coloured as steep
                // rock.
                const Vec3 nrm = glm::normalize(glm::cross(c - a, bb - a));
                // The two triangles of a cell take different bytes of one hash, so their shades
                // vary apart from each other. The hash comes from the sample indices alone, so
                // rebuilding the level gives the same shades.
                const float jitter = static_cast<float>(hash & 0xFF) / 255.0f;
                lp.triangle(a, c, bb,
                            terrainColor(s.palette, (a.y + bb.y + c.y) / 3.0f, nrm.y, jitter, patch(px, pz)));
            }
            if (std::max({bb.y, c.y, d.y}) > hideBelow) {
                const Vec3 nrm = glm::normalize(glm::cross(c - bb, d - bb));
                const float jitter = static_cast<float>((hash >> 8) & 0xFF) / 255.0f;
                lp.triangle(bb, c, d,
                            terrainColor(s.palette, (bb.y + c.y + d.y) / 3.0f, nrm.y, jitter, patch(px, pz)));
            }
        }
    auto skirt = [&](int ax, int az, int bx, int bz) {
        const Vec3 p = at(ax, az), q = at(bx, bz);
        if (std::max(p.y, q.y) <= hideBelow) return;
        const Vec3 drop(0.0f, -60.0f, 0.0f);
        const Color c = s.palette.rock;
        // The quad is added in both windings, so the skirt shows from either side and one helper
        // serves all four edges of the chunk.
        lp.quad(p, q, q + drop, p + drop, c);
        lp.quad(p, p + drop, q + drop, q, c);
    };
    for (int ix = k.x0; ix < k.x1; ix += step) {
        const int jx = std::min(ix + step, k.x1);
        skirt(ix, k.z0, jx, k.z0);
        skirt(ix, k.z1, jx, k.z1);
    }
    for (int iz = k.z0; iz < k.z1; iz += step) {
        const int jz = std::min(iz + step, k.z1);
        skirt(k.x0, iz, k.x0, jz);
        skirt(k.x1, iz, k.x1, jz);
    }
    return lp;
}

// Whether any sample of the chunk rises above `height`.
bool risesAbove(const Terrain& terrain, const ChunkCells& k, float height) {
    // The far edges are included, since the last row of cells uses those samples too.
    for (int iz = k.z0; iz <= k.z1; ++iz)
        for (int ix = k.x0; ix <= k.x1; ++ix)
            if (terrain.sample(ix, iz) > height) return true;
    return false;
}

// The chunk object at (cx, cz) with a mesh per level of detail; null when it is all deep sea.
TerrainLod* buildChunk(IslandBuild& b, const LodRecipe& lod, int cx, int cz, Transform* parent,
                       const std::shared_ptr<Material>& material) {
    const Terrain& terrain = b.terrain();
    const int n = terrain.samples();
    const float cell = terrain.cellSize();
    ChunkCells k{cx * b.chunkCells, cz * b.chunkCells, 0, 0};
    // The last chunk of a row ends at the last sample, so it may be smaller than the others.
    k.x1 = std::min(k.x0 + b.chunkCells, n - 1);
    k.z1 = std::min(k.z0 + b.chunkCells, n - 1);
    // This comes before any object is made, so a chunk of deep sea leaves nothing behind. The
    // height is the same one given to the source below as `hideBelow`; the two must stay equal, or
    // a chunk could be made with no triangle to draw.
    if (!risesAbove(terrain, k, b.recipe.seaLevel - 4.0f)) return nullptr;
    const Vec3 corner(terrain.origin().x + static_cast<float>(k.x0) * cell, 0.0f,
                      terrain.origin().y + static_cast<float>(k.z0) * cell);
    Engine& e = Engine::get();
    GameObject* chunk = e.createObject(fmt::format("Chunk_{}_{}", cx, cz), parent);
    chunk->transform().setPosition(corner);
    auto* l = chunk->AddComponent<TerrainLod>();
    l->distances = lod.distances;
    l->sceneryDistance = lod.sceneryDistance;
    // The extent comes from the clamped cells, so a shorter chunk at the edge still gets its true
    // centre and half size.
    const Vec2 extent = Vec2(static_cast<float>(k.x1 - k.x0), static_cast<float>(k.z1 - k.z0)) * cell;
    l->center = corner + Vec3(extent.x * 0.5f, 0.0f, extent.y * 0.5f);
    l->halfSize = extent * 0.5f;
    // Each level's mesh is built when the level is first shown.
    for (std::size_t level = 0; level < lod.steps.size(); ++level) {
        // The levels are added in the order of the steps, and that position is the number by which
        // a mesh is later asked for. Each renderer starts with no mesh and switched off.
        GameObject* g = e.createObject(fmt::format("LOD{}", level), &chunk->transform());
        auto* r = g->AddComponent<MeshRenderer>(nullptr, material);
        r->setEnabled(false);
        l->levels.emplace_back(r);
    }
    auto source = std::make_shared<const ChunkSource>(
        ChunkSource{b.world.terrain, b.palette, b.recipe.seaLevel - 4.0f, k, chunk->name});
    // The function is kept by the chunk and called after this one has returned, so it shares the
    // source and holds its own copy of the steps. A level out of range throws from `at`.
    l->levelMesh = [source, steps = lod.steps](int level) {
        return drawnOnly(chunkLevel(*source, steps.at(static_cast<std::size_t>(level))).take(source->name));
    };
    return l;
}

}  // namespace

void readPalette(IslandBuild& b) {
    const json* colors = b.map.find("colors");
    if (!colors) return;
    const ContentReader r(*colors, b.where() + ": colors", FieldNaming::Plain);
    r.onlyKeys({"sand", "grass", "forest", "rock", "snow", "seaFloor", "sandTop", "rockLine", "snowLine"});
    Palette& p = b.palette;
    // Each field falls back to the value already in the palette, so a map may set just a few. This
    // has to be done before the chunks are made, because they copy the palette.
    p.sand = r.color("sand", p.sand);
    p.grass = r.color("grass", p.grass);
    p.forest = r.color("forest", p.forest);
    p.rock = r.color("rock", p.rock);
    p.snow = r.color("snow", p.snow);
    p.seaFloor = r.color("seaFloor", p.seaFloor);
    p.sandTop = r.number("sandTop", -kMostHeight, kMostHeight, p.sandTop);
    p.rockLine = r.number("rockLine", -kMostHeight, kMostHeight, p.rockLine);
    // terrainColor divides by the gap between the lines, so it may not be zero. The test below
    // also sees defaults: a rockLine of 900 alone fails against the default snowLine of 800.
    p.snowLine = r.number("snowLine", -kMostHeight, kMostHeight, p.snowLine);
    // The grass turns to rock between the two lines.
    if (!(p.rockLine < p.snowLine)) r.fail("snowLine", "must lie above rockLine");
}

void buildTerrainMeshes(IslandBuild& b) {
    // This may change chunkCells, so it must come before the chunks are counted.
    const LodRecipe lod = readLod(b);
    auto terrainMat = vertexColored("Terrain");
    // The division rounds up so that leftover cells get a chunk too: 1030 cells at 64 a chunk make
    // 17, the last one 6 cells wide.
    b.chunks = (b.terrain().samples() - 1 + b.chunkCells - 1) / b.chunkCells;
    GameObject* chunkRoot = Engine::get().createObject("TerrainChunks", &b.world.root->transform());
    for (int cz = 0; cz < b.chunks; ++cz)
        for (int cx = 0; cx < b.chunks; ++cx)
            if (TerrainLod* l = buildChunk(b, lod, cx, cz, &chunkRoot->transform(), terrainMat)) {
                // Chunks are numbered row by row: with 17 a row, column 3 of row 2 is 2 * 17 + 3 =
                // 37. The scenery is matched by the same number. A chunk of deep sea has no entry.
                b.chunkLods[cz * b.chunks + cx] = l;
                ++b.world.drawnChunks;
            }
}

std::shared_ptr<Mesh> runwayMesh(const AirportRecipe& a) {
    LowPoly lp;
    // The mesh lies in the runway's own frame: x across, z along, and the middle of the runway at
    // the origin.
    const float L = a.length, W = a.width;
    const Color white{0.93f, 0.93f, 0.9f, 1.0f};
    switch (a.surface) {
        case AirportRecipe::Surface::Asphalt: {
            // The top comes out at -0.5 + 0.52 = 0.02, and the paint, centred at 0.04 and 0.06
            // thick, reaches 0.07. That gap keeps the markings from flickering against the
            // surface.
            lp.box(placeAt({0.0f, -0.5f, 0.0f}), {W + 8.0f, 1.04f, L + 8.0f}, {0.26f, 0.27f, 0.29f, 1.0f});
            // Dashes of 24 start every 60 and stay clear of both ends. A length of 1000 gives 14
            // of them, centred from -420 to 360; one of 160 or less gives none.
            for (float z = -L * 0.5f + 80.0f; z < L * 0.5f - 80.0f; z += 60.0f)
                lp.box(placeAt({0.0f, 0.04f, z}), {1.0f, 0.06f, 24.0f}, white);
            // The two values of `side` pick the left or right edge for the long line, but the near
            // or far end for the threshold bars.
            for (int side : {-1, 1}) {
                lp.box(placeAt({side * (W * 0.5f - 1.0f), 0.04f, 0.0f}), {0.8f, 0.06f, L - 10.0f}, white);
                for (int i = 0; i < 4; ++i) {  // the threshold bars at both ends
                    // Each offset is used on both sides of the centre, so an end has eight bars.
                    // For a width of 40 they stand at 2, 6, 10 and 14 to each side.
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
            // The buoys mark both edges of the lane every 120, with the far end included when the
            // length divides evenly: 960 gives nine a side.
            for (int side : {-1, 1})
                for (float z = -L * 0.5f; z <= L * 0.5f; z += 120.0f)
                    lp.cone(placeAt({side * W * 0.5f, -0.5f, z}), 1.6f, 3.5f, 6, buoy);
            lp.box(placeAt({-W * 0.5f - 14.0f, 0.5f, -L * 0.5f + 30.0f}), {10.0f, 1.5f, 60.0f},
                   {0.55f, 0.40f, 0.26f, 1.0f});  // the pier
            break;
        }
    }
    return drawnOnly(lp.take("Runway"));
}

void buildAirportBuildings(IslandBuild& b, const AirportRecipe& a, Transform* parent) {
    // The whole airport is drawn into the chunk under its centre, even where a building stands
    // over the border. The reference stays valid because a map does not move its entries when
    // others are added.
    LowPoly& lp = b.scenery[b.chunkOf(a.center.x, a.center.y)];
    Engine& e = Engine::get();
    const float side = a.width * 0.5f + 70.0f;
    const Quat turn = math::euler(0.0f, a.yaw, 0.0f);
    const Vec3 base(a.center.x, a.height, a.center.y);
    // Makes the collider object for one building and returns the matrix that draws it at the same
    // place and turn. `local` is in the runway's frame and marks the middle of the building's
    // foot, so the collider's centre is raised by half its height.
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
    // Grass and water airports both count as small: one hangar and a low tower, without an apron.
    const bool small = a.surface != AirportRecipe::Surface::Asphalt;
    const int hangars = small ? 1 : 3;
    const Vec3 hangarSize = small ? Vec3(26.0f, 10.0f, 22.0f) : Vec3(40.0f, 14.0f, 34.0f);
    const Color walls[] = {
        {0.80f, 0.82f, 0.84f, 1.0f}, {0.70f, 0.30f, 0.24f, 1.0f}, {0.86f, 0.80f, 0.62f, 1.0f}};
    for (int i = 0; i < hangars; ++i) {
        // Hangars stand in a row along the runway with gaps of 12. For a length of 1000 the three
        // large ones are centred at -180, -134 and -88.
        const float z = -a.length * 0.18f + static_cast<float>(i) * (hangarSize.z + 12.0f);
        glm::mat4 m =
            place(fmt::format("Hangar{}", i + 1), {side + hangarSize.x * 0.5f, 0.0f, z}, hangarSize);
        lp.box(m * placeAt({0.0f, hangarSize.y * 0.5f, 0.0f}), hangarSize, walls[i % 3]);
        lp.roof(m * placeAt({0.0f, hangarSize.y, 0.0f}), hangarSize.x + 2.0f, hangarSize.z + 2.0f, 5.0f,
                {0.42f, 0.46f, 0.50f, 1.0f});
        // The door is on the side facing the runway and stands 0.3 out of the wall, so the two
        // surfaces do not fall together.
        lp.box(m * placeAt({-hangarSize.x * 0.5f - 0.1f, hangarSize.y * 0.4f, 0.0f}),
               {0.4f, hangarSize.y * 0.8f, hangarSize.z * 0.7f}, {0.30f, 0.33f, 0.36f, 1.0f});  // the door
    }
    const float towerH = small ? 14.0f : 32.0f;
    // The collider takes in the cab and its lid as well as the shaft: at a tower height of 32 the
    // lid ends at 37.8 and the collider at 38.
    glm::mat4 m = place("Tower", {side + 12.0f, 0.0f, a.length * 0.12f}, {8.0f, towerH + 6.0f, 8.0f});
    lp.box(m * placeAt({0.0f, towerH * 0.5f, 0.0f}), {6.0f, towerH, 6.0f}, {0.90f, 0.90f, 0.86f, 1.0f});
    lp.box(m * placeAt({0.0f, towerH + 2.5f, 0.0f}), {10.0f, 5.0f, 10.0f}, {0.30f, 0.55f, 0.70f, 1.0f});
    lp.box(m * placeAt({0.0f, towerH + 5.4f, 0.0f}), {11.0f, 0.8f, 11.0f}, {0.85f, 0.25f, 0.2f, 1.0f});
    // The apron runs from 28 to 88 beyond the runway's edge, so it reaches under the hangar
    // fronts. Its top lies 0.01 above the airport's height, and it is only drawn, with no
    // collider.
    if (!small)  // the apron before the hangars
        lp.box(placeAt(base + turn * Vec3(side - 12.0f, -0.49f, 0.0f), a.yaw), {60.0f, 1.0f, a.length * 0.5f},
               {0.34f, 0.35f, 0.36f, 1.0f});
}

namespace {

// The area within an island's furthest shore, in square kilometres: where its trees may stand.
float islandAreaKm(const IslandRecipe& is) {
    // This is an upper bound, as the real coast may lie further in. A radius of 2000 with a wobble
    // of 0.25 reaches 2500 and gives about 19.6.
    const float reach = is.radius * (1.0f + is.coastWobble);
    return 3.14159f * reach * reach / 1.0e6f;
}

// The houses of one town, drawn into the scenery.
void buildTown(IslandBuild& b, const json& t, std::size_t i) {
    const ContentReader r(t, fmt::format("{}: towns[{}]", b.where(), i), FieldNaming::Plain);
    r.onlyKeys({"name", "center", "radius", "houses"});
    const glm::vec2 c = r.vec2("center", "expected [x, z]");
    checkPlace(r, "center", c);
    // Messages name the sizes in quotes, the others plainly. A town spreads up to 100 km wide and
    // tries three places for each of up to 10000 houses.
    const ContentReader quoted = r.named(FieldNaming::Quoted);
    const float radius = quoted.positive("radius");
    if (!(radius <= 1e5f)) quoted.fail("radius", "expected a number above 0 and at most 100000");
    const int houses = quoted.whole("houses", 1, 10000, "expected a whole number of houses from 1 to 10000");
    Dice dice{mix(static_cast<std::uint32_t>(i) + 11u, b.recipe.seed)};
    const Color wallsC[] = {{0.95f, 0.93f, 0.86f, 1.0f},
                            {0.93f, 0.84f, 0.66f, 1.0f},
                            {0.85f, 0.88f, 0.92f, 1.0f},
                            {0.96f, 0.78f, 0.62f, 1.0f}};
    const Color roofsC[] = {
        {0.72f, 0.28f, 0.20f, 1.0f}, {0.55f, 0.30f, 0.22f, 1.0f}, {0.35f, 0.40f, 0.48f, 1.0f}};
    const float streetYaw = dice.range(0.0f, 90.0f);
    for (int k = 0; k < houses * 3 && houses > 0; ++k) {
        const float rr = radius * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
        const float x = c.x + std::cos(ang) * rr, z = c.y + std::sin(ang) * rr;
        const float wv = dice.range(8.0f, 14.0f), lv = dice.range(9.0f, 18.0f), hv = dice.range(5.0f, 9.0f);
        const int wi = static_cast<int>(dice.next() * 4.0f) % 4,
                  ri = static_cast<int>(dice.next() * 3.0f) % 3;
        const float yaw = streetYaw + (dice.next() < 0.5f ? 0.0f : 90.0f);
        if (!groundOk(b, x, z, 0.93f)) continue;
        const float y = b.terrain().heightAt(x, z) - 1.0f;
        LowPoly& lp = b.scenery[b.chunkOf(x, z)];
        const glm::mat4 m = placeAt({x, y, z}, yaw);
        const bool tall = dice.next() < 0.12f;
        const float height = tall ? hv * 2.8f : hv;
        lp.box(m * placeAt({0.0f, height * 0.5f, 0.0f}), {wv, height + 2.0f, lv}, wallsC[wi]);
        lp.roof(m * placeAt({0.0f, height + 1.0f, 0.0f}), wv + 1.5f, lv + 1.5f, wv * 0.4f, roofsC[ri]);
        // Lit windows at night: a warm band just proud of the walls, one a storey, in most houses.
        // (Chosen by the house's number, so the town's own dice run as before.)
        if ((static_cast<std::uint32_t>(k) * 2654435761u >> 16) % 10u < 7u) {
            const Color lamp{1.0f, 0.84f, 0.46f, 1.0f};
            for (float storey = hv * 0.5f; storey < height; storey += hv)
                b.nightLamps.box(m * placeAt({0.0f, storey, 0.0f}), {wv + 0.3f, 1.6f, lv * 0.6f}, lamp);
        }
    }
}

// The trees and rocks of one island, `density` and `rockDensity` a square kilometre.
void plantIsland(IslandBuild& b, const IslandRecipe& is, float density, float rockDensity) {
    const Color trunk{0.42f, 0.30f, 0.20f, 1.0f};
    const Color leaves[] = {
        {0.18f, 0.42f, 0.20f, 1.0f}, {0.24f, 0.50f, 0.22f, 1.0f}, {0.30f, 0.46f, 0.18f, 1.0f}};
    const float areaKm = islandAreaKm(is);
    const float reach = is.radius * (1.0f + is.coastWobble);
    Dice dice{mix(is.seed, 0x7EE5u)};
    // This is the number of places tried, not of trees: those between groves or on unfit ground
    // are skipped and not replaced.
    const int count = static_cast<int>(areaKm * density);
    for (int k = 0; k < count; ++k) {
        const float r = reach * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
        const float x = is.center.x + std::cos(ang) * r, z = is.center.y + std::sin(ang) * r;
        const float size = dice.range(1.4f, 2.6f);
        const int li = static_cast<int>(dice.next() * 3.0f) % 3;
        // Trees grow in groves: a noise field thins them out between.
        if (std::sin(x * 0.0021f + is.seed) * std::cos(z * 0.0017f) < -0.1f) continue;
        if (!groundOk(b, x, z, 0.86f)) continue;
        // The trunk is open underneath, so it is set half a unit into the ground to hide its foot.
        const float y = b.terrain().heightAt(x, z) - 0.5f;
        LowPoly& lp = b.scenery[b.chunkOf(x, z)];
        // Eight triangles a tree: an open three-sided trunk under an open five-sided crown.
        lp.cone(placeAt({x, y, z}, k * 53.0f), 1.0f * size, 6.0f * size, 3, trunk, false);
        // The crown starts halfway up the trunk so that the two overlap. At a size of 2 the trunk
        // ends at 12, and the crown runs from 6 to 34.
        lp.cone(placeAt({x, y + 3.0f * size, z}, k * 37.0f), 5.0f * size, 14.0f * size, 5, leaves[li], false);
    }
    const int rocks = static_cast<int>(areaKm * rockDensity);
    for (int k = 0; k < rocks; ++k) {
        const float r = reach * std::sqrt(dice.next()), ang = dice.range(0.0f, 6.2831853f);
        const float x = is.center.x + std::cos(ang) * r, z = is.center.y + std::sin(ang) * r;
        const float size = dice.range(4.0f, 16.0f);
        const float h = b.terrain().heightAt(x, z);
        // Rocks do not use groundOk: they may lie on steep slopes, on beaches and above the rock
        // line, just not under a height of 1 or near a runway.
        if (h < 1.0f || nearRunway(b.world.airports, x, z, 40.0f)) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, h, z}) *
                      glm::mat4_cast(math::euler(dice.range(-25.0f, 25.0f), dice.range(0.0f, 360.0f),
                                                 dice.range(-25.0f, 25.0f)));
        // The box is centred on the ground, so about half of it is buried and the random tilt
        // leaves no edge hanging. A size of 10 makes it 10 by 6 by 8.
        b.scenery[b.chunkOf(x, z)].box(m, Vec3(size, size * 0.6f, size * 0.8f), {0.55f, 0.52f, 0.50f, 1.0f});
    }
}

}  // namespace

void buildTowns(IslandBuild& b) {
    const json* towns = b.map.find("towns");
    if (!towns) return;
    if (!towns->is_array()) b.map.fail("towns", "expected a list");
    // The index serves both the error messages and the town's seed.
    for (std::size_t i = 0; i < towns->size(); ++i) buildTown(b, (*towns)[i], i);
}

void buildTreesAndRocks(IslandBuild& b) {
    static const json kEmpty = json::object();
    const json* treesJson = b.map.find("trees");
    // A map without "trees" is read as an empty object, so it gets the default densities of 14 and
    // 3 instead of bare islands.
    const ContentReader trees(treesJson ? *treesJson : kEmpty, b.where() + ": trees", FieldNaming::Plain);
    trees.onlyKeys({"perSquareKm", "rocksPerSquareKm"});
    // Up to 10000 trees and rocks a square kilometre, and at most half a million trees and a hundred
    // thousand rocks over all the islands (eight and twelve triangles each): some 600 MB of scenery at
    // most, where the authored island plants thirty thousand.
    const float density = trees.number("perSquareKm", 0.0f, 10000.0f, 14.0f);
    const float rockDensity = trees.number("rocksPerSquareKm", 0.0f, 10000.0f, 3.0f);
    // The budget is for all islands together, so their areas are added up before any planting. At
    // the default 14 trees a square kilometre, the limit is reached at about 35700 square
    // kilometres.
    double areaKm = 0.0;
    for (const IslandRecipe& is : b.recipe.islands) areaKm += islandAreaKm(is);
    auto withinBudget = [&](const char* key, float perKm, double most) {
        if (areaKm * perKm <= most) return;
        trees.fail(key,
                   fmt::format("{} a square km over the islands' {} square km makes {}, more than the {} "
                               "a world affords",
                               numberText(perKm), numberText(std::round(areaKm)),
                               numberText(std::round(areaKm * perKm)), numberText(most)));
    };
    // Both limits are checked before the first tree is planted, so a map over budget fails without
    // having built any of them.
    withinBudget("perSquareKm", density, 5e5);
    withinBudget("rocksPerSquareKm", rockDensity, 1e5);
    for (const IslandRecipe& is : b.recipe.islands) plantIsland(b, is, density, rockDensity);
}

void buildSceneryMeshes(IslandBuild& b) {
    auto sceneryMat = vertexColored("Scenery");
    GameObject* sceneryRoot = Engine::get().createObject("Scenery", &b.world.root->transform());
    // This must come after every step that adds scenery, since each chunk's triangles are taken
    // out of their builder here.
    for (auto& [index, lp] : b.scenery) {
        if (lp.empty()) continue;
        // The object is left at the root's origin because the scenery was gathered in world
        // coordinates, unlike the terrain levels, which are relative to their chunk.
        GameObject* g =
            Engine::get().createObject(fmt::format("Scenery_{}", index), &sceneryRoot->transform());
        // The count is read before `take` moves the triangles into the mesh.
        b.world.triangles += lp.triangleCount();
        auto* r = g->AddComponent<MeshRenderer>(drawnOnly(lp.take(g->name)), sceneryMat);
        // The chunk's TerrainLod is given the renderer so that it can show and hide it. Scenery
        // whose chunk has no drawn terrain is not tied to one.
        if (auto it = b.chunkLods.find(index); it != b.chunkLods.end()) it->second->scenery = r;
    }
}

}  // namespace aero::content
