#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace aero::math {

float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float moveToward(float x, float t, float s) {
    if (std::fabs(t - x) <= s) return t;
    return x + sign(t - x) * s;
}

glm::vec3 moveToward(const glm::vec3& x, const glm::vec3& t, float s) {
    glm::vec3 d = t - x;
    float len = glm::length(d);
    if (len <= s || len == 0.0f) return t;
    return x + d / len * s;
}

float wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

float wrap180(float a) {
    float r = wrap360(a);
    return r > 180.0f ? r - 360.0f : r;
}

float deltaAngle(float a, float b) { return wrap180(b - a); }

float angleBlend(float a, float b, float f) { return a + deltaAngle(a, b) * clamp01(f); }

float moveTowardAngle(float a, float b, float s) {
    float d = deltaAngle(a, b);
    if (-s < d && d < s) return b;
    return moveToward(a, a + d, s);
}

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

glm::quat euler(const glm::vec3& e) {
    return angleAxis(e.y, {0, 1, 0}) * angleAxis(e.x, {1, 0, 0}) * angleAxis(e.z, {0, 0, 1});
}

glm::vec3 eulerAngles(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; its entries give the angles back.
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    // sin x is row 1, column 2; cos x comes from the rest of row 1, which keeps
    // x exact near straight up or down, where asin is poor.
    float sx = -m[2][1];
    float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    float x = std::atan2(sx, cx);
    // Straight up or down z is undefined: the whole turn goes into y.
    float z = cx > 1e-6f ? std::atan2(m[0][1], m[1][1]) : 0.0f;
    // y from entries that stay well-conditioned at any pitch, given that z: it
    // absorbs whatever z could not tell apart near the vertical.
    float cz = std::cos(z), sz = std::sin(z);
    float y = std::atan2(-(m[0][2] * cz - m[1][2] * sz), m[0][0] * cz - m[1][0] * sz);
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

float angle(const glm::quat& a, const glm::quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    float r = 2.0f * std::acos(d) * kRad2Deg;
    return r < 1e-3f ? 0.0f : r;
}

glm::quat lookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forwardIn / len;
    glm::vec3 r = glm::cross(upIn, f);  // left-handed: right = up x forward
    // Forward along up: the shortest turn from straight ahead, so that looking
    // straight up or down is a pure pitch, never a half roll.
    if (glm::length(r) < 1e-6f) return fromToRotation(glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: the images of x, y and z
    return glm::normalize(glm::quat_cast(m));
}

glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = normalizedOrZero(from), b = normalizedOrZero(to);
    if (a == glm::vec3(0) || b == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
    float d = glm::dot(a, b);
    if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(a, b);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(glm::normalize(a), glm::normalize(b), clamp01(t)));
}

glm::quat rotationBlend(const glm::quat& a, const glm::quat& b, float t) {
    t = clamp01(t);
    glm::quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    glm::quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

glm::quat rotateToward(const glm::quat& a, const glm::quat& b, float degrees) {
    float ang = angle(a, b);
    if (ang == 0.0f) return b;
    return slerp(a, b, std::min(1.0f, degrees / ang));
}

float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0.0f;
    return std::acos(clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = angleBetween(from, to);
    // A positive angle about y turns z toward x (a right turn).
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

glm::vec3 normalizedOrZero(const glm::vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : glm::vec3(0);
}

glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& n) {
    float nn = glm::dot(n, n);
    if (nn < 1e-12f) return v;
    return v - n * (glm::dot(v, n) / nn);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    float t = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = t + (change + temp) * e;
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

}  // namespace aero::math
