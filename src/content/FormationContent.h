#pragma once
// The content of close flight beside other aircraft: the formation figures the flight holds, the
// check of each formation mission against them, and the looks of the formation goal and of the
// refuelling hose.
//
// content/formations.json (named by the world file's "formations") reads
//   { "formations": [ { "name": "Diamond", "components": [ { "type": "FormationData",
//       "formationName": "Diamond", "validDuration": 2, "positions": ["Lead", ..., "Player"] } ],
//       "children": [ { "name": "Lead", "position": [0, 0, 0] }, ... ] }, ... ] }
// one node per FormationFlyingMission::FormationType, in its order and named after it (Diamond, V,
// Ladder, Wedge). Slots lie in the figure's own space, +z ahead; the last one is the player's.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {
class FormationData;
class GameHandler;
class MissionObject;
}  // namespace aero

namespace aero::content {

// The figure templates of the file, in FormationType order. A fault (a figure missing, out of
// order or misnamed, without FormationData, without slots, a slot reference to nothing, a hold
// that is not positive) throws ContentError naming the file, the figure and the field.
std::vector<FormationData*> loadFormations(const std::filesystem::path& file);

// A formation mission must name figures the flight holds, each with a slot for every member it
// flies, and have a route start, a player slot with its goal and enough members; a fault throws
// ContentError naming `where` and the field. Other missions pass.
void checkFormationMission(const MissionObject& mission, const GameHandler& flight, const std::string& where);

// Dresses the close-flight objects below a mission template: each formation goal gets a trigger
// box (unless one is authored) and a see-through frame of the box's size, the refuelling hose its
// drogue at the hose's end and the line that draws it.
void dressCloseFlight(GameObject& missionRoot);

}  // namespace aero::content
