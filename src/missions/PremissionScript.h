#pragma once
// The briefing screen shown before a mission starts: the mission's text over the briefing camera,
// and a start button that is accepted only while the device is held at a usable tilt, which then
// becomes the flight controls' neutral tilt. Its picture tells whether the tilt is usable, and a
// hint says how to hold the device while it is not. A stunt-mode mission first shows a connect
// panel whose button leads on to the start button.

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

    Ref<GameObject> connectScreen;  // shown first in stunt mode
    Ref<TextMesh> missionText;
    Ref<Sprite> buttonSprite;       // the start button's picture
    Ref<GameObject> calibrateHint;  // how to hold the device, shown while the tilt is unusable

    void fields(FieldVisitor& v) override;
    // The start button's picture and the hint follow the tilt.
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
