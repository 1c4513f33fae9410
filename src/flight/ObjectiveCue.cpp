// The way to an objective on the HUD: see ObjectiveCue.h.

#include "flight/ObjectiveCue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Math.h"

namespace aero {

namespace {

// Nearer than this in front of the camera a point counts as beside it: its projection would run off
// to any size.
constexpr float kNearest = 0.01f;

// The view's tangents: screen units (-1..1 across) per unit of sideways and upward offset at depth 1.
Vec2 slopes(const CueView& view) {
    const float t = std::tan(std::clamp(view.fieldOfView, 1e-3f, 179.0f) * 0.5f * math::kDeg2Rad);
    const float aspect = view.screenSize.y > 0.0f ? view.screenSize.x / view.screenSize.y : 1.0f;
    return {t * aspect, t};
}

Vec3 inView(const CueView& view, const Vec3& p) {
    return glm::conjugate(glm::normalize(view.rotation)) * (p - view.position);
}

// A view-space point in front of the camera on the screen, in pixels.
Vec2 toPixels(const CueView& view, const Vec3& v) {
    const Vec2 k = slopes(view);
    const Vec2 ndc(v.x / (v.z * k.x), v.y / (v.z * k.y));
    return (ndc + 1.0f) * 0.5f * view.screenSize;
}

float degrees(const Vec2& d) {
    return std::atan2(d.y, d.x) * math::kRad2Deg;
}

}  // namespace

ObjectiveCue objectiveCue(const CueView& view, const Vec3& target, const Vec3& aircraft) {
    return objectiveCue(view, target, aircraft, target);
}

ObjectiveCue objectiveCue(const CueView& view, const Vec3& target, const Vec3& aircraft, const Vec3& drawnAt) {
    ObjectiveCue cue;
    cue.distance = glm::length(target - aircraft);
    cue.heightDifference = target.y - aircraft.y;

    const Vec2 size = view.screenSize;
    const Vec2 middle = size * 0.5f;
    const Vec2 half = glm::max(middle - Vec2(view.margin), Vec2(0.0f));
    const Vec3 v = inView(view, drawnAt);
    const Vec2 k = slopes(view);
    // The direction on the screen toward the target, from the middle: the projection's for a point
    // in front, and for one behind the same sideways and upward lean without the division by the
    // (negative) depth that would mirror it.
    Vec2 toward(v.x / k.x * middle.x, v.y / k.y * middle.y);
    if (v.z > kNearest) {
        const Vec2 p = toPixels(view, v);
        if (p.x >= 0.0f && p.x <= size.x && p.y >= 0.0f && p.y <= size.y) {
            cue.onScreen = true;
            cue.place = glm::clamp(p, middle - half, middle + half);
            const Vec2 d = p - middle;
            cue.arrowAngle = glm::length(d) < 0.5f ? 90.0f : degrees(d);
            return cue;
        }
    }
    if (toward == Vec2(0.0f)) toward = Vec2(0.0f, v.z > 0.0f ? 1.0f : -1.0f);
    // Out along `toward` to the first side of the inner rectangle.
    const float inf = std::numeric_limits<float>::infinity();
    const float sx = toward.x != 0.0f ? half.x / std::abs(toward.x) : inf;
    const float sy = toward.y != 0.0f ? half.y / std::abs(toward.y) : inf;
    cue.place = middle + toward * std::min(sx, sy);
    cue.arrowAngle = degrees(toward);
    return cue;
}

ScreenSegment screenSegment(const CueView& view, const Vec3& from, const Vec3& to) {
    ScreenSegment out;
    Vec3 a = inView(view, from), b = inView(view, to);
    // Cut at the near side.
    if (a.z <= kNearest && b.z <= kNearest) return out;
    if (a.z <= kNearest) a = glm::mix(a, b, (kNearest - a.z) / (b.z - a.z));
    if (b.z <= kNearest) b = glm::mix(b, a, (kNearest - b.z) / (a.z - b.z));
    const Vec2 p = toPixels(view, a), q = toPixels(view, b);
    // Cut at the screen's edges (Liang-Barsky).
    const Vec2 d = q - p;
    float t0 = 0.0f, t1 = 1.0f;
    auto edge = [&](float num, float den) {
        // Keeps the part where t * den <= num.
        if (den == 0.0f) return num >= 0.0f;
        const float t = num / den;
        if (den > 0.0f) t1 = std::min(t1, t);
        else t0 = std::max(t0, t);
        return t0 <= t1;
    };
    if (!edge(p.x, -d.x) || !edge(view.screenSize.x - p.x, d.x) || !edge(p.y, -d.y) ||
        !edge(view.screenSize.y - p.y, d.y))
        return out;
    out.visible = true;
    out.from = p + d * t0;
    out.to = p + d * t1;
    return out;
}

}  // namespace aero
