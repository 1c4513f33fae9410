/*
 * Stores a material's named colours and builds the shared default materials. The two main names
 * lead to one field, and other names go to a map that only getColor and hasColor read here.
 */
#include "platform/render/Material.h"

namespace aero {

namespace {
bool isMainColor(std::string_view p) {
    return p == "_Color" || p == "_TintColor";
}
}  // namespace

void Material::setColor(std::string_view property, const Color& c) {
    if (isMainColor(property))
        color_ = c;
    else
        extra_[std::string(property)] = c;
}

// An unknown name gives a colour of all zeros, the same as a stored zero colour; hasColor tells
// them apart.
Color Material::getColor(std::string_view property) const {
    if (isMainColor(property)) return color_;
    auto it = extra_.find(property);
    return it != extra_.end() ? it->second : Color(0.0f);
}

bool Material::hasColor(std::string_view property) const {
    return isMainColor(property) || extra_.find(property) != extra_.end();
}

std::shared_ptr<const Material> Material::defaultLit() {
    // Built on the first call and shared by all later ones, so a change to it would show on each
    // surface using it.
    static const auto m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "Default-Lit";
        return mat;
    }();
    return m;
}

// Makes a new material on each call, which the caller may change freely; the texture itself is
// shared.
std::shared_ptr<Material> Material::unlitTransparent(std::string name, std::shared_ptr<Texture> texture) {
    auto mat = std::make_shared<Material>();
    mat->name = std::move(name);
    mat->texture = std::move(texture);
    mat->vertexColors = true;
    mat->lit = false;
    mat->transparent = true;
    mat->doubleSided = true;
    return mat;
}

std::shared_ptr<const Material> Material::defaultParticle() {
    static const auto m = unlitTransparent("Default-Particle", Texture::softDisc());
    return m;
}

std::shared_ptr<const Material> Material::defaultLine() {
    static const auto m = unlitTransparent("Default-Line");
    return m;
}

}  // namespace aero
