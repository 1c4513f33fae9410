#include "flight/PilotInput.h"

#include <cmath>

#include "core/GameData.h"
#include "flight/Aircraft.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace aero {

float PilotInput::turnTilt() {
    return Input::acceleration.x;
}

float PilotInput::pitchTarget() {
    return pitchTarget(Input::acceleration.y, GameData::calibrateValue, Aircraft::invert);
}

float PilotInput::pitchTarget(float y, float c, float invert) {
    float m = 1.0f - std::fabs(c);
    // A neutral tilt of a full g leaves no range to tilt through.
    if (m <= 0.0f) return 0.0f;
    float p = math::clamp((y + c) * invert, -m, m) / m;
    return math::clamp(p, -1.0f, 1.0f);
}

}  // namespace aero
