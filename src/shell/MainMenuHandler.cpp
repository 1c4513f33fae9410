// The main-menu panel: see MainMenuHandler.h.

#include "shell/MainMenuHandler.h"

#include "core/GameData.h"
#include "core/SavingNotice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(MainMenuHandler)

void MainMenuHandler::fields(FieldVisitor& v) {
    v.field("tapObject", tapObject);
    v.field("savingNotice", savingNotice);
}

void MainMenuHandler::Init() {
    gameObject().SetActive(true);
    if (tapObject && !GameData::firstTry) {
        destroy(tapObject.get());
        tapObject = nullptr;
    }
    showSavingNotice(savingNotice);
}

}  // namespace aero
