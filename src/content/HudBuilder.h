#pragma once
// Builds the flight HUD's layout from content/hud.json onto the HUD object that the flight scene
// made: objects named in the layout that already exist below the HUD are completed (their
// components found by type, or added), the others are made. Reference fields name objects by their
// path below the HUD. Every object of the HUD is put on the interface layer, and an interface
// camera is made when there is none. A button's command id is its ButtonSignal's "ID"; the
// toolkit button itself carries none.
//
// Beside the HUD, the file may hold the templates the HUD copies for each radar blip and lock
// marker (the main controller's radarObject and lockObject), laid out the same way; each has its
// RadarObject or LockObject on its root.
//
//   {"HUD": {"components": [{"type": "GameControl", "speed0": "Speedometer/Label0", ...}],
//            "children": [{"name": "Throttle", "position": [-580, -150, 0], ...}]},
//    "templates": {"radarObject": {"name": "RadarBlip", ...}, "lockObject": {"name": "LockMarker", ...}}}

#include <filesystem>

namespace aero {
class GameControl;
class LockObject;
class RadarObject;
}  // namespace aero

namespace aero::content {

// The templates of the file; null when it has none.
struct HudTemplates {
    RadarObject* radarObject = nullptr;
    LockObject* lockObject = nullptr;
};

struct HudBuilder {
    // A fault in the file throws ContentError naming the file, the object and the field.
    static HudTemplates build(GameControl& hud, const std::filesystem::path& file);
};

}  // namespace aero::content
