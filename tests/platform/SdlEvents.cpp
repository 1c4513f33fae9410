#include "platform/SdlEvents.h"

#include <SDL2/SDL.h>

namespace aero::test {

void sendSensor(SdlInput& in, const glm::vec3& metres, int sensor) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = sensor;
    e.sensor.data[0] = metres.x;
    e.sensor.data[1] = metres.y;
    e.sensor.data[2] = metres.z;
    in.handleEvent(e);
}

void sendFinger(SdlInput& in, FingerEvent type, std::int64_t finger, const glm::vec2& pixel) {
    SDL_Event e{};
    e.type = type == FingerEvent::Down ? SDL_FINGERDOWN : type == FingerEvent::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = pixel.x / Input::screenSize.x;
    e.tfinger.y = 1.0f - pixel.y / Input::screenSize.y;
    in.handleEvent(e);
}

}  // namespace aero::test
