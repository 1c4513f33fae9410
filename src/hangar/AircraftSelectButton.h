#pragma once
// One button of the hangar's aircraft row: the aircraft's picture, the "recommended" badge for the
// aircraft the chosen mission recommends, and the "owned" badge. Pressed, it shows its aircraft in
// the hangar, unless the finger was dragging the camera.

#include "platform/engine/GameObject.h"

namespace aero {

class ShopItemAircraft;
class Sprite;

class AircraftSelectButton : public Component {
    AERO_COMPONENT(AircraftSelectButton)
public:
    Ref<ShopItemAircraft> shopItem;  // the catalogue entry it stands for
    Ref<Sprite> bg;                  // the aircraft picture
    Ref<Sprite> recommendedTag;
    Ref<Sprite> ownedTag;

    void fields(FieldVisitor& v) override;
    void start() override;
    // The owned badge.
    void refresh();
    // Shows this aircraft and moves the selection marker behind this button.
    void selected();
};

}  // namespace aero
