#pragma once
// The engine's one random generator.

#include <cstdint>
#include <glm/glm.hpp>

namespace aero {

struct Random {
    static void seed(std::uint64_t s);
    static void seedFromClock();
    static float value();                // uniform in [0, 1)
    static int range(int a, int b);      // uniform integer in [a, b); a when b <= a
    static float range(float a, float b);  // uniform in [a, b)
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 onUnitSphere();
};

}  // namespace aero
