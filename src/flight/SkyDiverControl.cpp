// The sky-diver's controller: see SkyDiverControl.h.

#include "flight/SkyDiverControl.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(SkyDiverControl)

void SkyDiverControl::fields(FieldVisitor& v) {
    AircraftControl::fields(v);
    v.field("sway", sway);
    v.field("lookAtAircraftTimer", lookAtAircraftTimer);
    v.field("lookFront", lookFront);
    v.field("isParachute", isParachute);
    v.field("lookTarget", lookTarget);
    v.field("parachuteLook", parachuteLook);
    v.field("parachute", parachute);
    v.field("initLook", initLook);
    v.field("boostUp", boostUp);
}

}  // namespace aero
