/*
 * Keeps a list of the enabled lights, which onEnable joins and onDisable leaves; main() reads its
 * front. Scene-wide ambient and fog values live beside it as statics, and one reset hook clears
 * both.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/render/RenderSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(Light)

namespace {
std::vector<Light*>& lights() {
    static std::vector<Light*> l;
    return l;
}
// The values in reset() repeat the initialisers in the header; change both together, or a reset
// scene will differ from a fresh start.
const bool resetLights = registerStaticReset([] {
    lights().clear();
    RenderSettings::reset();
});
}  // namespace

void RenderSettings::reset() {
    ambientLight = {0.36f, 0.38f, 0.44f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
}

Light::~Light() {
    unregister();
}

Vec3 Light::direction() const {
    return glm::normalize(transform().rotation() * Vec3(0, 0, 1));
}

void Light::fields(FieldVisitor& v) {
    v.field("color", color);
    v.field("intensity", intensity);
}

void Light::onEnable() {
    joinInOrder(lights(), this, &Light::slot_);
    RenderSystem::ensure();
}

void Light::onDisable() {
    unregister();
}

// The destructor calls this as well as onDisable, so the list doesn't keep a pointer to a
// destroyed light.
void Light::unregister() {
    leaveInOrder(lights(), this, &Light::slot_);
}

Light* Light::main() {
    return lights().empty() ? nullptr : lights().front();
}

AERO_CHECK_FIELDS(Light,
                  [](const Light& l, const FieldCheck& k) { k.range("intensity", l.intensity, 0.0f, 8.0f); })

}  // namespace aero
