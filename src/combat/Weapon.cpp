#include "combat/Weapon.h"

#include "flight/GameControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/Physics.h"
#include "shell/Shared.h"

namespace aero {

AERO_REGISTER_COMPONENT(Weapon)

void Weapon::fields(FieldVisitor& v) {
    v.field("onlyTriggerByAction", onlyTriggerByAction);
    v.field("raycast", raycast);
    v.field("owner", owner, Use::State);
    v.field("indicator", indicator, Use::State);
    v.field("bombLayerMask", bombLayerMask);
}

void Weapon::init() {
    bombLayerMask = Physics::getMask({"Landing"}) | (1 << Physics::kDefaultLayer);
    GameControl* hud = shared::hud();
    if (hud && hud->manualTarget) hud->manualTarget->SetActive(!onlyTriggerByAction && raycast);
}

}  // namespace aero
