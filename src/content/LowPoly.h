#pragma once
// A builder of flat-shaded low-poly meshes from simple parts (boxes, cones, prisms, tubes), each
// placed by a matrix and coloured per vertex. Scenery and aircraft models merge many parts into
// one mesh so that they cost one draw call.

#include <glm/glm.hpp>
#include <memory>

#include "platform/render/Mesh.h"

namespace aero::content {

class LowPoly {
public:
    // A triangle, its corners clockwise seen from the front.
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    // A quad a, b, c, d clockwise seen from the front.
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);

    // A box of `size` centred on the matrix's origin.
    void box(const glm::mat4& m, const Vec3& size, const Color& color);
    // A cone standing on the matrix's origin along its +y; without `base` its bottom stays open.
    void cone(const glm::mat4& m, float radius, float height, int sides, const Color& color, bool base = true);
    // A tube along the matrix's +z from z0 to z1, radius r0 at z0 and r1 at z1 (0 closes it).
    void tube(const glm::mat4& m, float z0, float r0, float z1, float r1, int sides, const Color& color);
    // A gable roof: a prism along z over a base of width x length, ridge `height` above.
    void roof(const glm::mat4& m, float width, float length, float height, const Color& color);

    bool empty() const { return vertices_.empty(); }
    std::size_t triangleCount() const { return vertices_.size() / 3; }
    // The mesh so far, with its bounds; the builder is left empty. It has no normals: its
    // materials light each triangle by its own face normal.
    std::shared_ptr<Mesh> take(const std::string& name);

private:
    std::vector<Vec3> vertices_;
    std::vector<Color> colors_;
};

glm::mat4 placeAt(const Vec3& position, float yawDeg = 0.0f, const Vec3& scale = Vec3(1.0f));

// Marks a mesh of the world as only drawn, never read back: a window run keeps it on the GPU alone
// (see Mesh::readable).
inline std::shared_ptr<Mesh> drawnOnly(std::shared_ptr<Mesh> mesh) {
    mesh->readable = false;
    return mesh;
}

}  // namespace aero::content
