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

Renderer::Renderer(const Renderer& o)
    : Component(o), sharedMaterial(o.sharedMaterial), sortingOrder(o.sortingOrder), ownsMaterial_(false) {}

Renderer::~Renderer() {
    unregister();
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : *defaultMaterial());
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

const Material& Renderer::drawMaterial() const {
    if (sharedMaterial) return *sharedMaterial;
    return *defaultMaterial();
}

void Renderer::fields(FieldVisitor& v) {
    v.field("sortingOrder", sortingOrder);
    v.field("isVisible", visible_);
}

void Renderer::onEnable() {
    if (registryIndex_ < 0) {
        registryIndex_ = static_cast<int>(registry().size());
        registry().push_back(this);
        enableOrder_ = ++enableCounter();
    }
    RenderSystem::ensure();
}

void Renderer::onDisable() {
    unregister();
    visible_ = false;
}

void Renderer::unregister() {
    if (registryIndex_ < 0) return;
    auto& r = registry();
    // Swap with the last: enable order is kept in enableOrder_ for sorting.
    const auto i = static_cast<std::size_t>(registryIndex_);
    r[i] = r.back();
    r[i]->registryIndex_ = registryIndex_;
    r.pop_back();
    registryIndex_ = -1;
}

const std::vector<Renderer*>& Renderer::all() {
    return registry();
}

}  // namespace aero
