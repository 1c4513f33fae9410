#pragma once
// A TrueType font (DejaVu Sans by default) through stb_truetype: metrics for
// laying out text at any size, a glyph atlas baked once for drawing text
// meshes, and direct rasterising for the pictures of a sprite collection.
// Sizes are pixel heights from the highest ascender to the lowest descender.
// Everything works without a window: the atlas lives in memory until a
// renderer uploads it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class Texture;
class Material;

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view s);
// The same a character at a time: reads the one at s[i] into `cp` and moves `i` past it; false at
// the end.
bool nextCodepoint(std::string_view s, std::size_t& i, char32_t& cp);

class Font {
public:
    enum class Style { Regular, Bold };

    // The shared fonts of the interface; a missing font file throws ContentError.
    static std::shared_ptr<Font> get(Style style = Style::Regular);
    // The font file used for a style: content/fonts/ first, then the system's DejaVu.
    static std::filesystem::path fileFor(Style style);
    // Loads a font file; throws ContentError naming it when it cannot be read.
    static std::shared_ptr<Font> load(const std::filesystem::path& file);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Vertical metrics at a size; descent is negative (below the baseline).
    float ascent(float size) const;
    float descent(float size) const;
    // Baseline to baseline.
    float lineHeight(float size) const;
    float advance(char32_t c, float size) const;
    float kerning(char32_t a, char32_t b, float size) const;
    bool hasGlyph(char32_t c) const;

    // A glyph of the atlas: its box relative to the pen on the baseline (y up)
    // at the bake size, and its texture rectangle.
    struct Glyph {
        Vec2 lo{0.0f}, hi{0.0f};  // quad corners at kBakeSize, pixels, y up
        Vec2 uvLo{0.0f}, uvHi{0.0f};
        float advance = 0.0f;  // at kBakeSize
    };
    static constexpr float kBakeSize = 48.0f;
    // Null for a code point the atlas lacks (drawn as the font's missing glyph).
    const Glyph* glyph(char32_t c) const;
    // The baked atlas (white, coverage in alpha) and the material that draws
    // it: unlit, transparent, tinted by vertex colours.
    const std::shared_ptr<Texture>& atlas() const;
    const std::shared_ptr<Material>& material() const;

    // Rasterises a line of text with its pen starting at `origin` on the
    // baseline (y up); `plot(x, y, coverage)` receives every touched pixel.
    void rasterize(std::u32string_view text, float size, Vec2 origin,
                   const std::function<void(int x, int y, float coverage)>& plot) const;

private:
    Font() = default;
    void bake() const;

    std::filesystem::path file_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
    mutable Glyph missing_;
    mutable std::shared_ptr<Texture> atlas_;
    mutable std::shared_ptr<Material> material_;
};

}  // namespace aero
