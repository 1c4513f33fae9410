#pragma once
// The six planes of a camera's view volume, for culling boxes on the CPU.

#include <array>
#include <glm/glm.hpp>

#include "platform/math/Bounds.h"

namespace aero {

struct Frustum {
    // Each plane is (normal, d) with normal·p + d >= 0 inside; order: left,
    // right, bottom, top, near, far.
    std::array<glm::vec4, 6> planes{};

    // From a matrix that maps world points to OpenGL clip space (depth -1..1).
    static Frustum fromClipMatrix(const glm::mat4& worldToClip);

    bool contains(const glm::vec3& p) const;
    // False only when the box lies wholly outside one plane (conservative).
    bool intersects(const Bounds& b) const;
};

}  // namespace aero
