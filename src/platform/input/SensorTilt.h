#pragma once
// A phone's accelerometer as the game reads it. The sensor (SDL's, as Android's) reports in metres
// a second squared, in the device's natural (portrait) frame, the force that holds the device up:
// lying flat, screen up, it reads (0, 0, +9.81). The game reads the tilt in g, in the frame of the
// screen as it is shown, as gravity's direction: flat, screen up, (0, 0, -1); upright, (0, -1, 0).
// So the reading is turned by the screen's orientation and negated, divided by standard gravity:
//
//   landscape          (the natural right side up)  game = -( -s.y,  s.x, s.z) / g
//   landscape flipped  (the natural left side up)   game = -(  s.y, -s.x, s.z) / g
//   portrait                                        game = -(  s.x,  s.y, s.z) / g
//   portrait flipped                                game = -( -s.x, -s.y, s.z) / g
//
// An unknown orientation counts as landscape, the only one the phone build shows.
//
// Worked example: held in landscape (natural right side up) at the game's resting tilt, the
// screen leaning back toward the player, the sensor reads (5.39, 0, 8.14) m/s²: the game reads
// (0, -0.55, -0.83).

#include <glm/glm.hpp>

namespace aero {

enum class ScreenOrientation { Unknown, Landscape, LandscapeFlipped, Portrait, PortraitFlipped };

struct SensorTilt {
    static constexpr float kStandardGravity = 9.80665f;  // m/s² a g
};

// The game's accelerometer reading (in g) for a sensor reading `metres` (m/s², natural frame).
glm::vec3 sensorTilt(const glm::vec3& metres, ScreenOrientation orientation);

}  // namespace aero
