/*
 * Builds sprite collections from JSON and keeps them by name. Building checks and paints each
 * picture on its own canvas, packs the padded cells into one atlas, copies the pixels in, and
 * derives the texture coordinates and the shared material. The SpriteCollections functions work on
 * one static Library: get prefers collections added at run time, then those already built, and
 * otherwise builds from the recipe read from the file. Recipes are read on demand and again only
 * when the path differs from the one last loaded.
 */
#include "platform/toolkit/SpriteCollection.h"

#include <stb/stb_rect_pack.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/engine/ContentReader.h"
#include "platform/engine/Statics.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/toolkit/AtlasMeshRenderer.h"
#include "platform/toolkit/PictureRecipe.h"

namespace aero {

using nlohmann::json;

namespace {

constexpr int kMaxAtlas = 4096;
constexpr int kMaxPicture = 1024;

std::uint8_t toByte(float v) {
    // Rounds to the nearest step, so 0.5 becomes 128 rather than 127; values outside 0 to 1 are
    // clamped first, as they would not fit a byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Packed {
    int w = 0, h = 0;
    std::vector<glm::ivec2> origins;  // of each padded cell
};

// Packs the padded cells into the smallest power-of-two atlas that holds them.
Packed pack(const std::vector<glm::ivec2>& cells, const std::string& where) {
    // Width and height double in turn: 64x64, 128x64, 128x128 and so on. After 4096x4096 fails,
    // the width becomes 8192 and the loop ends.
    for (int w = 64, h = 64; w <= kMaxAtlas;) {
        std::vector<stbrp_rect> rects(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The id ties a rectangle to its cell, so the origins below do not depend on the order
            // of rects.
            rects[i].id = static_cast<int>(i);
            rects[i].w = cells[i].x;
            rects[i].h = cells[i].y;
        }
        // With as many nodes as the atlas has columns, the packer can work with exact widths
        // instead of rounding them up.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(w));
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
        // No cells at all takes the first size, 64x64, without calling the packer. Otherwise the
        // call succeeds only when every rectangle was placed; each larger size starts over with
        // fresh rectangles.
        if (rects.empty() || stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) {
            Packed p;
            p.w = w;
            p.h = h;
            p.origins.resize(cells.size());
            for (auto& r : rects) p.origins[static_cast<std::size_t>(r.id)] = {r.x, r.y};
            return p;
        }
        if (h < w)
            h *= 2;
        else
            w *= 2;
    }
    // Pictures can pass the area check in build and still end here, since that sum leaves out the
    // padding and the gaps between cells.
    contentFault(where, fmt::format("the pictures do not fit an atlas of {0} x {0} pixels", kMaxAtlas));
}

// [width, height] in whole pixels.
glm::ivec2 pictureSize(const ContentReader& p) {
    const std::string what = fmt::format("expected [width, height] in whole pixels from 1 to {}", kMaxPicture);
    const json* size = p.find("size");
    if (!size || !size->is_array() || size->size() != 2) p.fail("size", what);
    glm::ivec2 out;
    for (int i = 0; i < 2; ++i)
        out[i] = static_cast<int>(
            wholeValue((*size)[static_cast<std::size_t>(i)], p.field("size"), 1, kMaxPicture, what));
    return out;
}

// The nine-slice borders [left, bottom, right, top] in whole pixels.
Vec4 pictureSlice(const ContentReader& p, glm::ivec2 size) {
    const char* what = "expected [left, bottom, right, top] in whole pixels";
    const json& s = p.member("slice");
    if (!s.is_array() || s.size() != 4) p.fail("slice", what);
    Vec4 border;
    for (int i = 0; i < 4; ++i)
        border[i] = static_cast<float>(wholeValue(s[static_cast<std::size_t>(i)], p.field("slice"), 0,
                                                  std::numeric_limits<int>::max(), what));
    // Left plus right is held against the width, bottom plus top against the height. Borders that
    // exactly fill the picture pass: 48 and 48 on a width of 96 leave an empty middle. Summing as
    // floats keeps two huge values from overflowing an int.
    if (border.x + border.z > static_cast<float>(size.x) || border.y + border.w > static_cast<float>(size.y))
        p.fail("slice", "the borders are wider than the picture");
    return border;
}

}  // namespace

std::shared_ptr<SpriteCollection> SpriteCollection::build(const json& j, std::string name,
                                                          const std::string& where) {
    const ContentReader r(j, where, FieldNaming::Dotted);
    r.onlyKeys({"padding", "pictures"}, KeyHelp::ListAllowed);
    // Filled in step by step and handed out only at the end, so an error on the way leaves no
    // half-built collection behind.
    auto c = std::make_shared<SpriteCollection>();
    c->name_ = std::move(name);
    if (r.has("padding")) c->padding_ = r.whole("padding", 1, 8);
    const json* pictures = r.find("pictures");
    if (!pictures || !pictures->is_array()) r.fail("\"pictures\" must be a list of pictures");

    std::vector<toolkit::Canvas> canvases;
    long long area = 0;
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        const json& e = (*pictures)[i];
        std::string at = fmt::format("{}: pictures[{}]", where, i);
        if (!e.is_object()) contentFault(at, "expected a picture object");
        // Name the entry by its number and name as soon as they are known.
        if (auto id = e.find("id"); id != e.end() && id->is_number_integer()) {
            at = fmt::format("{}: picture {}", where, id->dump());
            if (auto n = e.find("name"); n != e.end() && n->is_string())
                at += " " + quote(n->get<std::string>());
        }
        const ContentReader p(e, at, FieldNaming::Dotted);
        p.onlyKeys({"id", "name", "size", "slice", "shapes"}, KeyHelp::ListAllowed);
        SpriteDefinition d;
        d.id = p.whole("id", 0, 1000000);
        d.name = p.text("name");
        if (d.name.empty()) p.fail("name", "a picture needs a name");
        // Checked before the maps are written; otherwise a second entry would silently take over
        // the number or name of the first.
        if (c->byId_.count(d.id)) p.fail("id", fmt::format("picture {} is listed twice", d.id));
        if (c->byName_.count(d.name)) p.fail("name", fmt::format("the name {} is used twice", quote(d.name)));
        d.size = pictureSize(p);
        // Every picture is painted before the atlas is packed: together they must fit it.
        area += static_cast<long long>(d.size.x) * d.size.y;
        // Runs before this picture's canvas is made, which bounds the memory used for painting.
        // Sixteen pictures of 1024x1024 just reach the limit of 16777216 pixels; any further
        // picture fails.
        if (area > static_cast<long long>(kMaxAtlas) * kMaxAtlas)
            p.fail("size",
                   fmt::format("the pictures so far do not fit an atlas of {0} x {0} pixels", kMaxAtlas));
        if (p.has("slice")) d.border = pictureSlice(p, d.size);
        const json* shapes = p.find("shapes");
        if (!shapes || !shapes->is_array()) p.fail("shapes", "expected a list of shapes");
        toolkit::Canvas canvas(d.size.x, d.size.y);
        for (std::size_t k = 0; k < shapes->size(); ++k) {
            toolkit::Shape s =
                toolkit::parseShape((*shapes)[k], Vec2(d.size), fmt::format("{}.shapes[{}]", at, k));
            toolkit::paint(canvas, s);
        }
        canvas.bleedColours();
        // The maps hold positions, not pointers, because defs_ may move its elements as it grows.
        // The size before push_back is the new entry's position. d is moved from last, as its id
        // and name are the keys here, and canvases grows in step so that canvases[i] belongs to
        // defs_[i].
        c->byId_[d.id] = c->defs_.size();
        c->byName_[d.name] = c->defs_.size();
        c->defs_.push_back(std::move(d));
        canvases.push_back(std::move(canvas));
    }

    const int pad = c->padding_;
    std::vector<glm::ivec2> cells;
    // The padding lies on both sides: a 96x48 picture with padding 2 takes a 100x52 cell.
    for (auto& d : c->defs_) cells.push_back(d.size + glm::ivec2(2 * pad));
    Packed p = pack(cells, where);
    auto tex = std::make_shared<Texture>(p.w, p.h, glm::u8vec4(255, 255, 255, 0));
    tex->filter = Texture::Filter::Linear;
    tex->wrap = Texture::Wrap::Clamp;
    auto& px = tex->mutablePixels();
    for (std::size_t i = 0; i < c->defs_.size(); ++i) {
        SpriteDefinition& d = c->defs_[i];
        const toolkit::Canvas& cv = canvases[i];
        // Steps from the cell's corner over the padding to the picture's own first pixel.
        d.atlasOrigin = p.origins[i] + glm::ivec2(pad);
        // The padding repeats the picture's edge pixels.
        for (int y = -pad; y < d.size.y + pad; ++y)
            for (int x = -pad; x < d.size.x + pad; ++x) {
                const Color& s = cv.at(std::clamp(x, 0, d.size.x - 1), std::clamp(y, 0, d.size.y - 1));
                // x and y start at -pad, but atlasOrigin is at least pad on each axis, so the sums
                // never go negative before the cast. Each pixel takes 4 bytes, in rows of p.w
                // pixels.
                const std::size_t o =
                    (static_cast<std::size_t>(d.atlasOrigin.y + y) * static_cast<std::size_t>(p.w) +
                     static_cast<std::size_t>(d.atlasOrigin.x + x)) *
                    4;
                px[o] = toByte(s.r);
                px[o + 1] = toByte(s.g);
                px[o + 2] = toByte(s.b);
                px[o + 3] = toByte(s.a);
            }
        const Vec2 atlasSize(static_cast<float>(p.w), static_cast<float>(p.h));
        // The coordinates cover the picture without its padding: 16 pixels from x = 2 in an atlas
        // 64 wide run from 0.03125 to 0.28125. Linear filtering at the rim then blends with the
        // repeated edge pixels.
        d.uvLo = Vec2(d.atlasOrigin) / atlasSize;
        d.uvHi = Vec2(d.atlasOrigin + d.size) / atlasSize;
    }
    // The material needs tex, so it is made before tex is moved into atlas_.
    c->material_ = atlasMaterial(fmt::format("Sprites-{}", c->name_), tex);
    c->atlas_ = std::move(tex);
    return c;
}

const SpriteDefinition* SpriteCollection::find(int id) const {
    auto it = byId_.find(id);
    // Points into defs_, so it is valid only while the collection lives.
    return it == byId_.end() ? nullptr : &defs_[it->second];
}

const SpriteDefinition* SpriteCollection::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &defs_[it->second];
}

int SpriteCollection::idOf(std::string_view name) const {
    const SpriteDefinition* d = find(name);
    // -1 cannot be mistaken for a picture, since build accepts ids from 0 up.
    return d ? d->id : -1;
}

// ---------------------------------------------------------------------------

namespace {

struct Library {
    std::filesystem::path file;  // empty: content/sprites.json
    // From the file: its collections' JSON, and those built so far.
    std::filesystem::path loadedFile;
    bool loaded = false;
    // std::less<> lets the maps be searched with a string_view without making a string.
    std::map<std::string, json, std::less<>> recipes;
    std::map<std::string, std::shared_ptr<SpriteCollection>, std::less<>> built;
    // Kept apart from built so that reset can drop these and leave the file's collections in
    // place.
    std::map<std::string, std::shared_ptr<SpriteCollection>, std::less<>> added;

    std::filesystem::path path() const {
        return file.empty() ? contentDir() / "sprites.json" : file;
    }

    void read() {
        const std::filesystem::path f = path();
        // Compares only the path: a file edited in place is not read again.
        if (loaded && loadedFile == f) return;
        recipes.clear();
        built.clear();
        // Stays false if anything below throws, so the next call tries the file again instead of
        // using empty recipes.
        loaded = false;
        json j = readJsonFile(f);
        const ContentReader r(j, f.string(), FieldNaming::Dotted);
        r.onlyKeys({"collections"}, KeyHelp::ListAllowed);
        const json* cs = r.find("collections");
        if (!cs || !cs->is_object() || cs->empty())
            r.fail("\"collections\" must be an object of named sprite collections");
        // Only the JSON is copied here; an error inside a collection shows up when get builds it.
        for (auto it = cs->begin(); it != cs->end(); ++it) recipes[it.key()] = it.value();
        loadedFile = f;
        loaded = true;
    }
};

Library& library() {
    static Library l;
    return l;
}

// The variable exists for its initialiser, which registers the reset during static initialisation.
const bool resetLibrary = registerStaticReset(&SpriteCollections::reset);

}  // namespace

std::shared_ptr<SpriteCollection> SpriteCollections::get(std::string_view name) {
    if (name.empty()) name = kDefault;
    Library& l = library();
    // Looked up before the file is read, so an added collection hides one of the same name and
    // works even without a file.
    if (auto it = l.added.find(name); it != l.added.end()) return it->second;
    l.read();
    if (auto it = l.built.find(name); it != l.built.end()) return it->second;
    auto r = l.recipes.find(name);
    if (r == l.recipes.end()) {
        std::vector<std::string> known;
        for (auto& [k, v] : l.recipes) known.push_back(k);
        throw ContentError(fmt::format("{}: no sprite collection {} (the file has: {})", l.path().string(),
                                       quote(name), clipped(fmt::format("{}", fmt::join(known, ", ")), 300)));
    }
    auto c = SpriteCollection::build(r->second, r->first, fmt::format("{}: {}", l.path().string(), r->first));
    // Stored only after a successful build: a broken collection throws again on each get, while a
    // good one is shared by all later callers.
    l.built[r->first] = c;
    return c;
}

bool SpriteCollections::has(std::string_view name) {
    if (name.empty()) name = kDefault;
    Library& l = library();
    if (l.added.count(name)) return true;
    l.read();
    // Tells that the file lists the name, not that its pictures can be built.
    return l.recipes.count(name) != 0;
}

std::vector<std::string> SpriteCollections::names() {
    Library& l = library();
    l.read();
    // The set merges a name found in both maps and returns the names sorted.
    std::set<std::string> n;
    for (auto& [k, v] : l.recipes) n.insert(k);
    for (auto& [k, v] : l.added) n.insert(k);
    return {n.begin(), n.end()};
}

void SpriteCollections::loadAll() {
    Library& l = library();
    l.read();
    // get calls read again, but with the path unchanged it returns at once, so recipes is not
    // altered during the loop.
    for (auto& [k, v] : l.recipes) get(k);
}

void SpriteCollections::add(std::shared_ptr<SpriteCollection> c) {
    // A null pointer is ignored. std::move is only a cast, so c still holds the collection when
    // name() is read; the assignment itself empties it.
    if (c) library().added[c->name()] = std::move(c);
}

std::filesystem::path SpriteCollections::file() {
    return library().path();
}

void SpriteCollections::setFile(std::filesystem::path f) {
    // Only notes the path; the next read sees the difference and drops the old recipes and built
    // collections.
    library().file = std::move(f);
}

// Leaves recipes and built alone, so the default file is not read again after a reset unless
// another file was loaded in between.
void SpriteCollections::reset() {
    Library& l = library();
    l.added.clear();
    l.file.clear();
}

}  // namespace aero
