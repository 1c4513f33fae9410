#pragma once
// The procedural models of the fight, flat-shaded and coloured per vertex: what ModelRecipe
// components name. Projectiles: "tracer" (a glowing streak), "axe" (spins on its display),
// "bomb" (finned), "dart" (a homing missile), "flare", "crate". Ground targets: "hangar",
// "radarDome", "tank", "boat", "rubble" (burnt remains). Pickups: "blimp" (a coin blimp).
// "aircraft": the airframe of a catalogue aircraft in the recipe's colour (the enemy livery).

#include "platform/engine/GameObject.h"

namespace aero::content {

class AircraftCatalogue;
class Terrain;

// Gives every ModelRecipe below `root` its MeshRenderer; an unknown recipe or aircraft throws
// ContentError naming `where` and the object.
void dressModels(GameObject& root, const AircraftCatalogue* catalogue, const std::string& where);
// Sets each onGround ModelRecipe's object below `root` down on the terrain, or on the sea where the
// sea lies higher.
void placeOnGround(GameObject& root, const Terrain& terrain);

}  // namespace aero::content
