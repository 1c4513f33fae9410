/*
 * Keeps the registry of enabled renderers and gives each renderer its material. onEnable adds the
 * renderer and makes sure a render system exists; onDisable and the destructor take it out again
 * through unregister. live_.registryIndex is the renderer's place in the registry, or -1 when it
 * isn't listed, and the two must change together.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/render/RenderSystem.h"

namespace aero {

namespace {
std::vector<Renderer*>& registry() {
    static std::vector<Renderer*> r;
    return r;
}
std::uint64_t& enableCounter() {
    static std::uint64_t n = 0;
    return n;
}
const bool resetRegistry = registerStaticReset([] {
    registry().clear();
    enableCounter() = 0;
});
}  // namespace

Renderer::~Renderer() {
    unregister();
}

Material& Renderer::material() {
    if (!live_.ownsMaterial) {
        // The copy starts from the class default when no material is set, so edits never reach the
        // shared default.
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : *defaultMaterial());
        live_.ownsMaterial = true;
    }
    return *sharedMaterial;
}

const Material& Renderer::drawMaterial() const {
    if (sharedMaterial) return *sharedMaterial;
    return *defaultMaterial();
}

void Renderer::fields(FieldVisitor& v) {
    v.field("sortingOrder", sortingOrder);
    v.field("isVisible", visible_, Use::State);
}

void Renderer::onEnable() {
    // A repeated call neither lists the renderer twice nor renews its order; enabling after a
    // disable gives it a new, higher number.
    if (live_.registryIndex < 0) {
        live_.registryIndex = static_cast<int>(registry().size());
        registry().push_back(this);
        live_.enableOrder = ++enableCounter();
    }
    RenderSystem::ensure();
}

void Renderer::onDisable() {
    unregister();
    visible_ = false;
}

void Renderer::unregister() {
    if (live_.registryIndex < 0) return;
    auto& r = registry();
    // Swap with the last: the enable order is kept apart for sorting.
    const auto i = static_cast<std::size_t>(live_.registryIndex);
    // With A, B, C listed, removing A moves C to index 0. If this is the last entry it is assigned
    // to itself, and the -1 below must therefore come after the index update.
    r[i] = r.back();
    r[i]->live_.registryIndex = live_.registryIndex;
    r.pop_back();
    live_.registryIndex = -1;
}

const std::vector<Renderer*>& Renderer::all() {
    return registry();
}

}  // namespace aero
