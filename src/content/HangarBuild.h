#pragma once
// The hangar, built from the aircraft catalogue and content/hangar.json: the catalogue controller
// with one entry per aircraft (its shop values, its display anchor) and the aircraft sets, the 3D
// backdrop (a round hall with a reflective floor, its light, the camera pivot and the photo
// bomber), and the hangar screen from the file's "Hangar" layout (the screen layout format, see
// ScreenBuilder.h), completing the interface root's screen of that name. The weapons of the
// combat content join the weapon sets that offer them; without it every set is empty and missions
// fly without a weapon.
//
//   {"backdrop": {"radius": 62, "wallHeight": 18, "pivot": [0, 2.2, 0], "light": [52, 35, 0],
//                 "lightColor": [1, 0.96, 0.9], "lightIntensity": 0.95, "floorColor": [...]},
//    "Hangar": {...}}

#include <filesystem>

#include "platform/engine/Fields.h"

namespace aero {
class HangarHandler;
class HangarUI;
class Transform;
}  // namespace aero

namespace aero::content {

class AircraftCatalogue;
struct CombatContent;

struct HangarContent {
    HangarHandler* handler = nullptr;  // inactive until the hangar or a menu shows it
    HangarUI* screen = nullptr;        // the hangar screen, inactive; null without a layout
};

// A fault in the file throws ContentError naming the file, the object and the field. The screen
// goes below `uiParent` (the scene's root when null); without the file there is no screen.
HangarContent buildHangar(const AircraftCatalogue& catalogue, const CombatContent& combat,
                          const std::filesystem::path& file,
                          Transform* uiParent = nullptr);

// The hall's meshes below `root`: the floor, the walls and roof, their mirror image below the
// floor, the lamps and a few props.
void buildHangarHall(Transform& root, float radius, float wallHeight, const Color& floorColor);

}  // namespace aero::content
