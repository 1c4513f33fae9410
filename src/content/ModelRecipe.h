#pragma once
// A procedural model named in content: the loader replaces the recipe with a MeshRenderer when it
// builds the template (content/CombatModels.h lists the recipes: tracers, the axe, bombs, darts,
// flares, crates; hangars, radar domes, tanks, boats, burnt remains; a catalogue aircraft in
// another livery). One marked onGround is set down on the island's ground or the sea when the
// world is an island. The component stays on the object as a record of what was drawn.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class ModelRecipe : public Component {
    AERO_COMPONENT(ModelRecipe)
public:
    std::string recipe;     // which model
    Color color{1.0f};      // main colour (a tint for an aircraft)
    Vec3 size{1.0f};        // scale of the recipe's own dimensions
    std::string aircraft;   // recipe "aircraft": the catalogue's item id
    bool onGround = false;  // set down on the island's ground (or the sea)
    bool dressed = false;   // the mesh has been made

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
