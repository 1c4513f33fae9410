#pragma once
// What the pilots fly in a race: the ring to pass now. A race is won on speed, so both pilots keep
// the throttle full all the way (their usual way to a point); the racers fly at most some four
// fifths of the aircraft's top speed. A test tool, not part of the game.

#include "platform/engine/Fields.h"

namespace aero {
class MissionObject;
}

namespace aero::app {

// The current ring of a race and its number (the rings the player has passed), as the HUD shows
// it; false when `mission` is no race or the race is over.
bool raceObjective(const MissionObject& mission, Vec3& point, int& passed);

}  // namespace aero::app
