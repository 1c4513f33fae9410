// The hangar catalogue's field list: see HangarHandler.h.

#include "hangar/HangarHandler.h"

#include "hangar/ShopItem.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(HangarHandler)

void HangarHandler::fields(FieldVisitor& v) {
    v.field("aircraftsAll", aircraftsAll);
}

}  // namespace aero
