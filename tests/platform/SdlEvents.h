#pragma once
// Device events as SDL delivers them to a window run, built by hand and handed to an SdlInput, for
// tests above the engine layer (which never see SDL): the accelerometer, the screen turning, and
// touch-screen fingers.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/input/SdlInput.h"

namespace aero::test {

// An accelerometer reading in m/s², the sensor's own (natural, portrait) frame.
void sendSensor(SdlInput& in, const glm::vec3& metres, int sensor = 1);

enum class FingerEvent { Down, Motion, Up };
// A touch-screen finger at a pixel of the screen (origin bottom-left, as the game counts).
void sendFinger(SdlInput& in, FingerEvent type, std::int64_t finger, const glm::vec2& pixel);

}  // namespace aero::test
