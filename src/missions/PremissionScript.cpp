// The briefing screen: see PremissionScript.h.

#include "missions/PremissionScript.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(PremissionScript)

void PremissionScript::init() {
    gameObject().SetActive(true);
}

}  // namespace aero
