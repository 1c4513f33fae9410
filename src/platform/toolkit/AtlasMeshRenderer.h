#pragma once
// Base of the renderers that draw a mesh they generate from their own settings
// with the material of a texture atlas: sprites (a sprite collection's atlas)
// and text (the font's glyph atlas). The mesh is built again when a setting
// changed since the last build, and belongs to this renderer alone: a copy
// builds its own. Until another material is set, the renderer draws with the
// atlas material and follows the atlas when it changes.

#include <memory>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

class Texture;

// The material of a texture atlas: unlit transparent, without fog.
std::shared_ptr<Material> atlasMaterial(std::string name, std::shared_ptr<Texture> atlas);

class AtlasMeshRenderer : public Renderer {
public:
    // The mesh as it stands (built again when a setting changed).
    const Mesh& mesh() const;
    bool worldBounds(Bounds& out) const override;

protected:
    explicit AtlasMeshRenderer(const char* meshName) : meshName_(meshName) {}

    // The material of the atlas the mesh maps into.
    virtual const std::shared_ptr<Material>& atlas() const = 0;
    // Keeps the settings the mesh is built from; true when they differ from those kept last.
    virtual bool settingsChanged() const = 0;
    // Builds the mesh from the settings.
    virtual void build(Mesh& m) const = 0;

    // Builds the mesh unless it was built from the current settings.
    void rebuild() const;
    // Draws with the atlas material unless another material was set.
    void followAtlas();

    std::shared_ptr<const Material> defaultMaterial() const override { return atlas(); }
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    const char* meshName_;
    std::shared_ptr<Material> appliedMaterial_;  // the atlas material last made the shared one
    struct Live {
        std::shared_ptr<Mesh> mesh;
        bool built = false;
    };
    mutable Fresh<Live> live_;
};

}  // namespace aero
