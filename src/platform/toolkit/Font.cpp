/*
 * Reads a TrueType file and serves it in two ways: as metrics and direct rasterising at any size,
 * and as a glyph atlas at one bake size. load checks the file and keeps its bytes, which the stb
 * font info points into for the life of the font. The atlas, its glyph table and its material are
 * made together by bake, which glyph, atlas and material call first, so a font used only for
 * measuring never pays for it. All metrics share one scale, from font units to pixels, which keeps
 * layout and drawn glyphs in step.
 */
#include "platform/toolkit/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/Serialize.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/engine/ContentReader.h"
#include "platform/toolkit/AtlasMeshRenderer.h"

namespace aero {

struct Font::Info {
    stbtt_fontinfo font{};
};

bool nextCodepoint(std::string_view s, std::size_t& i, char32_t& cp) {
    if (i >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (b < 0x80)
        cp = b;
    else if ((b & 0xE0) == 0xC0)
        extra = 1, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        extra = 2, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        extra = 3, cp = b & 0x07;
    else {
        // A stray continuation byte or an impossible lead byte: one replacement character, and
        // reading goes on at the next byte.
        cp = U'\uFFFD';
        ++i;
        return true;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short at the end
        cp = U'\uFFFD';
        // Whatever is left becomes a single replacement character, so a string ending in E2 82
        // yields one, not two.
        i = s.size();
        return true;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            cp = U'\uFFFD';
            // Steps over the lead byte only, so the byte that broke the sequence is read again on
            // its own: C3 41 gives U+FFFD and then 'A'.
            ++i;
            return true;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // Every code point uses at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    std::size_t i = 0;
    for (char32_t cp; nextCodepoint(s, i, cp);) out.push_back(cp);
    return out;
}

namespace {

// What the glyph atlas holds: printable ASCII, Latin-1 and Latin Extended-A
// (the languages the texts are written in), and the punctuation and symbols
// the interface uses.
std::vector<int> bakedCodePoints() {
    std::vector<int> cps;
    for (int c = 32; c <= 126; ++c) cps.push_back(c);
    for (int c = 160; c <= 383; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC,
                  0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2715, 0xFFFD})
        cps.push_back(c);
    return cps;
}

std::shared_ptr<Font>& slot(Font::Style s) {
    static std::shared_ptr<Font> fonts[2];
    return fonts[s == Font::Style::Bold ? 1 : 0];
}

}  // namespace

std::filesystem::path Font::fileFor(Style style) {
    const char* name = style == Style::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const std::filesystem::path shipped = contentDir() / "fonts" / name;
    if (std::filesystem::exists(shipped)) return shipped;
    // Returned without a check; load reports the file if it is missing.
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name;
}

std::shared_ptr<Font> Font::get(Style style) {
    // Fonts are read-only data: they stay loaded across engine resets.
    auto& f = slot(style);
    // If load throws, the slot stays empty and the next call tries again.
    if (!f) f = load(fileFor(style));
    return f;
}

std::shared_ptr<Font> Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(
            fmt::format("{}: cannot read the font file (install fonts-dejavu-core, or put the font "
                        "in content/fonts/)",
                        file.string()));
    std::shared_ptr<Font> f(new Font());
    f->file_ = file;
    // The font info set up below keeps a pointer into these bytes, so data_ must not change
    // afterwards.
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset))
        throw ContentError(fmt::format("{}: not a TrueType font", file.string()));
    stbtt_GetFontVMetrics(&f->info_->font, &f->ascent_, &f->descent_, &f->lineGap_);
    // This height is the divisor in unitScale, so it must be above zero.
    if (f->ascent_ - f->descent_ <= 0)
        throw ContentError(fmt::format("{}: the font has no height", file.string()));
    return f;
}

Font::~Font() = default;

namespace {
float unitScale(int ascent, int descent, float size) {
    // The descent is negative, so the difference is the full height. With ascent 1900, descent
    // -500 and size 48, a unit is 0.02 pixels: the ascent becomes 38 and the descent -10.
    return size / static_cast<float>(ascent - descent);
}
}  // namespace

float Font::ascent(float size) const {
    return static_cast<float>(ascent_) * unitScale(ascent_, descent_, size);
}
float Font::descent(float size) const {
    return static_cast<float>(descent_) * unitScale(ascent_, descent_, size);
}
float Font::lineHeight(float size) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) * unitScale(ascent_, descent_, size);
}

float Font::advance(char32_t c, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(c), &adv, &lsb);
    return static_cast<float>(adv) * unitScale(ascent_, descent_, size);
}

float Font::kerning(char32_t a, char32_t b, float size) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
           unitScale(ascent_, descent_, size);
}

bool Font::hasGlyph(char32_t c) const {
    // Glyph index 0 is the font's own missing glyph.
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c)) != 0;
}

void Font::bake() const {
    if (atlas_) return;
    std::vector<int> cps = bakedCodePoints();
    // Characters the font lacks are dropped so that glyph() falls back to missing_ for them. The
    // space is kept in any case.
    std::erase_if(cps, [&](int c) { return c != 32 && !hasGlyph(static_cast<char32_t>(c)); });
    std::vector<stbtt_packedchar> chars(cps.size());
    // Wide padding: the atlas is mipmapped and shrunk text must not pick up its neighbours.
    constexpr int kPadding = 4;
    int w = 1024, h = 512;
    std::vector<unsigned char> coverage;
    for (;;) {
        // Cleared on every try, since a failed pass may have drawn some glyphs already.
        coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), w, h, 0, kPadding, nullptr))
            throw ContentError(fmt::format("{}: cannot start baking the glyph atlas", file_.string()));
        stbtt_pack_range range{};
        range.font_size = kBakeSize;
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        range.chardata_for_range = chars.data();
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
        // The shorter side doubles first: 1024x512, 1024x1024, 2048x1024 and so on up to
        // 4096x4096, after which the next step throws.
        if (h < w)
            h *= 2;
        else
            w *= 2;
        if (w > 4096)
            throw ContentError(fmt::format("{}: the glyph atlas does not fit 4096 pixels", file_.string()));
    }
    // White everywhere, with only alpha filled in below, so filtering at glyph edges blends no
    // dark colour in.
    auto tex = std::make_shared<Texture>(w, h, glm::u8vec4(255, 255, 255, 0));
    tex->wrap = Texture::Wrap::Clamp;
    tex->filter = Texture::Filter::Linear;
    tex->mipmaps = true;
    auto& px = tex->mutablePixels();
    // The baker writes rows from the top; textures run from the bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)) *
                   4 +
               3] = coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(x)];
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& c = chars[i];
        Glyph g;
        // The packer's offsets run downwards, so they are negated and the two ends swapped: yoff
        // -35 and yoff2 2 give a box from -2 to 35.
        g.lo = {c.xoff, -c.yoff2};
        g.hi = {c.xoff2, -c.yoff};
        // Flipped to match the rows copied above. In a 512 high atlas, a glyph in rows 0 to 64
        // gets v from 0.875 to 1.
        g.uvLo = {static_cast<float>(c.x0) / fw, 1.0f - static_cast<float>(c.y1) / fh};
        g.uvHi = {static_cast<float>(c.x1) / fw, 1.0f - static_cast<float>(c.y0) / fh};
        g.advance = c.xadvance;
        glyphs_[static_cast<char32_t>(cps[i])] = g;
    }
    // With neither character in the font, missing_ stays an empty box with no advance.
    if (auto it = glyphs_.find(U'\uFFFD'); it != glyphs_.end())
        missing_ = it->second;
    else if (auto q = glyphs_.find(U'?'); q != glyphs_.end())
        missing_ = q->second;
    material_ = atlasMaterial(fmt::format("Font-{}", file_.stem().string()), tex);
    // Set last because bake tests it to see whether the work is done; after an exception the next
    // call bakes afresh.
    atlas_ = std::move(tex);
}

const Font::Glyph* Font::glyph(char32_t c) const {
    bake();
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    return &missing_;
}

const std::shared_ptr<Texture>& Font::atlas() const {
    bake();
    return atlas_;
}

const std::shared_ptr<Material>& Font::material() const {
    bake();
    return material_;
}

void Font::rasterize(std::u32string_view text, float size, Vec2 origin,
                     const std::function<void(int, int, float)>& plot) const {
    const float scale = stbtt_ScaleForPixelHeight(&info_->font, size);
    // The baseline snaps to a whole pixel, while the pen keeps its fraction: at 10.25 the glyph is
    // drawn from column 10, shifted by 0.25.
    const int baseY = static_cast<int>(std::lround(origin.y));
    float penX = origin.x;
    std::vector<unsigned char> buf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<int>(text[i]);
        const float ix = std::floor(penX);
        const float shift = penX - ix;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info_->font, cp, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing is plotted, but the pen still moves on.
        if (gw > 0 && gh > 0) {
            buf.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(&info_->font, buf.data(), gw, gh, gw, scale, scale, shift, 0.0f,
                                              cp);
            for (int by = 0; by < gh; ++by)
                for (int bx = 0; bx < gw; ++bx) {
                    const unsigned char v = buf[static_cast<std::size_t>(by) * static_cast<std::size_t>(gw) +
                                                static_cast<std::size_t>(bx)];
                    // Bitmap rows run downwards from the baseline, so y is turned over: with baseY
                    // 100, row -35 lands on 134 and row -1 on 100. Positions are not clipped, and
                    // overlapping glyphs can plot one pixel twice, so the receiver must handle
                    // both.
                    if (v)
                        plot(static_cast<int>(ix) + x0 + bx, baseY - (y0 + by) - 1,
                             static_cast<float>(v) / 255.0f);
                }
        }
        penX += advance(text[i], size);
        if (i + 1 < text.size()) penX += kerning(text[i], text[i + 1], size);
    }
}

}  // namespace aero
