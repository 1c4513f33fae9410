#include "flight/LockObject.h"

#include "platform/engine/Serialize.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(LockObject)

void LockObject::fields(FieldVisitor& v) {
    v.field("state", state, Use::State);
    v.field("target", target, Use::State);
    v.field("displayDistance", displayDistance);
    v.field("display", display);
    v.field("Distance", Distance);
    v.field("Name", Name);
    v.field("Icon", Icon);
    v.field("bendObject", bendObject);
    v.field("locked", locked, Use::State);
}

}  // namespace aero
