#pragma once
// The entries of the hangar catalogue. ShopItem is what every entry has: its id (also the
// preference-store key of its ownership), whether it is owned, how a locked one is obtained, its
// picture, price and required special missions. ShopItemAircraft is an aircraft the player can fly;
// a live copy of it (made by the hangar when the aircraft is shown) builds the display model on its
// anchor, lets it rest on the hangar floor and keeps its mirror image below the floor.
// ShopItemWeapon is a weapon an aircraft can carry; weapons are never bought, so their ownership is
// authored.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;
class Weapon;

class ShopItem : public Component {
    AERO_COMPONENT(ShopItem)
public:
    // How a locked item is obtained.
    enum class unlockType { Purchase, Unlock, Lottery, AlwaysAvailable };

    // Unique; also the preference-store key of the item's ownership.
    std::string itemID;
    // Owned: may be flown. Travels with a copy, so the hangar's shown copy starts as owned as its
    // entry; an aircraft's is re-read from the preference store, a weapon's is authored.
    bool unlocked = false;
    unlockType unlockMethod = unlockType::Purchase;
    int spriteID = 0;     // the picture on its selection button
    int normalPrice = 0;  // coins, for Purchase items
    // For Unlock items: the completed special missions it needs, and the mission-menu page whose
    // title names the requirement.
    int unlockPage = 0;

    void fields(FieldVisitor& v) override;
};

class ShopItemAircraft : public ShopItem {
    AERO_COMPONENT(ShopItemAircraft)
public:
    Ref<Aircraft> aircraft;        // the flyable aircraft template
    Ref<Aircraft> display;         // the display model made from it under the anchor
    Ref<Transform> anchor;         // where the display model and its reflection are placed
    Ref<Transform> shadow;         // the mirrored copy of the display's model: the floor reflection
    float cameraDistance = 15.0f;  // the hangar camera's distance for this aircraft
    float cameraClamp = -85.0f;    // the lowest camera pitch for this aircraft, degrees

    void fields(FieldVisitor& v) override;
    // A copy shown in the hangar: the display model.
    void awake() override;
    // The display rests on the floor, its reflection is made, and the stored ownership is read.
    void start() override;
    // The reflection follows the model through the floor plane.
    void lateUpdate() override;

private:
    void makeReflection();
};

class ShopItemWeapon : public ShopItem {
    AERO_COMPONENT(ShopItemWeapon)
public:
    Ref<Weapon> weapon;  // the weapon template the flight fits

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
