#pragma once
// Builds the flight HUD's layout from content/hud.json onto the HUD object that the flight scene
// made, with the screen layout reader (ScreenBuilder.h gives the format): objects named in the
// layout that already exist below the HUD are completed, the others are made, and references name
// objects by their path below the HUD.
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
