#pragma once
// The entries of the hangar catalogue: ShopItem, what every entry has (its id, whether it is owned
// and how a locked one is obtained), and ShopItemAircraft, an aircraft the player can fly. This
// holds what the saved progress reads and writes; prices, sprites and the hangar's display model
// come with the shop.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;

class ShopItem : public Component {
    AERO_COMPONENT(ShopItem)
public:
    // How a locked item is obtained.
    enum class unlockType { Purchase, Unlock, Lottery, AlwaysAvailable };

    // Unique; also the preference-store key of the item's ownership.
    std::string itemID;
    bool unlocked = false;  // owned: may be flown
    unlockType unlockMethod = unlockType::Purchase;

    void fields(FieldVisitor& v) override;
};

class ShopItemAircraft : public ShopItem {
    AERO_COMPONENT(ShopItemAircraft)
public:
    Ref<Aircraft> aircraft;  // the flyable aircraft template

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
