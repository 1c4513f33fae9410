#pragma once
// The briefing screen shown before a mission starts: the mission's text over the briefing camera,
// and a start button that is accepted only while the device is held at a usable tilt, which then
// becomes the flight controls' neutral tilt. Its picture tells whether the tilt is usable, and a
// hint says which way to tilt the device while it is not. A stunt-mode mission first shows a
// connect panel whose button leads on to the start button.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;
class TextMesh;

class PremissionScript : public Component {
    AERO_COMPONENT(PremissionScript)
public:
    static constexpr int needCalibrateSprite = 28;  // the start button while the tilt is unusable
    static constexpr int calibratedSprite = 29;     // ... and while it is usable
    // The usable range of the accelerometer's y reading, in g, both ends included.
    static constexpr float kTiltMin = -0.75f, kTiltMax = -0.35f;

    // Where the accelerometer's y reading stands against the usable range. Above it the device
    // lies too flat (its top edge pushed away); below it, it stands too upright (pulled toward the
    // player). For example -0.2 is TooFlat, -0.35 and -0.75 are Usable, -0.9 is TooUpright.
    enum class Tilt { Usable, TooFlat, TooUpright };
    static Tilt tiltOf(float y);

    Ref<GameObject> connectScreen;  // shown first in stunt mode
    Ref<TextMesh> missionText;
    Ref<Sprite> buttonSprite;       // the start button's picture
    Ref<GameObject> calibrateHint;  // how to hold the device, shown while the tilt is unusable
    Ref<TextMesh> calibrateHintText;  // the hint's line
    std::string hintTooFlat;          // the line while the device lies too flat: tilt it toward you
    std::string hintTooUpright;       // ... and while it stands too upright: tilt it away

    void fields(FieldVisitor& v) override;
    // The start button's picture and the hint follow the tilt; the hint names the way back.
    void update() override;

    // Opens the briefing of the running mission.
    void init();
    // The device is held at a usable tilt now.
    static bool calibrate();
    // The connect panel's button: the start button takes its place.
    void startCalibrate();
    // The start button's object (the one buttonSprite is on), or null.
    GameObject* startButton() const;
};

}  // namespace aero
