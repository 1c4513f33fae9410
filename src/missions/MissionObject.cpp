// The mission base class: see MissionObject.h.

#include "missions/MissionObject.h"

#include "flight/GameControl.h"
#include "platform/engine/Serialize.h"
#include "shell/Shared.h"

namespace aero {

AERO_REGISTER_COMPONENT(MissionObject)

void MissionObject::fields(FieldVisitor& v) {
    v.field("missionDesc", missionDesc);
    v.field("missionID", missionID);
    v.field("gameMode", gameMode);
    v.field("freeMission", freeMission);
    v.field("collectGem", collectGem, Use::State);
}

void MissionObject::init() {
    gameObject().SetActive(true);
}

void MissionObject::MissionStarted() {
    if (GameControl* hud = shared::hud()) hud->updateRadioText(missionDesc, 9.0f);
    setEnabled(true);
}

}  // namespace aero
