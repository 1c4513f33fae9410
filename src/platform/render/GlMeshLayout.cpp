// The plain and the flat layouts of meshes for the GL (see GlMeshLayout.h).

#include "platform/render/GlMeshLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/render/Mesh.h"

namespace aero {

namespace {

std::uint32_t packSnorm10(float v) {
    const auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(i) & 0x3FFu;
}

float unpackSnorm10(std::uint32_t bits) {
    std::int32_t i = static_cast<std::int32_t>(bits & 0x3FFu);
    if (i >= 512) i -= 1024;
    return std::max(static_cast<float>(i) / 511.0f, -1.0f);
}

std::uint8_t unorm8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

PackedVertex packed(const Vec3& p, const Vec3& n, const Color& c, const Vec2& uv) {
    return {p.x, p.y, p.z, packNormal(n), {unorm8(c.r), unorm8(c.g), unorm8(c.b), unorm8(c.a)}, uv.x, uv.y};
}

// The working arrays of the flat layout, kept between meshes: uploads allocate only while they grow.
struct FlatScratch {
    std::vector<std::uint32_t> table;      // open addressing: welded id + 1, 0 for empty
    std::vector<std::uint32_t> welded;     // per mesh vertex: its shared corner
    std::vector<std::uint32_t> remaining;  // per shared corner: triangles still to lay out that use it
    std::vector<std::uint8_t> provokes;    // per output vertex: it is some triangle's last vertex
};

std::uint32_t hashCorner(const Vec3& p, const Vec2& uv) {
    std::uint32_t h = 2166136261u;
    for (float f : {p.x, p.y, p.z, uv.x, uv.y}) {
        h ^= std::bit_cast<std::uint32_t>(f);
        h *= 16777619u;
        h ^= h >> 15;
    }
    return h;
}

// Gives each mesh vertex the id of its corner: vertices at the same place with the same texture
// coordinate share one. Appends one output vertex per corner.
void weldCorners(const Mesh& mesh, bool hasUv, FlatScratch& s, GlMeshData& out) {
    const auto& v = mesh.vertices();
    const auto& uv = mesh.uv();
    std::size_t capacity = 16;
    while (capacity < v.size() * 2) capacity *= 2;
    s.table.assign(capacity, 0u);
    s.welded.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec2 t = hasUv ? uv[i] : Vec2(0.0f);
        std::size_t slot = hashCorner(v[i], t) & (capacity - 1);
        for (;; slot = (slot + 1) & (capacity - 1)) {
            const std::uint32_t id = s.table[slot];
            if (id == 0) {
                s.table[slot] = static_cast<std::uint32_t>(out.vertices.size()) + 1;
                s.welded[i] = static_cast<std::uint32_t>(out.vertices.size());
                out.vertices.push_back(packed(v[i], Vec3(0.0f), Color(0.0f), t));
                break;
            }
            const PackedVertex& o = out.vertices[id - 1];
            if (o.x == v[i].x && o.y == v[i].y && o.z == v[i].z && o.u == t.x && o.v == t.y) {
                s.welded[i] = id - 1;
                break;
            }
        }
    }
}

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Clockwise seen from the front in the engine's left-handed frame: out of the front face.
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    return len > 1e-20f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

std::uint32_t packNormal(const Vec3& n) {
    return packSnorm10(n.x) | packSnorm10(n.y) << 10 | packSnorm10(n.z) << 20;
}

Vec3 unpackNormal(std::uint32_t p) {
    return {unpackSnorm10(p), unpackSnorm10(p >> 10), unpackSnorm10(p >> 20)};
}

void buildPlainLayout(const Mesh& mesh, GlMeshData& out) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    const auto& uv = mesh.uv();
    const bool hasN = n.size() == v.size(), hasC = c.size() == v.size(), hasUv = uv.size() == v.size();
    out.vertices.clear();
    out.vertices.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out.vertices.push_back(
            packed(v[i], hasN ? n[i] : Vec3(0, 1, 0), hasC ? c[i] : Color(1.0f), hasUv ? uv[i] : Vec2(0.0f)));
    out.indices.assign(mesh.triangles().begin(), mesh.triangles().end());
}

void buildFlatLayout(const Mesh& mesh, GlMeshData& out) {
    static thread_local FlatScratch s;
    const auto& v = mesh.vertices();
    const auto& c = mesh.colors();
    const auto& t = mesh.triangles();
    const bool hasC = c.size() == v.size(), hasUv = mesh.uv().size() == v.size();
    out.vertices.clear();
    out.indices.clear();
    out.vertices.reserve(t.size() / 3 + t.size() / 12);
    out.indices.reserve(t.size());
    weldCorners(mesh, hasUv, s, out);
    s.remaining.assign(out.vertices.size(), 0u);
    for (std::uint32_t i : t) ++s.remaining[s.welded[i]];
    s.provokes.assign(out.vertices.size(), 0u);
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        const std::uint32_t corner[3] = {s.welded[t[k]], s.welded[t[k + 1]], s.welded[t[k + 2]]};
        for (std::uint32_t w : corner) --s.remaining[w];
        // The corner to provoke: a free one, the one fewest triangles still to come could use.
        int last = -1;
        for (int r : {2, 0, 1})
            if (!s.provokes[corner[r]] && (last < 0 || s.remaining[corner[r]] < s.remaining[corner[last]]))
                last = r;
        std::uint32_t provoking;
        if (last >= 0) {
            provoking = corner[last];
        } else {  // every corner provokes already: a vertex of its own at the last one
            last = 2;
            provoking = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.push_back(out.vertices[corner[2]]);
            s.provokes.push_back(0u);
        }
        s.provokes[provoking] = 1u;
        // Turned so that the provoking corner comes last; the winding stays.
        const std::size_t first = k + static_cast<std::size_t>((last + 1) % 3);
        const std::size_t second = k + static_cast<std::size_t>((last + 2) % 3);
        out.indices.insert(out.indices.end(), {s.welded[t[first]], s.welded[t[second]], provoking});
        const Vec3 n = faceNormal(v[t[k]], v[t[k + 1]], v[t[k + 2]]);
        const Color col = hasC ? (c[t[k]] + c[t[k + 1]] + c[t[k + 2]]) / 3.0f : Color(1.0f);
        PackedVertex& p = out.vertices[provoking];
        p.normal = packNormal(n);
        std::memcpy(p.color, packed(Vec3(0.0f), n, col, Vec2(0.0f)).color, 4);
    }
}

}  // namespace aero
