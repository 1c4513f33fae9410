/*
 * Hands the renderer a shared mesh with its object's matrix, and reports world bounds by
 * transforming the mesh's own box.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(MeshRenderer)

bool MeshRenderer::worldBounds(Bounds& out) const {
    // triangleCount() still answers after the arrays are released, so such a mesh keeps its
    // bounds.
    if (!mesh || mesh->triangleCount() == 0) return false;
    out = mesh->bounds().transformed(transform().localToWorldMatrix());
    return true;
}

const Mesh* MeshRenderer::geometry(const CameraView&, glm::mat4& model) {
    if (!mesh || mesh->triangleCount() == 0) return nullptr;
    model = transform().localToWorldMatrix();
    return mesh.get();
}

}  // namespace aero
