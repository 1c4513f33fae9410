// The pause panel: see PauseMenuHandler.h.

#include "shell/PauseMenuHandler.h"

#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(PauseMenuHandler)

void PauseMenuHandler::fields(FieldVisitor& v) {
    v.field("hangarButton", hangarButton);
}

void PauseMenuHandler::onEnable() {
    const MissionObject* m = shared::runningMission();
    // Set both ways at every enabling, as the button keeps the state it last had. Without a
    // running mission m is null and the button is hidden.
    if (hangarButton) hangarButton->SetActive(m && m->gameMode == MissionObject::MissionType::FreeFlight);
}

}  // namespace aero
