#pragma once
// The missions of a world (content/missions.json for the island, named by the world file): the gem that
// missions place, and every mission template as a node tree (the mission component with its fields, its
// checkpoints, rings, briefing camera anchor and gem location as children). Templates live outside the scene;
// the flight clones the one chosen. The file reads:
//   { "gem": { node }, "blimps": [ { node with a CubePickUp } ],
//     "jobs": { "landing": { node with a LandingMission }, "dropPoint": { node with a NormalCheckpoint } },
//     "missions": [ { node with one MissionObject (or subclass) component } ] }
// The blimps are what a free flight scatters; the jobs are the templates its job panel copies.
// A fault throws ContentError naming the file, the mission and the field: a mission id outside
// 0..99 or used twice, an unknown LandingAreaID or destinationID, a recommended aircraft that is not in
// the catalogue, a reference to a missing node.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {
class GameHandler;
class MissionObject;
}  // namespace aero

namespace aero::content {

class AircraftCatalogue;

struct MissionContent {
    GameObject* gem = nullptr;             // the gem template
    std::vector<GameObject*> blimps;       // the free flight's blimp templates
    GameObject* jobLanding = nullptr;      // the free flight's job template (a LandingMission)
    GameObject* jobDropPoint = nullptr;    // a delivery job's drop point (a NormalCheckpoint)
    std::vector<MissionObject*> missions;  // the templates, in file order

    // Reads and builds the file; the landing areas named are looked up in `flight`, the recommended
    // aircraft in `catalogue` (when given).
    static MissionContent load(const std::filesystem::path& file, const GameHandler& flight,
                               const AircraftCatalogue* catalogue = nullptr);
    static MissionContent fromJson(const nlohmann::json& j, const std::string& where,
                                   const GameHandler& flight, const AircraftCatalogue* catalogue = nullptr);

    // The template of a mission id, or null.
    MissionObject* find(int missionID) const;
    // "0, 1, 5" for messages.
    std::string ids() const;
    // [{missionID, missionName, type, gameMode, start, targets}], in file order.
    nlohmann::json list() const;
};

}  // namespace aero::content
