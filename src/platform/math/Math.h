#pragma once
// Numeric helpers in the engine's conventions: y up, x right, z forward
// (left-handed); Euler angles in degrees applied about z, then x, then y;
// +x pitches the nose down, +y turns right, +z rolls the right wing up.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace aero::math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
float sign(float v);  // 1 for zero and positive values, -1 otherwise

// x moves toward t by at most s.
float moveToward(float x, float t, float s);
glm::vec3 moveToward(const glm::vec3& x, const glm::vec3& t, float s);

// The difference b - a reduced into (-180, 180].
float deltaAngle(float a, float b);
// Angle-blend a toward b by f: the reduced difference added times clamp01(f).
float angleBlend(float a, float b, float f);
// a moves toward b by at most s degrees, along the shorter way.
float moveTowardAngle(float a, float b, float s);
// An angle reduced into [0, 360).
float wrap360(float a);
// An angle reduced into (-180, 180].
float wrap180(float a);

// Rotations.
glm::quat euler(const glm::vec3& degrees);  // about z, then x, then y
inline glm::quat euler(float x, float y, float z) { return euler(glm::vec3(x, y, z)); }
glm::vec3 eulerAngles(const glm::quat& q);  // each component in [0, 360)
glm::quat angleAxis(float degrees, const glm::vec3& axis);
float angle(const glm::quat& a, const glm::quat& b);  // degrees between two rotations
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
// Spherical interpolation with the factor limited to [0, 1].
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// Rotation-blend: normalised linear interpolation, factor limited to [0, 1].
glm::quat rotationBlend(const glm::quat& a, const glm::quat& b, float t);
// Turn a toward b by at most `degrees`, landing on b when the angle between them is 0.
glm::quat rotateToward(const glm::quat& a, const glm::quat& b, float degrees);

// Vectors.
float angleBetween(const glm::vec3& a, const glm::vec3& b);  // unsigned, degrees
float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 normalizedOrZero(const glm::vec3& v);
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& normal);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);

}  // namespace aero::math
