#pragma once
// Builds the flight HUD's layout from content/hud.json onto the HUD object that the flight scene
// made: objects named in the layout that already exist below the HUD are completed (their
// components found by type, or added), the others are made. Reference fields name objects by their
// path below the HUD. Every object of the HUD is put on the interface layer, and an interface
// camera is made when there is none. A button's command id is its ButtonSignal's "ID"; the
// toolkit button itself carries none.
//
//   {"HUD": {"components": [{"type": "GameControl", "speed0": "Speedometer/Label0", ...}],
//            "children": [{"name": "Throttle", "position": [-580, -150, 0], ...}]}}

#include <filesystem>

namespace aero {
class GameControl;
}

namespace aero::content {

struct HudBuilder {
    // A fault in the file throws ContentError naming the file, the object and the field.
    static void build(GameControl& hud, const std::filesystem::path& file);
};

}  // namespace aero::content
