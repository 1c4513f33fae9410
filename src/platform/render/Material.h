#pragma once
// How a surface is drawn: its "_Color", vertex colours, an optional texture
// (with a scroll offset and a scale), lit or unlit, opaque or transparent.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/render/Texture.h"

namespace aero {

class Material {
public:
    enum class Blend { Alpha, Additive };

    Material() = default;
    explicit Material(Color c) : color_(c) {}

    std::string name;

    // The main colour ("_Color"); multiplies the vertex colour and the texture.
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Named colours: "_Color" (and its alias "_TintColor") is the main colour;
    // other names are kept for whoever reads them back.
    void setColor(std::string_view property, const Color& c);
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;

    bool vertexColors = false;  // multiply by the mesh's colours
    std::shared_ptr<Texture> texture;
    Vec2 textureOffset{0.0f};  // added to texture coordinates (scrolling)
    Vec2 textureScale{1.0f};
    bool lit = true;             // directional light plus ambient; unlit shows the colour as it is
    bool flatShading = true;     // lit by face normals (low-poly look) instead of the mesh's normals
    bool transparent = false;    // drawn after the opaque pass, back to front, without depth writes
    Blend blend = Blend::Alpha;  // for transparent materials
    bool doubleSided = false;    // draw back faces too
    bool fog = true;             // fades into the fog colour with distance (world cameras only)
    bool depthTest = true;
    // Order within the transparent pass before distance: lower first.
    int renderQueue = 0;

    // Unlit, transparent and double-sided, in the mesh's vertex colours (times
    // the texture, if any): the recipe of particles, lines, sprites and text.
    static std::shared_ptr<Material> unlitTransparent(std::string name,
                                                      std::shared_ptr<Texture> texture = nullptr);

    // Shared defaults, never to be changed by callers.
    static std::shared_ptr<const Material> defaultLit();       // white, lit, opaque
    static std::shared_ptr<const Material> defaultParticle();  // soft disc, vertex colour, transparent, unlit
    static std::shared_ptr<const Material> defaultLine();      // vertex colour, transparent, unlit

private:
    Color color_{1.0f};
    std::map<std::string, Color, std::less<>> extra_;
};

}  // namespace aero
