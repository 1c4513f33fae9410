// What the pilots fly in a race: see RacePilot.h.

#include "RacePilot.h"

#include "missions/RaceGuide.h"
#include "missions/RaceMission.h"

namespace aero::app {

bool raceObjective(const MissionObject& mission, Vec3& point, int& passed) {
    const auto* race = dynamic_cast<const RaceMission*>(&mission);
    const RaceGuide* ring = race ? race->currentGuide() : nullptr;
    if (!ring) return false;
    point = ring->transform().position();
    passed = race->playerPos;
    return true;
}

}  // namespace aero::app
