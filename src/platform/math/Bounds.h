/*
 * Boxes are stored as center and half-size, so containment and overlap reduce to comparing center
 * distances axis by axis, with touching faces counted as inside. Growing a box to hold a point or
 * another box goes through the min and max corners and back. A ray turns a distance into a point.
 */
#pragma once
// Axis-aligned boxes and rays, in the engine's world coordinates.

#include <glm/glm.hpp>

namespace aero {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size along each axis

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    // A default box is a point at the origin, which stays included: adding (2, 0, 0) gives x from
    // 0 to 2.
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) {
        *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // The amount is added to the full size: 1 moves each face out by 0.5.
    void expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    bool contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool intersects(const Bounds& b) const {
        glm::vec3 d = glm::abs(b.center - center), e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // The box that holds this box after an affine transform.
    Bounds transformed(const glm::mat4& m) const {
        glm::vec3 c(m * glm::vec4(center, 1.0f));
        glm::mat3 a(m);
        glm::vec3 e(0.0f);
        // Each column is the image of one axis, and absolute values sum its farthest reach:
        // extents (2, 1, 1) turned 90 degrees about z become (1, 2, 1).
        for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace aero
