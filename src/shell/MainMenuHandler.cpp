// The main-menu panel: see MainMenuHandler.h.

#include "shell/MainMenuHandler.h"

#include "core/GameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(MainMenuHandler)

void MainMenuHandler::fields(FieldVisitor& v) {
    v.field("tapObject", tapObject);
}

void MainMenuHandler::Init() {
    gameObject().SetActive(true);
    if (tapObject && !GameData::firstTry) {
        destroy(tapObject.get());
        tapObject = nullptr;
    }
}

}  // namespace aero
