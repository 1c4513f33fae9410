/*
 * Collects triangles as three fresh vertices each, with one colour per vertex, and hands them over
 * as a single mesh. The solid shapes move their corners through the given matrix and end in
 * triangle(), directly or by way of quad(), so the vertex and colour arrays keep the same length.
 * Shapes may be added in any order; take() then moves both arrays out and leaves the builder ready
 * for another mesh.
 */
#include "content/LowPoly.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/Math.h"

namespace aero::content {

void LowPoly::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    vertices_.insert(vertices_.end(), {a, b, c});
    colors_.insert(colors_.end(), {color, color, color});
}

// Both halves share the diagonal a-c and keep the quad's winding; four corners that are not in one
// plane fold along that diagonal.
void LowPoly::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    triangle(a, b, c, color);
    triangle(a, c, d, color);
}

void LowPoly::box(const glm::mat4& m, const Vec3& size, const Color& color) {
    const Vec3 h = size * 0.5f;
    // Takes signs, not lengths: for size (4, 2, 6), p(1, 1, -1) is (2, 1, -3) before the matrix. A
    // mirroring matrix would reverse the winding of the faces.
    auto p = [&](float sx, float sy, float sz) { return Vec3(m * glm::vec4(sx * h.x, sy * h.y, sz * h.z, 1.0f)); };
    // Slightly darker sides than the top, so that boxes read in flat light.
    const Color side = Color(Vec3(color) * 0.92f, color.a);
    quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), side);
    quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), side);
    quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), side);
    quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), side);
    quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);
    quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), side);
}

void LowPoly::cone(const glm::mat4& m, float radius, float height, int sides, const Color& color, bool base) {
    const Vec3 top(m * glm::vec4(0.0f, height, 0.0f, 1.0f));
    auto rim = [&](int i) {
        const float a = static_cast<float>(i) / static_cast<float>(sides) * 6.2831853f;
        return Vec3(m * glm::vec4(std::cos(a) * radius, 0.0f, std::sin(a) * radius, 1.0f));
    };
    const Vec3 foot(m * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < sides; ++i) {
        triangle(rim(i), top, rim(i + 1), color);
        // The base runs round the rim the other way, so that it faces down, away from the tip.
        if (base) triangle(rim(i + 1), foot, rim(i), color);
    }
}

void LowPoly::tube(const glm::mat4& m, float z0, float r0, float z1, float r1, int sides, const Color& color) {
    auto ring = [&](int i, float z, float r) {
        const float a = static_cast<float>(i) / static_cast<float>(sides) * 6.2831853f;
        return Vec3(m * glm::vec4(std::cos(a) * r, std::sin(a) * r, z, 1.0f));
    };
    const Vec3 c0(m * glm::vec4(0, 0, z0, 1)), c1(m * glm::vec4(0, 0, z1, 1));
    for (int i = 0; i < sides; ++i) {
        const Vec3 a0 = ring(i, z0, r0), b0 = ring(i + 1, z0, r0);
        const Vec3 a1 = ring(i, z1, r1), b1 = ring(i + 1, z1, r1);
        // An end of radius 0 is a single point, so its side needs one triangle instead of a quad.
        // With 8 sides, two open radii give 32 triangles including the end discs, one closed end
        // gives 16.
        if (r0 > 0.0f && r1 > 0.0f) quad(a0, b0, b1, a1, color);
        else if (r0 > 0.0f) triangle(a0, b0, c1, color);
        else if (r1 > 0.0f) triangle(c0, b1, a1, color);
        if (r0 > 0.0f) triangle(c0, b0, a0, color);
        if (r1 > 0.0f) triangle(c1, a1, b1, color);
    }
}

void LowPoly::roof(const glm::mat4& m, float width, float length, float height, const Color& color) {
    const float w = width * 0.5f, l = length * 0.5f;
    auto p = [&](float x, float y, float z) { return Vec3(m * glm::vec4(x, y, z, 1.0f)); };
    quad(p(-w, 0, -l), p(-w, 0, l), p(0, height, l), p(0, height, -l), color);
    quad(p(0, height, -l), p(0, height, l), p(w, 0, l), p(w, 0, -l), Color(Vec3(color) * 0.85f, color.a));
    triangle(p(-w, 0, -l), p(0, height, -l), p(w, 0, -l), color);
    triangle(p(w, 0, l), p(0, height, l), p(-w, 0, l), color);
}

std::shared_ptr<Mesh> LowPoly::take(const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Sized before the vertices are moved out; no vertex is shared, so the indices simply count 0,
    // 1, 2.
    std::vector<std::uint32_t> tris(vertices_.size());
    for (std::size_t i = 0; i < tris.size(); ++i) tris[i] = static_cast<std::uint32_t>(i);
    // Kept for the mesh's life: no room left over from the growing.
    vertices_.shrink_to_fit();
    colors_.shrink_to_fit();
    mesh->setVertices(std::move(vertices_));
    mesh->setColors(std::move(colors_));
    mesh->setTriangles(std::move(tris));
    mesh->recalculateBounds();
    // A moved-from vector has no guaranteed content; clearing makes empty() and triangleCount()
    // right for the next mesh.
    vertices_.clear();
    colors_.clear();
    return mesh;
}

glm::mat4 placeAt(const Vec3& position, float yawDeg, const Vec3& scale) {
    // Points are scaled first, then turned, then moved: with scale 2 at (10, 5, 0), the point (0,
    // 1, 0) lands on (10, 7, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = m * glm::mat4_cast(math::euler(0.0f, yawDeg, 0.0f));
    return glm::scale(m, scale);
}

}  // namespace aero::content
