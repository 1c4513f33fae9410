// Delayed debris: see ExplodeObject.h.

#include "combat/ExplodeObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShatter.h"

namespace aero {

// Works in two stages: setup or takeOver copies the look, size and delay of a part, then update
// counts the delay down and bursts once. The shared pointers in taken_ keep the mesh and material
// alive even if the original part is removed during the wait.
AERO_REGISTER_COMPONENT(ExplodeObjectTrigger)
AERO_REGISTER_COMPONENT(ExplodeObject)

void ExplodeObjectTrigger::fields(FieldVisitor& v) {
    v.field("delay", delay);
}

void ExplodeObject::fields(FieldVisitor& v) {
    v.field("delay", delay, Use::State);
}

void ExplodeObject::setup(ExplodeObjectTrigger* obj) {
    if (obj) takeOver(obj->gameObject(), obj->delay);
}

void ExplodeObject::takeOver(GameObject& obj, float after) {
    delay = after;
    // World scale is written as local scale, so the sizes match as long as this object's parent is
    // unscaled.
    transform().localScale = obj.transform().lossyScale();
    // With no renderer found, nothing is taken, and update later removes this object without
    // fragments.
    if (auto* part = obj.GetComponentInChildren<MeshRenderer>(true)) {
        taken_.mesh = part->mesh;
        taken_.material = part->sharedMaterial;
        // Until it bursts the debris looks like the part it replaces.
        if (auto* look = GetComponent<MeshRenderer>()) {
            look->mesh = part->mesh;
            look->sharedMaterial = part->sharedMaterial;
        } else {
            gameObject().AddComponent<MeshRenderer>(part->mesh, part->sharedMaterial);
        }
    }
}

void ExplodeObject::update() {
    if (burst_) return;
    if (delay > 0.0f) {
        delay -= Time::deltaTime;
        return;
    }
    // Set before the work, so no later frame can burst again while the fragments fly.
    burst_ = true;
    auto* shatter = GetComponent<MeshShatter>();
    if (!shatter || !taken_.mesh) {
        destroy(&gameObject());
        return;
    }
    // The whole part gives way to its fragments, which end this object when they have flown.
    if (auto* look = GetComponent<MeshRenderer>()) look->setEnabled(false);
    if (taken_.material) shatter->sharedMaterial = taken_.material;
    shatter->explode(*taken_.mesh, transform().localToWorldMatrix());
    // If no burst began, there are no fragments to end this object, so it is removed here.
    if (!shatter->exploded()) destroy(&gameObject());
}

}  // namespace aero
