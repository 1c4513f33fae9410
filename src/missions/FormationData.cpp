// A formation figure: see FormationData.h.

#include "missions/FormationData.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(FormationData)

void FormationData::fields(FieldVisitor& v) {
    v.field("validDuration", validDuration);
    v.field("formationName", formationName);
    v.field("positions", positions);
}

Transform* FormationData::playerSlot() const {
    return positions.empty() ? nullptr : positions.back().get();
}

int FormationData::memberSlots() const {
    return positions.empty() ? 0 : static_cast<int>(positions.size()) - 1;
}

}  // namespace aero
