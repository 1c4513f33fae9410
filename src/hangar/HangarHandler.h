#pragma once
// The hangar catalogue and backdrop controller, reached through the main controller. This holds the
// full aircraft list that the saved progress walks for ownership; the mission sets, the weapons,
// the selection and the backdrop come with the shop.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class ShopItemAircraft;

class HangarHandler : public Component {
    AERO_COMPONENT(HangarHandler)
public:
    // The aircraft and weapon lists a mission lets the hangar offer.
    enum class AircraftSet {
        All,
        Dogfight,
        Water,
        CropDuster,
        PassengerSmall,
        PassengerLarge,
        Racing,
        Cargo,
        Formation,
        MilitaryCargo,
        Custom,
        jet
    };
    enum class WeaponSet { None, Bomb, DogFight, Water, Flares, Fish, Supply, Homing };

    std::vector<Ref<ShopItemAircraft>> aircraftsAll;  // every aircraft, in catalogue order

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
