#include "flight/JetFlame.h"

#include <algorithm>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(JetFlame)

void JetFlame::fields(FieldVisitor& v) { v.field("plane", plane); }

void JetFlame::update() {
    if (shared::flightPaused()) return;
    // A random flicker about the flame's own axis every frame.
    transform().Rotate(Vec3(0.0f, 0.0f, 1.0f), Random::value() * 360.0f);
    Aircraft* a = plane.get();
    if (!a || !a->enableControl || !a->enabled()) return;
    const float top = a->topAirSpeed > 0.0f ? a->topAirSpeed : 1.0f;
    // Half of top speed gives 0.75 plus flicker, which kMinScale lifts to 1; full speed gives 1.5
    // to 1.6.
    const float s = std::clamp(a->speed * 1.5f / top + 0.1f * Random::value(), kMinScale, kMaxScale);
    transform().localScale = Vec3(s);
}

}  // namespace aero
