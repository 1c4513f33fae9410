// The sky-diver's controller: see SkyDiverControl.h.

#include "flight/SkyDiverControl.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(SkyDiverControl)

void SkyDiverControl::fields(FieldVisitor& v) {
    AircraftControl::fields(v);
    v.field("sway", sway, Use::State);
    v.field("lookAtAircraftTimer", lookAtAircraftTimer, Use::State);
    v.field("lookFront", lookFront, Use::State);
    v.field("isParachute", isParachute, Use::State);
    v.field("lookTarget", lookTarget);
    v.field("parachuteLook", parachuteLook);
    v.field("parachute", parachute);
    v.field("initLook", initLook, Use::State);
    v.field("boostUp", boostUp, Use::State);
}

}  // namespace aero
