#pragma once
// Draws a mesh with a material at its object's transform.

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

class MeshRenderer : public Renderer {
    AERO_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
        sharedMaterial = std::move(mat);
    }

    std::shared_ptr<Mesh> mesh;

    bool worldBounds(Bounds& out) const override;

protected:
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;
};

}  // namespace aero
