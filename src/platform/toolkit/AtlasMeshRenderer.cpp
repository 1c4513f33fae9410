// The generated mesh and the atlas material shared by sprites and text.

#include "platform/toolkit/AtlasMeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"

namespace aero {

std::shared_ptr<Material> atlasMaterial(std::string name, std::shared_ptr<Texture> atlas) {
    auto mat = Material::unlitTransparent(std::move(name), std::move(atlas));
    mat->fog = false;
    return mat;
}

void AtlasMeshRenderer::rebuild() const {
    // Asked before the built test on purpose: the call also stores the settings. Were it skipped
    // on the first build, the next call would see a difference and build the same mesh again.
    const bool changed = settingsChanged();
    if (live_.built && !changed) return;
    live_.built = true;
    // The mesh object is made once and refilled by later builds, so a reference from mesh() stays
    // on the same object but its contents can change.
    if (!live_.mesh) {
        live_.mesh = std::make_shared<Mesh>();
        live_.mesh->name = meshName_;
    }
    build(*live_.mesh);
}

const Mesh& AtlasMeshRenderer::mesh() const {
    rebuild();
    return *live_.mesh;
}

bool AtlasMeshRenderer::worldBounds(Bounds& out) const {
    const Mesh& m = mesh();
    if (m.triangles().empty()) return false;
    out = m.bounds().transformed(transform().localToWorldMatrix());
    return true;
}

void AtlasMeshRenderer::followAtlas() {
    const auto& mat = atlas();
    // A material set from outside differs from appliedMaterial_ and is left alone. One that was
    // put here earlier is replaced once atlas() returns another.
    if (!sharedMaterial || (sharedMaterial == appliedMaterial_ && sharedMaterial != mat))
        sharedMaterial = appliedMaterial_ = mat;
}

const Mesh* AtlasMeshRenderer::geometry(const CameraView&, glm::mat4& model) {
    const Mesh& m = mesh();
    if (m.triangles().empty()) return nullptr;
    followAtlas();
    model = transform().localToWorldMatrix();
    return &m;
}

}  // namespace aero
