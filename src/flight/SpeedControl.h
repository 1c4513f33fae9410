#pragma once
// The HUD throttle. The flight model reads `value`; the draggable slider, fill bar, speedometer
// needle and altimeter come with the HUD work.

#include "platform/engine/GameObject.h"

namespace aero {

class SpeedControl : public Component {
    AERO_COMPONENT(SpeedControl)
public:
    Ref<GameObject> slider;  // the slider's visible part; hidden for the sky-diver
    float value = 0.0f;      // the throttle, 0 to 1

    void fields(FieldVisitor& v) override;
    void setValue(float num) { value = num; }
};

}  // namespace aero
