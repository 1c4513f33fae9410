// The settings screen: see SettingsHandler.h.

#include "shell/SettingsHandler.h"

#include "core/AudioManager.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(SettingsHandler)
AERO_UI_OPERATION(SettingsHandler, close)

void SettingsHandler::fields(FieldVisitor& v) {
    v.field("audioToggleIcon", audioToggleIcon);
    v.field("musicToggleIcon", musicToggleIcon);
    v.field("controlInvertIcon", controlInvertIcon);
}

void SettingsHandler::update() {
    if (Input::backPressed) close();
}

void SettingsHandler::init() {
    gameObject().SetActive(true);
    updateScreen();
}

void SettingsHandler::updateScreen() {
    const AudioManager* audio = AudioManager::manager.get();
    const float sfx = audio ? audio->sfxMasterVol : 1.0f;
    const float music = audio ? audio->musicMasterVol : 1.0f;
    if (audioToggleIcon) audioToggleIcon->setSprite(sfx != 0.0f ? kSoundOn : kSoundOff);
    if (musicToggleIcon) musicToggleIcon->setSprite(music != 0.0f ? kMusicOn : kMusicOff);
    if (controlInvertIcon) controlInvertIcon->setSprite(Aircraft::invert == 1.0f ? kInvertOn : kInvertOff);
}

void SettingsHandler::toggleSfx() {
    if (AudioManager* audio = AudioManager::manager.get()) audio->toggleSfx();
    updateScreen();
}

void SettingsHandler::toggleMusic() {
    if (AudioManager* audio = AudioManager::manager.get()) audio->toggleMusic();
    updateScreen();
}

void SettingsHandler::toogleInvert() {
    Aircraft::invert = Aircraft::invert == 1.0f ? -1.0f : 1.0f;
    updateScreen();
}

void SettingsHandler::close() {
    shared::buttonPress("initMainMenu");
}

}  // namespace aero
