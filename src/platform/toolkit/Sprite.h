#pragma once
// A picture of a sprite collection drawn as a quad (or, sliced, as nine quads
// whose borders keep their size) in the object's x-y plane, facing -z toward
// an interface camera. Sizes are in local units: one unit per picture pixel at
// scale 1, which is one screen pixel at the reference resolution under a
// UiCamera. Drawn with the collection's shared material; the colour (alpha
// included) travels in the vertex colours, so tinting one sprite changes no other.

#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit/AtlasMeshRenderer.h"

namespace aero {

class SpriteCollection;
struct SpriteDefinition;

// Where the object's origin lies on the picture.
enum class UiAnchor {
    LowerLeft,
    LowerCenter,
    LowerRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    UpperLeft,
    UpperCenter,
    UpperRight
};
// The fraction of the size from the lower left corner to the anchor.
Vec2 anchorFraction(UiAnchor a);

class Sprite : public AtlasMeshRenderer {
    AERO_COMPONENT(Sprite)
public:
    enum class Type { Simple, Sliced };

    Sprite() : AtlasMeshRenderer("Sprite") {}

    int spriteId = 0;            // picture number in the collection
    std::string collectionName;  // empty: the default collection ("ui")
    Color color{1.0f};
    Vec2 scale{1.0f};  // negative flips
    UiAnchor anchor = UiAnchor::MiddleCenter;
    bool flipX = false, flipY = false;
    Type type = Type::Simple;
    // Sliced: the size in pixels (before scale); zero uses the picture's size.
    Vec2 dimensions{0.0f};
    // Sliced: left, bottom, right, top borders in pixels; negative uses the picture's own.
    Vec4 borders{-1.0f};

    // Shows a picture; an unknown number or name throws ContentError naming it.
    void setSprite(int id);
    void setSprite(std::string_view name);
    const SpriteDefinition* definition() const;
    SpriteCollection& collection() const;
    // Draws from another collection (kept by this sprite).
    void setCollection(std::shared_ptr<SpriteCollection> c);

    void setColor(const Color& c) { color = c; }
    void setAlpha(float a) { color.a = a; }

    // Drawn size in local units (absolute; flips do not change it).
    Vec2 size() const;
    // The drawn rectangle in local space; false when there is no picture.
    bool localRect(Vec2& lo, Vec2& hi) const;

    void fields(FieldVisitor& v) override;
    void awake() override;

protected:
    const std::shared_ptr<Material>& atlas() const override;
    bool settingsChanged() const override;
    void build(Mesh& m) const override;

private:
    const std::shared_ptr<SpriteCollection>& resolved() const;

    // Shared with a copy.
    mutable std::shared_ptr<SpriteCollection> collection_;
    mutable std::string resolvedName_;
    bool explicitCollection_ = false;  // set by setCollection, not looked up by name
    struct Key {
        const SpriteCollection* collection = nullptr;
        int spriteId = -1;
        Color color{0.0f};
        Vec2 scale{0.0f};
        UiAnchor anchor{};
        bool flipX = false, flipY = false;
        Type type{};
        Vec2 dimensions{0.0f};
        Vec4 borders{0.0f};
        bool operator==(const Key&) const = default;
    };
    mutable Key built_;
    struct Warned {
        bool missingPicture = false;  // the missing picture was reported
    };
    mutable Fresh<Warned> warned_;
};

}  // namespace aero
