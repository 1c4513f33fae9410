// The settings screen: see SettingsHandler.h.

#include "shell/SettingsHandler.h"

#include "flight/Aircraft.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "shell/AudioManager.h"
#include "shell/Shared.h"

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
    if (AudioManager* audio = AudioManager::manager.get()) {
        audio->sfxMasterVol = audio->sfxMasterVol == 0.0f ? 1.0f : 0.0f;
        const Aircraft* a = Aircraft::activeAircraft.get();
        if (AudioSource* engine = a ? a->engineAudio.get() : nullptr) engine->volume = audio->sfxMasterVol;
    }
    updateScreen();
}

void SettingsHandler::toggleMusic() {
    if (AudioManager* audio = AudioManager::manager.get()) {
        audio->musicMasterVol = audio->musicMasterVol == 0.0f ? 1.0f : 0.0f;
        if (audio->mainAudio) audio->mainAudio->volume = audio->musicVolume * audio->musicMasterVol;
    }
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
