#pragma once
// The scene of a flight started without the menus: the main controller, the sound service, the
// game camera with the sky, sun and world bend, the world's horizon and water splash, a minimal
// flight HUD, the flight with its world below it (the island world of content/world.json, or a small
// node-built test world such as content/devworld.json), and the aircraft catalogue of content/aircraft.json.
// `fly` places an aircraft on a landing area's spawn point or in the air, takes the device's tilt of the
// moment as the neutral tilt and hands the aircraft to the pilot, as the briefing's start does.

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <memory>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/Terrain.h"
#include "content/TemplateLoader.h"

namespace aero {
class Aircraft;
class AreaData;
class AudioManager;
class GameCamera;
class GameControl;
class GameHandler;
class Main;
class SpeedControl;
}  // namespace aero

namespace aero::content {

// Where a flight starts: on a landing area (by id; the first area when none is given), or in the
// air at x, y, z with a heading in degrees.
struct FlightStart {
    std::optional<std::string> areaID;
    std::optional<std::array<float, 4>> air;
};

struct FlightScene {
    Main* main = nullptr;
    AudioManager* audio = nullptr;
    GameCamera* camera = nullptr;
    GameControl* hud = nullptr;
    SpeedControl* throttle = nullptr;
    GameHandler* handler = nullptr;
    GameObject* map = nullptr;
    AircraftCatalogue catalogue;
    std::shared_ptr<Terrain> terrain;          // the island world's ground; null in a node-built world
    std::vector<Ref<AreaData>> deliveryAreas;  // destinations of the free flight

    static constexpr const char* kWorldFile = "world.json";

    // Builds the scene from the content folder with the world file `world` (a file name in that
    // folder); a content fault throws ContentError naming the file, the entry and the field.
    static FlightScene build(const std::filesystem::path& dir = contentDir(),
                             const std::string& world = kWorldFile);

    // Puts the game camera at `position` turned by `yaw` and `pitch` degrees (positive pitch looks
    // down).
    void placeCamera(const Vec3& position, float yaw, float pitch) const;

    // Starts a flight of the catalogue aircraft `itemID`. An unknown aircraft or landing area
    // throws ContentError naming the id.
    Aircraft* fly(const std::string& itemID, const FlightStart& start);

    // {"aircraft": [{itemID, name, sets, shop, tuning}], "landingAreas": [{areaID, areaName, spawn,
    // missionTypeList, missionType}], "deliveryAreas": [{AreaName, position, radius, ...}]}.
    nlohmann::json list() const;
};

}  // namespace aero::content
