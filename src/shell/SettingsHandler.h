#pragma once
// The settings screen: three toggles (sound effects, music, inverted pitch control), each with an
// icon that shows its state, and the way back to the main menu (its button or the back key). The
// settings last for the current run only.

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;

class SettingsHandler : public Component {
    AERO_COMPONENT(SettingsHandler)
public:
    // Pictures of the interface's sprite collection for each state.
    static constexpr int kSoundOn = 101, kSoundOff = 99;
    static constexpr int kMusicOn = 100, kMusicOff = 102;
    static constexpr int kInvertOn = 170, kInvertOff = 169;  // on: pitch as the device tilts (invert 1)

    Ref<Sprite> audioToggleIcon, musicToggleIcon, controlInvertIcon;

    void fields(FieldVisitor& v) override;
    // The back key closes the screen.
    void update() override;

    // Shows the screen with its icons up to date.
    void init();
    // The icons show the sound switches and the flight model's pitch sign.
    void updateScreen();
    // Sound effects on or off, the flying aircraft's engine with them.
    void toggleSfx();
    // Music on or off; the music source's volume follows at once.
    void toggleMusic();
    // The pitch control inverted or back to normal.
    void toogleInvert();
    // Back to the main menu.
    void close();
};

}  // namespace aero
