#include "flight/SpeedControl.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(SpeedControl)

void SpeedControl::fields(FieldVisitor& v) {
    v.field("slider", slider);
    v.field("value", value);
}

}  // namespace aero
