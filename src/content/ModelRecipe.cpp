// A procedural model named in content: see ModelRecipe.h.

#include "content/ModelRecipe.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(ModelRecipe)

void ModelRecipe::fields(FieldVisitor& v) {
    v.field("recipe", recipe);
    v.field("color", color);
    v.field("size", size);
    v.field("aircraft", aircraft);
    v.field("onGround", onGround);
    v.field("dressed", dressed, Use::State);
}

}  // namespace aero
