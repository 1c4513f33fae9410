// The parachute canopy unfolding: see CanopyOpening.h.

#include "flight/CanopyOpening.h"

#include "core/Shared.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace aero {

AERO_REGISTER_COMPONENT(CanopyOpening)

void CanopyOpening::fields(FieldVisitor& v) {
    v.field("openTime", openTime);
    v.field("opened", opened, Use::State);
}

Vec3 CanopyOpening::scaleAt(float t) {
    t = math::clamp01(t);
    const float tall = math::lerp(kBundleHeight, 1.0f, t);
    // Squaring t holds the width back: at half open the height is 0.75 and the width 0.1 + 0.9 *
    // 0.25 = 0.325.
    const float wide = math::lerp(kBundleWidth, 1.0f, t * t);
    return {wide, tall, wide};
}

void CanopyOpening::onEnable() {
    opened = 0.0f;
    // Applied at once, so the canopy isn't drawn at its previous scale before the first update.
    transform().localScale = scaleAt(opened);
}

void CanopyOpening::update() {
    if (opened >= 1.0f || shared::flightPaused()) return;
    // An openTime of zero or less opens it in one update and avoids the division.
    opened = openTime > 0.0f ? math::moveToward(opened, 1.0f, Time::deltaTime / openTime) : 1.0f;
    transform().localScale = scaleAt(opened);
}

}  // namespace aero
