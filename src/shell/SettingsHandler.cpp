// The settings screen: see SettingsHandler.h.

#include "shell/SettingsHandler.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(SettingsHandler)
AERO_UI_OPERATION(SettingsHandler, close)
AERO_UI_OPERATION(SettingsHandler, sensitivityDown)
AERO_UI_OPERATION(SettingsHandler, sensitivityUp)
AERO_UI_OPERATION(SettingsHandler, toggleMouseFlying)

void shared::applyControlSettings() {
    Aircraft::invert = GameData::invertPitch ? -1.0f : 1.0f;
    Input::tiltSettings.sensitivity = GameData::tiltSensitivityScale();
    Input::tiltSettings.mouseFlies = GameData::mouseFlying;
}

namespace {

// A control setting changed: it acts now and is on the device.
void changed() {
    shared::applyControlSettings();
    GameData::save();
}

}  // namespace

void SettingsHandler::fields(FieldVisitor& v) {
    v.field("audioToggleIcon", audioToggleIcon);
    v.field("musicToggleIcon", musicToggleIcon);
    v.field("controlInvertIcon", controlInvertIcon);
    v.field("sensitivityText", sensitivityText);
    v.field("mouseFlyingText", mouseFlyingText);
}

void SettingsHandler::update() {
    if (Input::backPressed) close();
}

void SettingsHandler::init() {
    gameObject().SetActive(true);
    updateScreen();
}

std::string SettingsHandler::sensitivityLabel(int step) {
    return std::to_string(100 + 25 * step) + "%";
}

void SettingsHandler::updateScreen() {
    const AudioManager* audio = AudioManager::manager.get();
    const float sfx = audio ? audio->sfxMasterVol : 1.0f;
    const float music = audio ? audio->musicMasterVol : 1.0f;
    if (audioToggleIcon) audioToggleIcon->setSprite(sfx != 0.0f ? kSoundOn : kSoundOff);
    if (musicToggleIcon) musicToggleIcon->setSprite(music != 0.0f ? kMusicOn : kMusicOff);
    if (controlInvertIcon) controlInvertIcon->setSprite(Aircraft::invert == 1.0f ? kInvertOn : kInvertOff);
    if (sensitivityText) sensitivityText->setText(sensitivityLabel(GameData::tiltSensitivity));
    if (mouseFlyingText) mouseFlyingText->setText(GameData::mouseFlying ? "ON" : "OFF");
}

void SettingsHandler::toggleSfx() {
    if (AudioManager* audio = AudioManager::manager.get()) audio->toggleSfx();
    // Redrawn from the service's volume after the switch, so the icon shows the real state;
    // without the service it simply stays on.
    updateScreen();
}

void SettingsHandler::toggleMusic() {
    if (AudioManager* audio = AudioManager::manager.get()) audio->toggleMusic();
    updateScreen();
}

void SettingsHandler::toogleInvert() {
    GameData::invertPitch = Aircraft::invert == 1.0f;
    changed();
    updateScreen();
}

void SettingsHandler::sensitivityDown() {
    GameData::tiltSensitivity = std::max(GameData::tiltSensitivity - 1, -GameData::kSensitivitySteps);
    changed();
    updateScreen();
}

void SettingsHandler::sensitivityUp() {
    GameData::tiltSensitivity = std::min(GameData::tiltSensitivity + 1, GameData::kSensitivitySteps);
    changed();
    updateScreen();
}

void SettingsHandler::toggleMouseFlying() {
    GameData::mouseFlying = !GameData::mouseFlying;
    changed();
    updateScreen();
}

void SettingsHandler::close() {
    // Sent as a button command, the same for the back key and the screen's own button. Without the
    // main controller it does nothing and the screen stays open.
    shared::buttonPress("initMainMenu");
}

}  // namespace aero
