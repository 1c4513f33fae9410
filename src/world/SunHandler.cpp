// The sky controller: see SunHandler.h.

#include "world/SunHandler.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(SunHandler)

void SunHandler::fields(FieldVisitor& v) {
    v.field("timeOfTheDay", timeOfTheDay);
    v.field("timeStep", timeStep);
    v.field("sun", sun);
    v.field("moon", moon);
    v.field("flare", flare);
}

}  // namespace aero
