#pragma once
// The scene of a flight started without the menus: the main controller, the sound service, the
// game camera with the sky, sun and world bend, the world's horizon and water splash, a minimal
// flight HUD, the flight with its world
// below it (the island world of content/world.json, or a small node-built test world such as
// content/devworld.json) and its authored values (the world file's "GameHandler"), the aircraft
// catalogue of content/aircraft.json and the hangar's list of it, the menu screens of
// content/menus.json and the release settings of content/release.json (each when the content folder
// has it). `fly` prepares a flight of a
// catalogue aircraft through the flight (no mission), places it on a landing area's spawn point or
// in the air, takes the device's tilt of the moment as the neutral tilt and starts the flight, as
// the briefing's start does.

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <memory>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/CombatContent.h"
#include "content/MissionContent.h"
#include "content/Terrain.h"
#include "content/TemplateLoader.h"
#include "shell/MainLoader.h"

namespace aero {
class Aircraft;
class AudioManager;
class GameCamera;
class GameControl;
class GameHandler;
class HangarHandler;
class Main;
class SpeedControl;
class UIManager;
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
    HangarHandler* hangar = nullptr;
    GameObject* map = nullptr;
    AircraftCatalogue catalogue;
    MissionContent missions;  // the mission templates of the world's missions file
    CombatContent combat;     // the weapons of content/weapons.json; none without the file
    std::shared_ptr<Terrain> terrain;  // the island world's ground; null in a node-built world

    UIManager* ui = nullptr;  // the interface root with the menu screens
    static constexpr const char* kWorldFile = "world.json";
    // The layout files of the menu screens, built in this order below the first file's root
    // ("UI"); a later file completes or adds screens of its own.
    static constexpr const char* kScreenFiles[] = {"menus.json", "missionmenu.json"};
    static constexpr const char* kServicesFile = "services.json";

    // Builds the scene from the content folder with the world file `world` (a file name in that
    // folder); a content fault throws ContentError naming the file, the entry and the field.
    static FlightScene build(const std::filesystem::path& dir = contentDir(),
                             const std::string& world = kWorldFile);
    // The same build in parts, for the staged loader: the parts build the scene that `scene` then
    // holds. A content fault throws from the part that meets it.
    struct Loading;
    static std::shared_ptr<Loading> startLoading(const std::filesystem::path& dir, const std::string& world);
    static MainLoader::Parts parts(const std::shared_ptr<Loading>& loading);
    static FlightScene& scene(Loading& loading);

    // Puts the game camera at `position` turned by `yaw` and `pitch` degrees (positive pitch looks
    // down).
    void placeCamera(const Vec3& position, float yaw, float pitch) const;

    // Starts a flight of the catalogue aircraft `itemID`. An unknown aircraft or landing area
    // throws ContentError naming the id. With a sky-diver in the world, the HUD's action button
    // offers the jump.
    Aircraft* fly(const std::string& itemID, const FlightStart& start);
    // The HUD's action button sends "action" (jump, parachute, back to the airplane) and is shown.
    void offerTheJump() const;

    // Starts mission `missionID` as the hangar's start would: the aircraft `itemID` (default: the
    // mission's recommended one, else "plane1") and the first weapon of the mission's weapon set
    // chosen, the template made the main controller's mission, the flight prepared with its
    // briefing open, then (with `start`) started from the briefing with the tilt of the moment. An
    // unknown mission or aircraft throws ContentError naming it.
    Aircraft* startMission(int missionID, const std::optional<std::string>& itemID, bool start = true);

    // The game starts at its main menu: the main controller's start-up opens it on the first frame,
    // with the first mission of the missions file as the one chosen for the first run. The flight
    // HUD stays hidden until a flight begins.
    void openMenus() const;

    // {"aircraft": [{itemID, name, sets, shop, tuning}], "landingAreas": [{areaID, areaName, spawn,
    // missionTypeList, missionType}], "deliveryAreas": [{AreaName, position, radius, ...}],
    // "missions": [{missionID, missionName, type, gameMode, start, targets}],
    // "weapons": [{itemID, name, kind, sets, price, shop}]}.
    nlohmann::json list() const;
};

}  // namespace aero::content
