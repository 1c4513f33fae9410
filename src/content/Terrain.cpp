#include "content/Terrain.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "platform/engine/ContentReader.h"
#include "platform/engine/Parallel.h"
#include "platform/math/Math.h"

namespace aero::content {

using nlohmann::json;

std::uint32_t mixBits(std::uint32_t h) {
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

namespace {

std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return mixBits(seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                   static_cast<std::uint32_t>(y) * 0xC2B2AE3Du);
}

float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;  // [-1, 1]
}

// Smooth value noise in [-1, 1].
float valueNoise(float x, float y, std::uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float smoothstep(float e0, float e1, float x) {
    float t = math::clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Height of one island above the sea floor's reach: negative outside its coast.
float islandHeight(const IslandRecipe& is, float x, float z, float seaFloor) {
    glm::vec2 d(x - is.center.x, z - is.center.y);
    float dist = glm::length(d);
    if (dist > is.radius * (1.0f + is.coastWobble) + 2000.0f) return seaFloor;
    float angle = std::atan2(d.y, d.x);
    // The coast wanders: the radius changes with the direction.
    float wobble = fbm(std::cos(angle) * 1.7f + 10.0f, std::sin(angle) * 1.7f + 10.0f, is.seed, 3);
    float r = is.radius * (1.0f + is.coastWobble * wobble);
    float t = dist / r;  // 0 at the centre, 1 on the coast
    float detail = fbm(x / 900.0f, z / 900.0f, is.seed + 7u, 4);
    float land;
    switch (is.shape) {
        case IslandRecipe::Shape::Peak: {
            // One pointed summit over a broad base.
            float cone = std::pow(std::max(0.0f, 1.0f - t), 2.2f);
            land = is.height * cone * (1.0f + 0.08f * detail);
            break;
        }
        case IslandRecipe::Shape::Mesa: {
            // A flat top ringed by cliffs.
            float top = 1.0f - smoothstep(0.42f, 0.55f, t);
            float foot = 0.12f * (1.0f - smoothstep(0.55f, 1.0f, t));
            land = is.height * (std::max(top, foot) + 0.02f * detail);
            break;
        }
        case IslandRecipe::Shape::Mountain: {
            float body = std::pow(std::max(0.0f, 1.0f - t), 1.4f);
            float ridges = 1.0f - std::fabs(fbm(x / 1400.0f, z / 1400.0f, is.seed + 3u, 4));
            land = is.height * body * (0.6f + 0.4f * ridges);
            break;
        }
        case IslandRecipe::Shape::Hills:
        default: {
            float body = 1.0f - smoothstep(0.0f, 1.0f, t);
            land = is.height * body * (0.55f + 0.45f * (0.5f + 0.5f * detail));
            break;
        }
    }
    // A beach: the last stretch before the coast stays just above the water.
    float beachT = is.beachWidth / std::max(r, 1.0f);
    float beach = 2.5f * (1.0f - smoothstep(1.0f - beachT, 1.0f, t));
    float onLand = std::max(land, beach);
    if (t <= 1.0f - beachT) return onLand;
    // Beyond the beach the shore dives to the sea floor.
    float under = seaFloor * smoothstep(1.0f, 1.35f, t);
    float blend = smoothstep(1.0f - beachT, 1.0f + 0.05f, t);
    return onLand * (1.0f - blend) + std::min(under, -0.5f) * blend;
}

}  // namespace

void checkPlace(const ContentReader& r, std::string_view key, const glm::vec2& p) {
    if (!(std::fabs(p.x) <= kWorldReach && std::fabs(p.y) <= kWorldReach))
        r.fail(key, "expected [x, z], each from -1000000 to 1000000");
}

namespace {

// One island of the recipe; its seed follows the recipe's.
IslandRecipe readIsland(const TerrainRecipe& r, const json& e, const std::string& where, std::size_t i) {
    const ContentReader at(e, fmt::format("{}: islands[{}]", where, i), FieldNaming::Plain);
    if (!e.is_object()) at.fail("island", "expected an object");
    IslandRecipe is;
    if (at.has("name")) is.name = at.text("name");
    // Once it has a name, the island is called by it.
    const ContentReader in =
        at.has("name")
            ? ContentReader(e, fmt::format("{}: island {}", where, quote(is.name)), FieldNaming::Plain)
            : at;
    if (in.has("center")) is.center = in.vec2("center", "expected [x, z]");
    checkPlace(in, "center", is.center);
    // Up to a million units (the widest terrain) from the centre to the shore.
    is.radius = in.number("radius", is.radius);
    if (!(is.radius > 0)) in.fail("radius", "must be positive");
    if (!(is.radius <= kWorldReach)) in.fail("radius", "expected a number up to 1000000");
    is.height = in.number("height", 0.0f, kMostHeight, is.height);
    is.beachWidth = in.number("beachWidth", 0.0f, is.radius, is.beachWidth);
    is.coastWobble = in.number("coastWobble", is.coastWobble);
    if (!(is.coastWobble >= 0 && is.coastWobble < 0.9f)) in.fail("coastWobble", "must be from 0 to 0.9");
    is.seed = r.seed + static_cast<std::uint32_t>(i) * 7919u;
    if (in.has("shape")) {
        constexpr IslandRecipe::Shape kShapes[] = {IslandRecipe::Shape::Hills, IslandRecipe::Shape::Mesa,
                                                   IslandRecipe::Shape::Peak, IslandRecipe::Shape::Mountain};
        is.shape = kShapes[in.choice("shape", {"hills", "mesa", "peak", "mountain"},
                                     "expected hills, mesa, peak or mountain")];
    }
    return is;
}

}  // namespace

TerrainRecipe terrainRecipeFromJson(const json& j, const std::string& where) {
    const ContentReader t(j, where, FieldNaming::Plain);
    if (!j.is_object()) t.fail("terrain", "expected an object");
    TerrainRecipe r;
    // A square from 1 km to 1000 km a side: beyond that a float no longer places things to a unit.
    r.size = t.number("size", r.size);
    if (!(r.size > 0)) t.fail("size", "must be positive");
    if (!(r.size >= 1000.0f && r.size <= kWorldReach))
        t.fail("size", "expected a number from 1000 to 1000000");
    // Up to 4097 samples a side: the heights, the ground's collider and the drawn land of 4097 x 4097
    // samples take 1.3 GB and 9 s to build; twice as many would take 5 GB.
    if (t.has("samples")) r.samples = t.whole("samples", 2, 4097);
    r.seaLevel = t.number("seaLevel", -kMostHeight, kMostHeight, r.seaLevel);
    r.seaFloor = t.number("seaFloor", -kMostHeight, kMostHeight, r.seaFloor);
    if (!(r.seaFloor < r.seaLevel)) t.fail("seaFloor", "must lie below seaLevel");
    if (const json* seed = t.find("seed"))
        r.seed = static_cast<std::uint32_t>(wholeValue(*seed, t.field("seed"), 0, 4294967295ll,
                                                       "expected a whole number from 0 to 4294967295"));
    if (const json* islands = t.find("islands")) {
        if (!islands->is_array()) t.fail("islands", "expected a list");
        // Every sample of the grid asks every island for its height.
        if (islands->size() > kMostIslands)
            t.fail("islands",
                   fmt::format("expected at most {} islands, got {}", kMostIslands, islands->size()));
        for (std::size_t i = 0; i < islands->size(); ++i) r.islands.push_back(readIsland(r, (*islands)[i], where, i));
    }
    return r;
}

Terrain::Terrain(TerrainRecipe recipe) : recipe_(std::move(recipe)) {
    for (const auto& f : recipe_.flats) {
        const float yaw = f.yaw * math::kDeg2Rad;
        flatTurns_.emplace_back(std::cos(yaw), std::sin(yaw));
    }
    const int n = recipe_.samples;
    heights_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const float cell = cellSize();
    const glm::vec2 o = origin();
    // Rows are independent: spread over the cores.
    parallelFor(
        static_cast<std::size_t>(n),
        [&](std::size_t row) {
            const int iz = static_cast<int>(row);
            for (int ix = 0; ix < n; ++ix)
                heights_[static_cast<std::size_t>(iz) * n + ix] =
                    shapeHeight(o.x + ix * cell, o.y + iz * cell);
        },
        8);
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    min_ = *lo;
    max_ = *hi;
}

float Terrain::shapeHeight(float x, float z) const {
    const auto& r = recipe_;
    float floorNoise = 10.0f * fbm(x / 3000.0f, z / 3000.0f, r.seed + 99u, 3);
    float h = r.seaFloor + floorNoise;
    for (const auto& is : r.islands) h = std::max(h, islandHeight(is, x, z, r.seaFloor) + r.seaLevel);
    // Strips forced flat: the land blends into them over `blend`, and where a strip is cut into
    // higher land, over kCutRun times the height cut away (up to three times `blend`), so that the
    // cut is a slope up to the hills rather than a pit's wall.
    constexpr float kCutRun = 3.0f;
    for (std::size_t i = 0; i < r.flats.size(); ++i) {
        const FlatRecipe& f = r.flats[i];
        const float cosYaw = flatTurns_[i].x, sinYaw = flatTurns_[i].y;
        glm::vec2 d(x - f.center.x, z - f.center.y);
        // Into the strip's frame: its length runs along its turned +z.
        glm::vec2 local(d.x * cosYaw - d.y * sinYaw, d.x * sinYaw + d.y * cosYaw);
        glm::vec2 outside = glm::max(glm::abs(local) - f.halfSize, glm::vec2(0.0f));
        float dist = glm::length(outside);
        const float reach = std::clamp(kCutRun * (h - f.height), f.blend, 3.0f * f.blend);
        if (dist >= reach) continue;
        float w = 1.0f - smoothstep(0.0f, reach, dist);
        h = h + (f.height - h) * w;
    }
    return h;
}

float Terrain::sample(int ix, int iz) const {
    const int n = recipe_.samples;
    ix = std::clamp(ix, 0, n - 1);
    iz = std::clamp(iz, 0, n - 1);
    return heights_[static_cast<std::size_t>(iz) * n + ix];
}

float Terrain::heightAt(float x, float z) const {
    const float cell = cellSize();
    const glm::vec2 o = origin();
    float gx = (x - o.x) / cell, gz = (z - o.y) / cell;
    const float last = static_cast<float>(recipe_.samples - 1);
    gx = std::clamp(gx, 0.0f, last);
    gz = std::clamp(gz, 0.0f, last);
    int ix = std::min(static_cast<int>(gx), recipe_.samples - 2);
    int iz = std::min(static_cast<int>(gz), recipe_.samples - 2);
    float tx = gx - ix, tz = gz - iz;
    float h00 = sample(ix, iz), h10 = sample(ix + 1, iz), h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
    // Two triangles per cell, split along the diagonal from (1,0) to (0,1), as
    // the physics heightfield splits them.
    if (tx + tz <= 1.0f) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

glm::vec3 Terrain::normalAt(float x, float z) const {
    float e = cellSize() * 0.5f;
    float hx = heightAt(x + e, z) - heightAt(x - e, z);
    float hz = heightAt(x, z + e) - heightAt(x, z - e);
    return glm::normalize(glm::vec3(-hx, 2.0f * e, -hz));
}

}  // namespace aero::content
