#include "flight/GameControl.h"

#include "flight/SpeedControl.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameControl)

void GameControl::fields(FieldVisitor& v) {
    v.field("speedControl", speedControl);
    v.field("stallingWarning", stallingWarning);
    v.field("outboundWarning", outboundWarning);
    v.field("landingButton", landingButton);
    v.field("landingButtonPicture", landingButtonPicture);
    v.field("weaponIndicator1", weaponIndicator1);
    v.field("manualTarget", manualTarget);
}

}  // namespace aero
