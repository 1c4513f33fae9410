// A route point: see PathData.h.

#include "combat/PathData.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(PathData)

void PathData::fields(FieldVisitor& v) {
    v.field("targetSpeed", targetSpeed);
    v.field("turnSpeed", turnSpeed);
    v.field("exit", exit);
    v.field("nextPaths", nextPaths);
}

}  // namespace aero
