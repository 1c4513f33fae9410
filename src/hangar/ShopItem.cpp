// The catalogue entries' field lists: see ShopItem.h.

#include "hangar/ShopItem.h"

#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(ShopItem)
AERO_REGISTER_COMPONENT(ShopItemAircraft)

void ShopItem::fields(FieldVisitor& v) {
    v.field("itemID", itemID);
    v.field("unlocked", unlocked, Use::State);
    v.field("unlockMethod", unlockMethod);
}

void ShopItemAircraft::fields(FieldVisitor& v) {
    ShopItem::fields(v);
    v.field("aircraft", aircraft);
}

}  // namespace aero
