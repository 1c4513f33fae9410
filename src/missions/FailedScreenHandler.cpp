// The mission-failed screen: see FailedScreenHandler.h.

#include "missions/FailedScreenHandler.h"

#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "platform/engine/Serialize.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(FailedScreenHandler)

void FailedScreenHandler::fields(FieldVisitor& v) {
    v.field("retryButton", retryButton);
    v.field("reasonText", reasonText);
}

void FailedScreenHandler::init() {
    gameObject().SetActive(true);
    MissionObject* mission = shared::runningMission();
    PlatformServices::get().event("Game", "LevelFailed", mission ? mission->missionID : -1);
    PlatformServices::get().hideBanner();
    if (retryButton) retryButton->gameObject().SetActive(mission && mission->canRetry());
}

}  // namespace aero
