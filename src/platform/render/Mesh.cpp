/*
 * Holds triangle arrays in memory and tracks when they change. Setters, in-place edits and the
 * operations below end in changed(), which raises the version that both the drawing backend and
 * the bounds cache compare against. The box is worked out lazily by bounds() from the vertices
 * unless one was set by hand. releaseArrays() swaps the arrays for a fixed box and stored counts,
 * and a later change ends that state. The ids of meshes that die while released collect in a
 * locked list until takeDestroyedReleased() drains it.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace aero {

namespace {
std::uint64_t nextMeshId() {
    // Counts from 1, atomically, so meshes made on different threads still get different ids.
    static std::atomic<std::uint64_t> n{1};
    return n++;
}

// The mutex guards ids, which destructors fill and takeDestroyedReleased() empties, possibly on
// different threads.
struct DestroyedReleased {
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
};
DestroyedReleased& destroyedReleased() {
    static DestroyedReleased* d = new DestroyedReleased;  // meshes may die while the process exits
    return *d;
}
}  // namespace

Mesh::Mesh() : id_(nextMeshId()) {}

Mesh::~Mesh() {
    // Only a mesh that is released at its death is reported here.
    if (!released_) return;
    DestroyedReleased& d = destroyedReleased();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.ids.push_back(id_);
}

std::vector<std::uint64_t> Mesh::takeDestroyedReleased() {
    DestroyedReleased& d = destroyedReleased();
    std::lock_guard<std::mutex> lock(d.mutex);
    std::vector<std::uint64_t> out;
    // Swapping under the lock leaves the shared list empty, so each id is handed out once.
    out.swap(d.ids);
    return out;
}

void Mesh::releaseArrays() {
    if (released_) return;
    // Has to come before the vertices go: it computes the box if it is stale and pins it as a
    // custom one. Otherwise a later bounds() could find no vertices and return an empty box.
    setBounds(bounds());
    releasedVertices_ = vertices_.size();
    releasedTriangles_ = triangles_.size() / 3;
    // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
    std::vector<Vec3>().swap(vertices_);
    std::vector<Vec3>().swap(normals_);
    std::vector<Color>().swap(colors_);
    std::vector<Vec2>().swap(uv_);
    std::vector<std::uint32_t>().swap(triangles_);
    released_ = true;
}

// The version starts again at 1 and the cached box counts as stale, so the copy measures its own
// vertices unless the source had a custom box.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      colors_(o.colors_),
      uv_(o.uv_),
      triangles_(o.triangles_),
      bounds_(o.bounds_),
      customBounds_(o.customBounds_),
      id_(nextMeshId()) {
    readable = o.readable;
}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    colors_ = o.colors_;
    uv_ = o.uv_;
    triangles_ = o.triangles_;
    bounds_ = o.bounds_;
    customBounds_ = o.customBounds_;
    readable = o.readable;
    // id_ stays as it was, so the raised version is what tells a holder of the old geometry to
    // refresh it.
    changed();
    return *this;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    changed();
}
void Mesh::setNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    changed();
}
void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    changed();
}
void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    changed();
}

// Both checks run before the move, so a throw leaves the mesh unchanged. Indices are checked
// against the vertices present now, so set the vertices first: with 4 vertices, 3 is the highest
// index accepted.
void Mesh::setTriangles(std::vector<std::uint32_t> t) {
    if (t.size() % 3 != 0)
        throw std::invalid_argument(
            fmt::format("mesh '{}': {} triangle indices is not a multiple of 3", name, t.size()));
    for (std::uint32_t i : t)
        if (i >= vertices_.size())
            throw std::invalid_argument(
                fmt::format("mesh '{}': triangle index {} but only {} vertices", name, i, vertices_.size()));
    triangles_ = std::move(t);
    changed();
}

void Mesh::setTriangles(const std::vector<int>& t) {
    std::vector<std::uint32_t> u;
    u.reserve(t.size());
    for (int i : t) {
        // Caught before the cast, which would turn -1 into 4294967295 and make the range error
        // report that number instead.
        if (i < 0) throw std::invalid_argument(fmt::format("mesh '{}': negative triangle index {}", name, i));
        u.push_back(static_cast<std::uint32_t>(i));
    }
    setTriangles(std::move(u));
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    changed();
    // An emptied mesh also forgets a box set by hand, so bounds() follows the vertices added next.
    customBounds_ = false;
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0.0f));
    // The t + 2 bound skips an incomplete last triangle, which editTriangles() can leave because
    // it checks nothing.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Clockwise seen from the front in a left-handed frame: this cross
        // product points out of the front face; its length weights by area.
        Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) {
        float l = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, has no direction to
        // normalise; it gets straight up instead of a division by zero.
        v = l > 1e-20f ? v / l : Vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(n);
    changed();
}

void Mesh::recalculateBounds() {
    if (released_) return;  // the vertices are gone; the bounds stay as they were
    customBounds_ = false;
    // version_ starts at 1 and only rises, so 0 never matches it and the next line must measure
    // the vertices again.
    boundsVersion_ = 0;
    bounds();
}

const Bounds& Mesh::bounds() const {
    // The box is reused until the version moves. Writing through a reference kept from
    // editVertices() after this call goes unnoticed until something raises the version, such as
    // markChanged().
    if (customBounds_ || boundsVersion_ == version_) return bounds_;
    boundsVersion_ = version_;
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return bounds_;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
    return bounds_;
}

void Mesh::splitVertices() {
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    v.reserve(triangles_.size());
    t.reserve(triangles_.size());
    // An array whose length differs from the vertex count can't be indexed per vertex, so it comes
    // out empty.
    const bool hasN = normals_.size() == vertices_.size(), hasC = colors_.size() == vertices_.size(),
               hasUv = uv_.size() == vertices_.size();
    for (std::uint32_t i : triangles_) {
        // New indices simply count up: a quad of 4 vertices and 6 indices becomes 6 vertices with
        // indices 0 to 5.
        t.push_back(static_cast<std::uint32_t>(v.size()));
        v.push_back(vertices_[i]);
        if (hasN) n.push_back(normals_[i]);
        if (hasC) c.push_back(colors_[i]);
        if (hasUv) uv.push_back(uv_[i]);
    }
    vertices_ = std::move(v);
    normals_ = std::move(n);
    colors_ = std::move(c);
    uv_ = std::move(uv);
    triangles_ = std::move(t);
    changed();
}

void Mesh::append(const Mesh& other, const glm::mat4& m) {
    // Taken before any vertex is added, since it is both the offset for the new indices and the
    // length the old per-vertex arrays are padded to.
    const std::size_t base = vertices_.size();
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    auto fill = [&](auto& dst, const auto& src, auto dflt) {
        // Keep the per-vertex arrays aligned when only one side has them.
        if (dst.empty() && src.empty()) return;
        // If 4 vertices without colours gain 3 coloured ones, the first 4 become white here and
        // the 3 real colours follow.
        dst.resize(base, dflt);
        if (src.size() == other.vertices_.size())
            dst.insert(dst.end(), src.begin(), src.end());
        else
            dst.resize(base + other.vertices_.size(), dflt);
    };
    for (auto& p : other.vertices_) vertices_.push_back(Vec3(m * glm::vec4(p, 1.0f)));
    std::vector<Vec3> n = other.normals_;
    for (auto& d : n) {
        Vec3 w = nm * d;
        float l = glm::length(w);
        d = l > 1e-20f ? w / l : Vec3(0, 1, 0);
    }
    fill(normals_, n, Vec3(0, 1, 0));
    fill(colors_, other.colors_, Color(1.0f));
    fill(uv_, other.uv_, Vec2(0.0f));
    // With 4 vertices already present, the other mesh's index 2 becomes 6.
    for (std::uint32_t i : other.triangles_) triangles_.push_back(static_cast<std::uint32_t>(base + i));
    changed();
}

}  // namespace aero
