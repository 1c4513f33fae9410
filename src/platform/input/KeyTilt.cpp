// The desktop's tilt rule: see KeyTilt.h.

#include "platform/input/KeyTilt.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace aero {

namespace {

constexpr float kRestLength2 =
    KeyTilt::kRest.x * KeyTilt::kRest.x + KeyTilt::kRest.y * KeyTilt::kRest.y + KeyTilt::kRest.z * KeyTilt::kRest.z;

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// The device's screen faces up and toward the player, so z stays negative. A reading beyond
// gravity's length cannot be: y stops short of the device standing upright (kUpright), and the side
// tilt gives way first.
glm::vec3 withZ(float x, float y) {
    y = std::clamp(y, -KeyTilt::kUpright, KeyTilt::kUpright);
    const float side = std::sqrt(std::max(0.0f, kRestLength2 - y * y));
    x = std::clamp(x, -side, side);
    return {x, y, -std::sqrt(std::max(0.0f, kRestLength2 - x * x - y * y))};
}

float sensitivityOf(const TiltSettings& k) {
    const float s = finiteOr0(k.sensitivity);
    return s == 0.0f ? 1.0f : std::clamp(s, TiltSettings::kLeast, TiltSettings::kMost);
}

float pointerShare(const TiltControls& c, const TiltSettings& k, int axis) {
    return k.mouseFlies ? finiteOr0(c.pointer[axis]) : 0.0f;
}

// The keys' side deflection: -1, 0 or 1.
float keySide(const TiltControls& c) { return float(c.right) - float(c.left); }

struct Asked {
    float side, pitch;  // -1..1
};

Asked asked(const TiltControls& c, const TiltSettings& k) {
    const float keysPitch = c.trim ? 0.0f : float(c.up) - float(c.down);
    return {std::clamp(keySide(c) + finiteOr0(c.stick.x) + pointerShare(c, k, 0), -1.0f, 1.0f),
            std::clamp(keysPitch + finiteOr0(c.stick.y) + pointerShare(c, k, 1), -1.0f, 1.0f)};
}

// v moves toward t by at most rate * dt: the return rate while it heads toward (or past) level,
// the other rate while it leans farther out.
float ease(float v, float t, float level, float away, float back, float dt) {
    const float from = v - level, to = t - level;
    const bool returning = std::fabs(to) < std::fabs(from) || from * to < 0.0f;
    const float step = std::max(0.0f, (returning ? back : away) * dt);
    if (std::fabs(t - v) <= step) return t;
    return v + std::copysign(step, t - v);
}

}  // namespace

glm::vec3 tiltTarget(const KeyTiltState& s, const TiltControls& c, const TiltSettings& k) {
    const Asked a = asked(c, k);
    if (a.side == 0.0f && a.pitch == 0.0f && s.trim == 0.0f) return KeyTilt::kRest;
    const float sens = sensitivityOf(k);
    return withZ(KeyTilt::kSide * sens * a.side, KeyTilt::kRest.y + s.trim + KeyTilt::kPitch * sens * a.pitch);
}

KeyTiltState keyTilt(const KeyTiltState& s, const TiltControls& c, float dt, const TiltSettings& k) {
    KeyTiltState n = s;
    dt = std::max(0.0f, finiteOr0(dt));
    if (c.trim)
        n.trim = std::clamp(s.trim + (float(c.up) - float(c.down)) * KeyTilt::kTrimRate * dt, -KeyTilt::kTrimMax,
                            KeyTilt::kTrimMax);

    // A turn of the keys let go, with nothing else turning: steady the device past level.
    const Asked a = asked(c, k);
    const float side = keySide(c);
    if (s.keySide != 0.0f && side == 0.0f && a.side == 0.0f) {
        n.swing = s.keySide > 0.0f ? -1.0f : 1.0f;
        n.swingLeft = KeyTilt::kSwingTime;
    }
    if (a.side != 0.0f) n.swing = 0.0f;
    n.keySide = side;

    glm::vec3 target = tiltTarget(n, c, k);
    if (n.swing != 0.0f) target = withZ(n.swing * KeyTilt::kSwing, target.y);
    const float levelY = KeyTilt::kRest.y + n.trim;
    const float x = ease(s.reading.x, target.x, 0.0f, KeyTilt::kSideRate, KeyTilt::kSideReturn, dt);
    const float y = ease(s.reading.y, target.y, levelY, KeyTilt::kPitchRate, KeyTilt::kPitchReturn, dt);
    n.reading = x == target.x && y == target.y ? target : withZ(x, y);

    if (n.swing != 0.0f && x == target.x) {
        n.swingLeft -= dt;
        if (n.swingLeft <= 0.0f) {
            n.swing = 0.0f;
            n.swingLeft = 0.0f;
        }
    }
    return n;
}

bool tiltKeyNamed(std::string_view name, TiltKey& key) {
    static constexpr std::pair<std::string_view, TiltKey> names[] = {
        {"Left", TiltKey::Left}, {"Right", TiltKey::Right}, {"Up", TiltKey::Up},
        {"Down", TiltKey::Down}, {"Shift", TiltKey::Trim}};
    for (const auto& [n, k] : names)
        if (n == name) {
            key = k;
            return true;
        }
    return false;
}

void holdTiltKey(TiltControls& c, TiltKey key, bool down) {
    switch (key) {
        case TiltKey::Left: c.left = down; break;
        case TiltKey::Right: c.right = down; break;
        case TiltKey::Up: c.up = down; break;
        case TiltKey::Down: c.down = down; break;
        case TiltKey::Trim: c.trim = down; break;
    }
}

float stickAxis(int raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float a = std::abs(v);
    if (a < KeyTilt::kStickDeadZone) return 0.0f;
    return std::copysign((a - KeyTilt::kStickDeadZone) / (1.0f - KeyTilt::kStickDeadZone), v);
}

glm::vec2 pointerOffset(const glm::vec2& pixel, const glm::vec2& size) {
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return glm::vec2(0.0f);
    const glm::vec2 half = size * 0.5f;
    const glm::vec2 o = glm::clamp((pixel - half) / half, glm::vec2(-1.0f), glm::vec2(1.0f));
    const float len = glm::length(o);
    if (len <= KeyTilt::kPointerDeadZone) return glm::vec2(0.0f);
    const float wanted = (std::min(len, 1.0f) - KeyTilt::kPointerDeadZone) / (1.0f - KeyTilt::kPointerDeadZone);
    return glm::clamp(o * (wanted / len), glm::vec2(-1.0f), glm::vec2(1.0f));
}

}  // namespace aero
