#pragma once
// The settings screen: three toggles (sound effects, music, inverted pitch control), each with an
// icon that shows its state; the desktop's control settings (how far the keys, the stick and the
// mouse tilt the device, and whether the mouse pointer flies); and the way back to the main menu
// (its button or the back key). The control settings are saved with the progress at once, and
// every load of the progress applies them (shared::applyControlSettings); the sound switches last
// for the current run.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;
class TextMesh;

class SettingsHandler : public Component {
    AERO_COMPONENT(SettingsHandler)
public:
    // Pictures of the interface's sprite collection for each state.
    static constexpr int kSoundOn = 101, kSoundOff = 99;
    static constexpr int kMusicOn = 100, kMusicOff = 102;
    static constexpr int kInvertOn = 170, kInvertOff = 169;  // on: pitch as the device tilts (invert 1)

    Ref<Sprite> audioToggleIcon, musicToggleIcon, controlInvertIcon;
    // The sensitivity as a percentage ("100%"), and the mouse switch's state ("ON" / "OFF").
    Ref<TextMesh> sensitivityText, mouseFlyingText;

    void fields(FieldVisitor& v) override;
    // The back key closes the screen.
    void update() override;

    // Shows the screen with its icons up to date.
    void init();
    // The icons show the sound switches and the flight model's pitch sign; the texts the control
    // settings.
    void updateScreen();
    // Sound effects on or off, the flying aircraft's engine with them.
    void toggleSfx();
    // Music on or off; the music source's volume follows at once.
    void toggleMusic();
    // The pitch control inverted or back to normal; saved.
    void toogleInvert();
    // The tilt sensitivity one step (25 %) lower or higher, within 50 % to 150 %; saved.
    void sensitivityDown();
    void sensitivityUp();
    // The mouse pointer flies or not; saved.
    void toggleMouseFlying();
    // Back to the main menu.
    void close();

    // "100%" for the step 0: the text of a sensitivity step (GameData::tiltSensitivity).
    static std::string sensitivityLabel(int step);
};

}  // namespace aero
