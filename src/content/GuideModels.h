#pragma once
// The looks of the guides in a mission template, built in code as the content's other models are:
// each checkpoint and way-marker gets a ring to fly through and a light pillar that shows it from
// afar, each race ring's display a ring; and a trigger volume where none is authored.

#include "platform/engine/GameObject.h"

namespace aero::content {

// Dresses every guide below `missionRoot`.
void dressGuides(GameObject& missionRoot);

}  // namespace aero::content
