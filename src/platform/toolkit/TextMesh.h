#pragma once
// Text drawn from the interface font's glyph atlas, in the object's x-y plane
// facing -z. Sizes are in local units (pixels under a UiCamera at the
// reference resolution). Inline colour codes colour parts of the text: "^c"
// and four hex digits, one each for red, green, blue and alpha ("^cf00f" is
// opaque red, "^cffff" white); a code's colour replaces the text colour for what
// follows (its alpha times the text colour's alpha, so fading the text fades
// every part). A line break is a newline character, or a backslash followed
// by "n" as texts written in data files often carry it. Anything else,
// including a malformed code such as "^c12" or "^cxyzw", is shown as written.
//
// An outline keeps a text readable over any background (white text on a white
// stripe, the bright sky): each glyph is first drawn `outline` units out all
// round in `outlineColor` (its alpha times the text colour's alpha, so it
// fades with the text), then the glyphs themselves over it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/AtlasMeshRenderer.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

class Font;
struct TextLayout;

// A piece of text in one colour on one line. `color` is empty where the text
// keeps the text mesh's own colour.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    int line = 0;
    bool operator==(const TextRun&) const = default;
};
struct ParsedText {
    std::vector<TextRun> runs;  // no empty runs
    int lines = 1;
};
// Splits a string into coloured runs and lines (see above); with `colorCodes`
// false only the line breaks are read.
ParsedText parseColorCodes(std::string_view text, bool colorCodes = true);

enum class TextAlignment { Left, Center, Right };

class TextMesh : public AtlasMeshRenderer {
    AERO_COMPONENT(TextMesh)
public:
    TextMesh() : AtlasMeshRenderer("Text") {}

    std::string text;
    float fontSize = 32.0f;  // ascender to descender, local units
    bool bold = false;
    Color color{1.0f};
    // Where the object's origin lies on the text block.
    UiAnchor anchor = UiAnchor::MiddleCenter;
    // How lines line up within the block.
    TextAlignment alignment = TextAlignment::Center;
    float lineSpacing = 0.0f;       // extra space between lines, local units
    float characterSpacing = 0.0f;  // extra space between characters, local units
    int maxChars = 0;               // visible characters shown; 0: all
    float wrapWidth = 0.0f;         // lines break at spaces to stay this wide; 0: no wrapping
    bool inlineStyling = true;      // colour codes are read (else shown as text)
    float outline = 0.0f;           // outline width, local units; 0: none
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};

    void setText(std::string t) { text = std::move(t); }
    void setColor(const Color& c) { color = c; }
    void setAlpha(float a) { color.a = a; }

    // Width and height of the laid-out block in local units (no window needed).
    Vec2 bounds() const;
    bool localRect(Vec2& lo, Vec2& hi) const;
    int lineCount() const;
    const Font& font() const;

    void fields(FieldVisitor& v) override;

protected:
    const std::shared_ptr<Material>& atlas() const override;
    bool settingsChanged() const override;
    void build(Mesh& m) const override;

private:
    void layOut(TextLayout& out) const;
    struct Key {
        std::string text;
        float fontSize = 0.0f;
        bool bold = false;
        Color color{0.0f};
        UiAnchor anchor{};
        TextAlignment alignment{};
        float lineSpacing = 0.0f, characterSpacing = 0.0f;
        int maxChars = 0;
        float wrapWidth = 0.0f;
        bool inlineStyling = true;
        float outline = 0.0f;
        Color outlineColor{0.0f};
    };
    mutable Key built_;
    // The block as last built.
    mutable Vec2 lo_{0.0f}, hi_{0.0f};
    mutable int lines_ = 0;
};

}  // namespace aero
