// The interface root: see UIManager.h.

#include "shell/UIManager.h"

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "missions/FailedScreenHandler.h"
#include "missions/MissionCompleted.h"
#include "missions/PremissionScript.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/MainMenuHandler.h"
#include "shell/SettingsHandler.h"

namespace aero {

AERO_REGISTER_COMPONENT(UIManager)

namespace {
// The static reference outlives any one interface root, so it is cleared with the other statics.
// The constant's value is not used; its initialisation is what registers the reset at program
// start.
const bool registered = registerStaticReset([] { UIManager::instance = nullptr; });
}  // namespace

void UIManager::fields(FieldVisitor& v) {
    v.field("gameControl", gameControl);
    v.field("UICam", UICam);
    v.field("hangarUI", hangarUI);
    v.field("mainMenu", mainMenu);
    v.field("premission", premission);
    v.field("missionCompleted", missionCompleted);
    v.field("failedScreen", failedScreen);
    v.field("missionMenu", missionMenu);
    v.field("freeMissionUI", freeMissionUI);
    v.field("settingScreen", settingScreen);
    v.field("pauseMenu", pauseMenu);
    v.field("quitConfirm", quitConfirm);
    v.field("topBar", topBar);
    v.field("coinText", coinText);
    v.field("starText", starText);
    v.field("defaultButtons", defaultButtons);
}

void UIManager::awake() {
    // With more than one interface root, the last to awake is the one the shared accessors reach.
    instance = this;
}

void UIManager::update() {
    if (!Input::submitPressed) return;
    if (Button* b = shownDefaultButton()) {
        // Press and release are both sent within this one update, so the button is not left held
        // down until a later frame.
        b->sendDown();
        b->sendUp(true);
    }
}

Button* UIManager::shownDefaultButton() const {
    // List order decides when several default buttons are active: the first one wins. Unset
    // entries are skipped.
    for (const auto& b : defaultButtons)
        if (b && b->isActiveAndEnabled()) return b.get();
    return nullptr;
}

void UIManager::UpdateTopBar() {
    // The counts are read only at this call, so code that changes coins or stars has to call it
    // again for the bar to follow.
    if (starText) starText->setText(std::to_string(GameData::getStarCount()));
    if (coinText) coinText->setText(std::to_string(GameData::currency));
}

// --- The shared accessors the interface root answers.

void shared::showTopBar(bool on) {
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->topBar) ui->topBar->SetActive(on);
}

void shared::updateTopBar() {
    if (UIManager* ui = UIManager::instance.get()) ui->UpdateTopBar();
}

}  // namespace aero
