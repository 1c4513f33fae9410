/*
 * Resolves a picture in a named collection and builds the mesh that draws it, either as one quad
 * or as a grid of nine cells whose borders keep their size. Lookups go through resolved, which
 * caches the collection, so size, localRect, build and atlas agree on the picture. settingsChanged
 * compares the current settings with those last recorded, and build writes the vertices from the
 * rectangle that localRect gives. A picture that cannot be found yields an empty mesh when drawn,
 * but an exception when it is asked for through setSprite.
 */
#include "platform/toolkit/Sprite.h"
#include "platform/engine/ContentReader.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/SpriteCollection.h"

namespace aero {

AERO_REGISTER_COMPONENT(Sprite)

Vec2 anchorFraction(UiAnchor a) {
    // The values run in rows of three from the bottom left: 7 gives 7 % 3 = 1 and 7 / 3 = 2, so
    // (0.5, 1), the middle of the top edge.
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void Sprite::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("spriteId", spriteId);
    v.field("collection", collectionName);
    v.field("color", color);
    v.field("scale", scale);
    v.field("anchor", anchor);
    v.field("flipX", flipX);
    v.field("flipY", flipY);
    v.field("type", type);
    v.field("dimensions", dimensions);
    v.field("borders", borders);
}

const std::shared_ptr<SpriteCollection>& Sprite::resolved() const {
    // A changed name causes a new lookup, unless the collection was handed over through
    // setCollection; that one is kept whatever collectionName says later.
    if (!collection_ || (!explicitCollection_ && resolvedName_ != collectionName)) {
        collection_ = SpriteCollections::get(collectionName);
        resolvedName_ = collectionName;
    }
    return collection_;
}

SpriteCollection& Sprite::collection() const {
    return *resolved();
}

void Sprite::setCollection(std::shared_ptr<SpriteCollection> c) {
    if (!c) return;
    collectionName = c->name();
    resolvedName_ = c->name();
    collection_ = std::move(c);
    explicitCollection_ = true;
}

void Sprite::awake() {
    // A missing collection is a content fault: it stops the scene as it loads.
    followAtlas();
}

void Sprite::setSprite(int id) {
    // Checked before the assignment, so a failed call leaves the old picture in place.
    if (!collection().find(id))
        throw ContentError(
            fmt::format("sprite collection {} has no picture {}", quote(collection().name()), id));
    spriteId = id;
}

void Sprite::setSprite(std::string_view name) {
    const SpriteDefinition* d = collection().find(name);
    if (!d)
        throw ContentError(
            fmt::format("sprite collection {} has no picture {}", quote(collection().name()), quote(name)));
    spriteId = d->id;
}

const SpriteDefinition* Sprite::definition() const {
    return collection().find(spriteId);
}

Vec2 Sprite::size() const {
    const SpriteDefinition* d = definition();
    if (!d) return Vec2(0.0f);
    // `dimensions` counts only for a sliced sprite and only when both parts are above 0; otherwise
    // the picture's own pixel size is used.
    const Vec2 base =
        type == Type::Sliced && dimensions.x > 0.0f && dimensions.y > 0.0f ? dimensions : Vec2(d->size);
    return base * glm::abs(scale);
}

bool Sprite::localRect(Vec2& lo, Vec2& hi) const {
    if (!definition()) return false;
    const Vec2 s = size();
    // Places the anchor at the local origin: a 100 by 40 sprite anchored at the middle of its top
    // edge runs from (-50, -40) to (50, 0).
    lo = -s * anchorFraction(anchor);
    hi = lo + s;
    return true;
}

bool Sprite::settingsChanged() const {
    // Asking also records the settings, so a second call without a change returns false. A new
    // field that affects the mesh must join this key, or changing it would not be noticed here.
    const Key key{&collection(), spriteId, color, scale, anchor, flipX, flipY, type, dimensions, borders};
    if (key == built_) return false;
    built_ = key;
    return true;
}

void Sprite::build(Mesh& m) const {
    const SpriteCollection& coll = collection();
    const SpriteDefinition* d = coll.find(spriteId);
    if (!d) {
        m.clear();
        // Warns once per gap: the flag is cleared as soon as a picture is found again.
        if (!warned_.missingPicture) {
            warned_.missingPicture = true;
            log::warning("sprite {}: collection {} has no picture {}",
                         hasObject() ? gameObject().path() : "?", quote(coll.name()), spriteId);
        }
        return;
    }
    warned_.missingPicture = false;
    Vec2 lo(0.0f), hi(0.0f);
    localRect(lo, hi);
    const Vec2 abs = glm::abs(scale);

    // Grid lines across x and y, with their texture coordinates: two or four of each.
    std::array<float, 4> xs{}, ys{}, us{}, vs{};
    std::size_t nx = 2, ny = 2;
    if (type == Type::Sliced) {
        // One negative border is enough to fall back to the picture's own four. The order is left,
        // bottom, right, top.
        const Vec4 b = (borders.x < 0.0f || borders.y < 0.0f || borders.z < 0.0f || borders.w < 0.0f)
                           ? d->border
                           : borders;
        const Vec2 perPixel = (d->uvHi - d->uvLo) / Vec2(d->size);
        // Borders at their pixel size (times the scale); shrunk together when the sprite is smaller.
        float l = b.x * abs.x, r = b.z * abs.x, bo = b.y * abs.y, t = b.w * abs.y;
        const Vec2 s = hi - lo;
        // Both borders shrink by the same factor: 20 and 20 in a width of 30 become 15 and 15, and
        // the middle column has no width left.
        if (l + r > s.x && l + r > 0.0f) {
            const float f = s.x / (l + r);
            l *= f, r *= f;
        }
        if (bo + t > s.y && bo + t > 0.0f) {
            const float f = s.y / (bo + t);
            bo *= f, t *= f;
        }
        xs = {lo.x, lo.x + l, hi.x - r, hi.x};
        ys = {lo.y, lo.y + bo, hi.y - t, hi.y};
        // Taken from the unshrunk borders, so a squeezed border still shows its whole strip of the
        // picture, only smaller.
        us = {d->uvLo.x, d->uvLo.x + b.x * perPixel.x, d->uvHi.x - b.z * perPixel.x, d->uvHi.x};
        vs = {d->uvLo.y, d->uvLo.y + b.y * perPixel.y, d->uvHi.y - b.w * perPixel.y, d->uvHi.y};
        nx = ny = 4;
    } else {
        xs = {lo.x, hi.x};
        ys = {lo.y, hi.y};
        us = {d->uvLo.x, d->uvHi.x};
        vs = {d->uvLo.y, d->uvHi.y};
    }
    // A flip and a negative scale on the same axis cancel out. The sign is handled here because
    // the rectangle was made from the scale's absolute value.
    const bool mirrorX = flipX != (scale.x < 0.0f), mirrorY = flipY != (scale.y < 0.0f);
    // Written into the mesh's own arrays: a sprite changing every frame keeps their memory.
    m.clear();
    std::vector<Vec3>& verts = m.editVertices();
    std::vector<Vec2>& uv = m.editUv();
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) {
            // A flip mirrors the picture inside the same rectangle.
            const float x = mirrorX ? lo.x + hi.x - xs[i] : xs[i];
            const float y = mirrorY ? lo.y + hi.y - ys[j] : ys[j];
            verts.emplace_back(x, y, 0.0f);
            uv.emplace_back(us[i], vs[j]);
        }
    std::vector<std::uint32_t>& tris = m.editTriangles();
    for (std::size_t j = 0; j + 1 < ny; ++j)
        for (std::size_t i = 0; i + 1 < nx; ++i) {
            // Vertices were written row by row, so the one above is nx further on: with nx = 4 the
            // middle cell has bl = 5, br = 6, tl = 9 and tr = 10.
            const auto bl = static_cast<std::uint32_t>(j * nx + i), br = bl + 1;
            const auto tl = static_cast<std::uint32_t>((j + 1) * nx + i), tr = tl + 1;
            // Skip the empty cells of borders shrunk to nothing.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            tris.insert(tris.end(), {bl, tl, tr, bl, tr, br});
        }
    // Sized after the vertices are in, so that each one gets a colour and a normal.
    m.editColors().assign(verts.size(), color);
    m.editNormals().assign(verts.size(), Vec3(0.0f, 0.0f, -1.0f));
}

const std::shared_ptr<Material>& Sprite::atlas() const {
    return collection().material();
}

// A picture of the collection (or -1, none), drawn up to 100 km across in local units.
AERO_CHECK_FIELDS(Sprite, [](const Sprite& s, const FieldCheck& k) {
    k.range("spriteId", s.spriteId, -1, 1000000);
    k.range("scale", s.scale, -1e4f, 1e4f);
    k.range("anchor", static_cast<int>(s.anchor), 0, 8);
    k.range("type", static_cast<int>(s.type), 0, 1);
    k.range("dimensions", s.dimensions, 0.0f, 1e5f);
    // Below 0 is allowed because it selects the picture's own borders in build.
    k.range("borders", Vec2(s.borders.x, s.borders.y), -1.0f, 1e5f);
    k.range("borders", Vec2(s.borders.z, s.borders.w), -1.0f, 1e5f);
})

}  // namespace aero
