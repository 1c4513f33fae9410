#pragma once
// Base of everything that draws (meshes, particles, trails, lines). The render
// system culls each enabled renderer against every enabled camera at the end of
// each frame, headless too; isVisible() tells whether some camera sees it.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"

namespace aero {

class Mesh;
struct CameraView;

class Renderer : public Component {
public:
    ~Renderer() override;

    // Shared between every renderer that uses it (a copy shares it too).
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own material: the shared one is copied on first use, so
    // changing it changes this renderer only.
    Material& material();
    // What it is drawn with: the shared material, or the class's default.
    const Material& drawMaterial() const;

    int sortingOrder = 0;  // transparent pass: lower draws first, before distance

    // Some enabled camera saw it in the last frame's culling.
    bool isVisible() const { return visible_; }
    // The world-space box of what is drawn; empty renderers report false.
    virtual bool worldBounds(Bounds& out) const = 0;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // Every enabled renderer.
    static const std::vector<Renderer*>& all();

protected:
    friend class RenderSystem;
    virtual std::shared_ptr<const Material> defaultMaterial() const { return Material::defaultLit(); }
    // Advances simulations (particles, trails) by one frame.
    virtual void simulate(float /*dt*/) {}
    // The geometry to draw for one camera, and its local-to-world matrix.
    virtual const Mesh* geometry(const CameraView& view, glm::mat4& model) = 0;

private:
    void unregister();
    bool visible_ = false;
    struct Live {
        int registryIndex = -1;
        std::uint64_t enableOrder = 0;
        bool ownsMaterial = false;  // sharedMaterial is this renderer's own copy
    };
    Fresh<Live> live_;
};

}  // namespace aero
