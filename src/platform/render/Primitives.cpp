/*
 * Builds box, quad and plane meshes out of separate four-vertex faces. Each public function works
 * out corner positions and passes them to addQuad, which appends to three local arrays; finish
 * then moves those arrays into a new Mesh and has it derive normals and bounds. Each face also
 * gets its own 0..1 texture square, so a texture repeats once per cell on a plane.
 */
#include "platform/render/Primitives.h"

#include <algorithm>

namespace aero::primitives {

namespace {
// One face: a, b, c, d clockwise seen from the front.
void addQuad(std::vector<Vec3>& v, std::vector<Vec2>& uv, std::vector<std::uint32_t>& t, const Vec3& a,
             const Vec3& b, const Vec3& c, const Vec3& d) {
    // Read before the insert, so the indices refer to this face's own vertices: a second face has
    // base 4 and gets triangles 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> finish(std::string name, std::vector<Vec3> v, std::vector<Vec2> uv,
                             std::vector<std::uint32_t> t, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    // Colours go first because they need v.size(), which can't be relied on once v has been moved
    // into the mesh.
    m->setColors(std::vector<Color>(v.size(), color));
    m->setVertices(std::move(v));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(t));
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}
}  // namespace

std::shared_ptr<Mesh> box(const Vec3& size, const Color& color) {
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    // Corners: x- / x+, y- / y+, z- / z+.
    auto p = [&](float sx, float sy, float sz) { return Vec3(sx * h.x, sy * h.y, sz * h.z); };
    addQuad(v, uv, t, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // front (-z)
    addQuad(v, uv, t, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // back (+z)
    addQuad(v, uv, t, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // left (-x)
    addQuad(v, uv, t, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // right (+x)
    addQuad(v, uv, t, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top (+y)
    addQuad(v, uv, t, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // bottom (-y)
    return finish("Box", std::move(v), std::move(uv), std::move(t), color);
}

std::shared_ptr<Mesh> quad(const Vec2& size, const Color& color) {
    const Vec2 h = size * 0.5f;
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    addQuad(v, uv, t, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0});
    return finish("Quad", std::move(v), std::move(uv), std::move(t), color);
}

std::shared_ptr<Mesh> plane(const Vec2& size, int cells, const Color& color) {
    // Zero or negative counts become one cell, which also keeps the division below away from zero.
    cells = std::max(1, cells);
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    // o is the corner with the lowest x and z; the y parts of size, cell and o run along z. With
    // size 10 x 10 and 4 cells, cell is 2.5 and x goes from -5 to 5.
    const Vec2 cell = size / static_cast<float>(cells), o = -size * 0.5f;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const float x0 = o.x + cell.x * static_cast<float>(i), x1 = x0 + cell.x;
            const float z0 = o.y + cell.y * static_cast<float>(j), z1 = z0 + cell.y;
            // Seen from above (looking down -y) with +z up the screen.
            addQuad(v, uv, t, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
        }
    return finish("Plane", std::move(v), std::move(uv), std::move(t), color);
}

}  // namespace aero::primitives
