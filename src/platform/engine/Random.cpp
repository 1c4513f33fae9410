/*
 * Draws all values from one shared generator that starts from a fixed seed, so a run that never
 * seeds it repeats the same sequence. The generator has no lock, so threads must not draw from it
 * at the same time.
 */
#include "platform/engine/Random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace aero {

namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g(0x5eed);
    return g;
}
}  // namespace

void Random::seed(std::uint64_t s) { gen().seed(s); }

void Random::seedFromClock() {
    seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         std::random_device{}());
}

float Random::value() {
    // 24 random bits: every value is exact in a float and strictly below 1.
    return static_cast<float>(gen()() >> 40) * (1.0f / 16777216.0f);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // The distribution includes both ends, hence b - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(a, static_cast<long long>(b) - 1);
    return static_cast<int>(d(gen()));
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

glm::vec3 Random::insideUnitSphere() {
    // Points of the enclosing cube are redrawn until one lies in the ball, which keeps the density
    // even.
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float l = glm::length(p);
        // A point too near the centre has no reliable direction, and zero could not be divided by.
        if (l > 1e-4f) return p / l;
    }
}

}  // namespace aero
