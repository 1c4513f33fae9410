#pragma once
// The HUD throttle slider with its fill bar, the speedometer needle and the altimeter. The slider
// is the player's throttle: whenever it moves (a finger, or setValue), and again every frame, its
// value becomes the active aircraft's `throttle`, which the next physics step flies by.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/toolkit/ScrollBar.h"

namespace aero {

class TextMesh;

class SpeedControl : public Component, public ScrollBarListener {
    AERO_COMPONENT(SpeedControl)
public:
    Ref<ScrollBar> scrollBar;  // the slider the player drags; its value is the throttle
    Ref<GameObject> slider;    // the slider's visible part; hidden for the sky-diver
    Ref<Transform> speedFill;  // local x scale = the throttle
    Ref<Transform> speedArrow;  // the speedometer needle
    Ref<TextMesh> altiText;    // the altimeter
    float value = 0.0f;        // the throttle, 0 to 1
    float speedoTopSpeed = 0.0f;  // speed at full needle deflection
    Vec3 arrowEuler{0.0f};        // needle rotation, Euler degrees
    std::string altimeter;        // the altimeter's reading, as altiText shows it

    void fields(FieldVisitor& v) override;
    // Listens to the slider, to pass on each move the moment it happens.
    void start() override;
    void update() override;
    // The altimeter, after the aircraft has measured this frame's height.
    void lateUpdate() override;

    // Puts the slider at num and makes num the active aircraft's throttle.
    void setValue(float num);
    void onScrollValueChanged(ScrollBar& bar) override;

    // The altimeter's text for a height: the last five characters of "00000" and the height
    // truncated toward zero (123.7 -> "00123", 123456 -> "23456", -5.3 -> "000-5").
    static std::string altimeterText(float height);
    // The needle's z angle at a fraction t of the top speed, before the engine-failure jitter:
    // r * t * 2 - 315 * t with r in [0, 1).
    static float needleAngle(float t, float r) { return r * t * 2.0f - 315.0f * t; }

private:
    // The throttle at v: the fill bar and the active aircraft's throttle.
    void apply(float v);
};

}  // namespace aero
