#include "core/TargetFrameRate.h"

#include <cmath>

namespace aero::targetFrame {

namespace {
// What c adds up to over n steps of x -> a x + c, for x = 0.
float sumOfSteps(float a, float n) {
    if (std::fabs(1.0f - a) < 1e-6f) return n;
    return (1.0f - std::pow(a, n)) / (1.0f - a);
}
}  // namespace

float factor(float perFrame, float dt) {
    if (perFrame <= 0.0f) return dt > 0.0f ? 0.0f : 1.0f;
    return std::pow(perFrame, count(dt));
}

float share(float perFrame, float dt) {
    return 1.0f - factor(1.0f - perFrame, dt);
}

float repeat(float x, float a, float c, float dt) {
    const float n = count(dt);
    return factor(a, dt) * x + c * sumOfSteps(a, n);
}

Vec3 repeat(const Vec3& x, float a, const Vec3& c, float dt) {
    const float n = count(dt);
    return factor(a, dt) * x + c * sumOfSteps(a, n);
}

}  // namespace aero::targetFrame
