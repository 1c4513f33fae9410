#pragma once
// The game's target frame rate, 120 frames a second, and the rules written per frame of it. A few
// amounts of the flight are described once per frame: a heading change, a share of a gap closed,
// a factor. Applied once per drawn frame they would make the game play faster on a faster
// machine, so they are applied per 1/120 s of game time instead: a frame of dt game seconds holds
// dt x 120 target frames' worth, exactly one at 120 frames a second.

#include "platform/engine/Fields.h"

namespace aero::targetFrame {

inline constexpr float kRate = 120.0f;

// Target frames in dt game seconds.
inline float count(float dt) {
    return dt * kRate;
}
// A factor applied once a target frame, over dt: factor^(dt x 120).
float factor(float perFrame, float dt);
// A share of what is left, taken once a target frame, over dt: 1 - (1 - share)^(dt x 120).
float share(float perFrame, float dt);
// x becomes a x + c once a target frame; over dt, all of those steps at once.
float repeat(float x, float a, float c, float dt);
Vec3 repeat(const Vec3& x, float a, const Vec3& c, float dt);

}  // namespace aero::targetFrame
