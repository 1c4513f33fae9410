#include "flight/Propeller.h"

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"

namespace aero {

AERO_REGISTER_COMPONENT(Propeller)

void Propeller::fields(FieldVisitor& v) {
    v.field("plane", plane);
    v.field("autoTurn", autoTurn);
    v.field("airRotSpeed", airRotSpeed);
    v.field("airBaseRotSpeed", airBaseRotSpeed);
    v.field("groundRotSpeed", groundRotSpeed);
}

float Propeller::rate() const {
    if (autoTurn) return airRotSpeed;
    Aircraft* a = plane.get();
    if (!a) return 0.0f;
    if (a->enableControl) {
        if (!a->enabled()) return 0.0f;
        // Half of topGroundSpeed with groundRotSpeed at 700 gives 350 degrees per second.
        if (a->onGround) return a->topGroundSpeed > 0.0f ? a->speed / a->topGroundSpeed * groundRotSpeed : 0.0f;
        // In flight the speed's share comes on top of a base: half of topAirSpeed gives 700 + 750
        // = 1450 with the defaults.
        return airBaseRotSpeed + (a->topAirSpeed > 0.0f ? a->speed / a->topAirSpeed * airRotSpeed : 0.0f);
    }
    // Without the pilot (the autopilot flies): a steady spin in the air, still on the ground.
    return a->onGround ? 0.0f : airRotSpeed;
}

void Propeller::update() {
    if (shared::flightPaused()) return;
    const float r = rate();
    if (r != 0.0f) transform().Rotate(Vec3(0.0f, 0.0f, 1.0f), r * Time::deltaTime);
}

}  // namespace aero
