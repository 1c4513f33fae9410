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
    std::vector<Ref<ShopItemAircraft>> aircraftsAll;  // every aircraft, in catalogue order

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
