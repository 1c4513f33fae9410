#pragma once
// The day-night sky of a world, from its "sky" entry's "dayNight" object: the five palettes, the
// sun and moon curves, the dome with its stars, the sun and moon discs, the lens flare and the
// shooting star, and the camera that draws the dome behind the world.
//
//   "dayNight": {"skies": [[r, g, b], ...], "lights": [...], "ambients": [...],
//                "daySkyColor": [...], "nightSkyColor": [...],     N entries each (N >= 1)
//                "sunPosition": [e, ...], "moonPosition": [e, ...], evenly over the day (>= 2)
//                "stars": 600}                                      stars on the dome
//
// A palette of another length than "lights", a colour that is not three numbers in 0..1 or a
// curve of fewer than two samples stops the load with the field named.

#include <nlohmann/json.hpp>
#include <string>

namespace aero {
class Camera;
class GameCamera;
class SunHandler;
class Transform;
}  // namespace aero

namespace aero::content {

// Builds the sky around `sun` (the sky controller on the world's light) under `world`, hands the
// discs and the flare to the game camera, and lets the camera draw the world over the dome.
void buildDayNight(const nlohmann::json& dayNight, const std::string& where, SunHandler& sun, Camera& lens,
                   GameCamera* gameCamera, Transform* world);

}  // namespace aero::content
