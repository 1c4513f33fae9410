#include "platform/input/SensorTilt.h"

namespace aero {

glm::vec3 sensorTilt(const glm::vec3& s, ScreenOrientation orientation) {
    glm::vec3 screen;
    switch (orientation) {
        case ScreenOrientation::Portrait: screen = s; break;
        case ScreenOrientation::PortraitFlipped: screen = {-s.x, -s.y, s.z}; break;
        case ScreenOrientation::LandscapeFlipped: screen = {s.y, -s.x, s.z}; break;
        case ScreenOrientation::Landscape:
        case ScreenOrientation::Unknown:
        default: screen = {-s.y, s.x, s.z}; break;
    }
    return -screen / SensorTilt::kStandardGravity;
}

}  // namespace aero
