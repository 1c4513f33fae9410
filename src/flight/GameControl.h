#pragma once
// The flight HUD, reached through Main::controls. This holds what the aircraft drives so far: the
// throttle, the stall and area-edge warnings, the landing-gear button, the ammunition ring and the
// aiming marker. Speedometer, altimeter, armour pips, coins, radio and the buttons' commands come
// with the HUD work.

#include "platform/engine/GameObject.h"

namespace aero {

class SpeedControl;

class GameControl : public Component {
    AERO_COMPONENT(GameControl)
public:
    static constexpr int kGearUpPicture = 112;
    static constexpr int kGearDownPicture = 113;

    Ref<SpeedControl> speedControl;
    Ref<GameObject> stallingWarning;
    Ref<GameObject> outboundWarning;
    Ref<GameObject> landingButton;
    // Picture of the HUD sprite collection that the landing-gear button shows (112 up, 113 down);
    // the button's sprite takes it over once the 2D toolkit is in.
    int landingButtonPicture = kGearDownPicture;
    Ref<GameObject> weaponIndicator1;  // the ammunition ring
    Ref<GameObject> manualTarget;      // the aiming marker

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
