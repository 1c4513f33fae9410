// The guide base: see GuideHandler.h.

#include "missions/GuideHandler.h"

#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/physics/Collider.h"

namespace aero {

// Sorts trigger contacts by layer into player and AI passes, and sizes pillar guides from one
// shared scale.
AERO_REGISTER_COMPONENT(GuideHandler)

namespace {
// pillarScale is static and outlives any one guide, so its default is registered for restoring at
// a static reset.
const bool registered = registerStaticReset([] { GuideHandler::pillarScale = Vec3(5.0f, 1000.0f, 5.0f); });
}  // namespace

void GuideHandler::fields(FieldVisitor& v) {
    v.field("isPillar", isPillar);
}

void GuideHandler::onTriggerEnter(Collider& other) {
    GameObject& obj = other.gameObject();
    // The layer is read from the collider's own object, not its parent.
    if (obj.layer == kPlayerLayer)
        triggered();
    else if (obj.layer == kAiLayer)
        triggeredEnemy(&obj);
}

void GuideHandler::init() {
    if (isPillar) transform().localScale = pillarScale;
}

}  // namespace aero
