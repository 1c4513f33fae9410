#include "platform/render/Frustum.h"

namespace aero {

Frustum Frustum::fromClipMatrix(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns).
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : f.planes) {
        float l = glm::length(glm::vec3(p));
        if (l > 0.0f) p /= l;
    }
    return f;
}

bool Frustum::contains(const glm::vec3& p) const {
    for (auto& pl : planes)
        if (glm::dot(glm::vec3(pl), p) + pl.w < 0.0f) return false;
    return true;
}

bool Frustum::intersects(const Bounds& b) const {
    for (auto& pl : planes) {
        glm::vec3 n(pl);
        // Distance of the box's centre minus its projected radius on the normal.
        float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + pl.w + r < 0.0f) return false;
    }
    return true;
}

}  // namespace aero
