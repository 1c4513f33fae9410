#include "platform/toolkit/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/Font.h"

namespace aero {

AERO_REGISTER_COMPONENT(TextMesh)

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks the text: `piece(text, colour, line)` for each stretch of plain text, in order (see
// TextMesh.h); returns the number of lines.
template <class Piece>
int scanText(std::string_view s, bool colorCodes, Piece&& piece) {
    // Empty until the first code, then kept across line breaks until another code replaces it.
    std::optional<Color> col;
    int line = 0;
    std::size_t start = 0, i = 0;
    auto flush = [&](std::size_t end) {
        if (end > start) piece(s.substr(start, end - start), col, line);
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n' || (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n')) {
            flush(i);
            ++line;
            i += c == '\n' ? 1 : 2;
            start = i;
        } else if (colorCodes && c == '^' && i + 5 < s.size() && s[i + 1] == 'c' && hexDigit(s[i + 2]) >= 0 &&
                   hexDigit(s[i + 3]) >= 0 && hexDigit(s[i + 4]) >= 0 && hexDigit(s[i + 5]) >= 0) {
            flush(i);
            Color k;
            // Each digit from 0 to 15 becomes a fraction of 1, so "8" gives 8/15, about 0.533.
            for (int d = 0; d < 4; ++d)
                k[d] = static_cast<float>(hexDigit(s[i + 2 + static_cast<std::size_t>(d)])) / 15.0f;
            col = k;
            i += 6;
            start = i;
        } else {
            // A malformed code ends up here too: only its "^" is stepped over, and it stays in the
            // current stretch.
            ++i;
        }
    }
    flush(s.size());
    return line + 1;
}

}  // namespace

ParsedText parseColorCodes(std::string_view s, bool colorCodes) {
    ParsedText out;
    out.lines =
        scanText(s, colorCodes, [&](std::string_view text, const std::optional<Color>& col, int line) {
            out.runs.push_back({std::string(text), col, line});
        });
    return out;
}

void TextMesh::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("bold", bold);
    v.field("color", color);
    v.field("anchor", anchor);
    v.field("alignment", alignment);
    v.field("lineSpacing", lineSpacing);
    v.field("characterSpacing", characterSpacing);
    v.field("maxChars", maxChars);
    v.field("wrapWidth", wrapWidth);
    v.field("inlineStyling", inlineStyling);
    v.field("outline", outline);
    v.field("outlineColor", outlineColor);
}

const Font& TextMesh::font() const {
    return *Font::get(bold ? Font::Style::Bold : Font::Style::Regular);
}

struct Placed {
    char32_t cp;
    Color color;
    float x = 0.0f;
};

namespace {

// Places the glyphs of one line from x = 0; returns its width without trailing spaces.
float placeLine(std::span<Placed> line, const Font& f, float size, float spacing) {
    // With two glyphs of advance 10, no kerning and spacing 2, x is 0 and 12, the pen ends at 24
    // and the width is 22. A space after them moves the pen but not the width.
    float pen = 0.0f, width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) pen += f.kerning(line[i - 1].cp, line[i].cp, size);
        line[i].x = pen;
        pen += f.advance(line[i].cp, size) + spacing;
        if (line[i].cp != U' ') width = pen - spacing;
    }
    return width;
}
}  // namespace

// The laid-out lines of a text, one after another; kept between builds so that a text changing
// every frame (a HUD number) allocates nothing once it has been laid out a few times.
struct TextLayout {
    std::vector<Placed> glyphs;
    std::vector<std::size_t> ends;  // where each line ends in `glyphs`
    std::vector<float> widths;

    std::span<Placed> line(std::size_t i) {
        const std::size_t begin = i ? ends[i - 1] : 0;
        return std::span<Placed>(glyphs).subspan(begin, ends[i] - begin);
    }
};

bool TextMesh::settingsChanged() const {
    // Compared in place: this runs for every text several times a frame.
    Key& k = built_;
    if (k.text == text && k.fontSize == fontSize && k.bold == bold && k.color == color &&
        k.anchor == anchor && k.alignment == alignment && k.lineSpacing == lineSpacing &&
        k.characterSpacing == characterSpacing && k.maxChars == maxChars && k.wrapWidth == wrapWidth &&
        k.inlineStyling == inlineStyling && k.outline == outline && k.outlineColor == outlineColor)
        return false;
    k.text.assign(text);  // into the string kept: no allocation while it is long enough
    k.fontSize = fontSize;
    k.bold = bold;
    k.color = color;
    k.anchor = anchor;
    k.alignment = alignment;
    k.lineSpacing = lineSpacing;
    k.characterSpacing = characterSpacing;
    k.maxChars = maxChars;
    k.wrapWidth = wrapWidth;
    k.inlineStyling = inlineStyling;
    k.outline = outline;
    k.outlineColor = outlineColor;
    return true;
}

// Glyphs into lines: source lines cut at maxChars and wrapped at spaces to stay wrapWidth wide.
void TextMesh::layOut(TextLayout& out) const {
    const Font& f = font();
    out.glyphs.clear();
    out.ends.clear();
    out.widths.clear();
    std::size_t lineStart = 0;
    auto endLine = [&] {
        out.ends.push_back(out.glyphs.size());
        lineStart = out.glyphs.size();
    };
    // Adds a glyph to the open line and breaks that line when it has become too wide. The x
    // positions set while measuring are provisional; the last loop of layOut places every line
    // again.
    auto add = [&](const Placed& g) {
        out.glyphs.push_back(g);
        const auto line = std::span<Placed>(out.glyphs).subspan(lineStart);
        // A space never causes a break, as trailing spaces do not count towards the width.
        if (!(wrapWidth > 0.0f) || g.cp == U' ' ||
            placeLine(line, f, fontSize, characterSpacing) <= wrapWidth)
            return;
        // Break at the last space before this glyph, if the line has one.
        for (std::size_t k = out.glyphs.size() - 1; k-- > lineStart;)
            if (out.glyphs[k].cp == U' ') {
                // The space is dropped and the glyphs after it open the next line. If "ab cd"
                // becomes too wide at "d", the glyphs become "abcd", the line ends at 2 and the
                // new one starts there. A word without a space before it on its line is left too
                // wide.
                out.glyphs.erase(out.glyphs.begin() + static_cast<std::ptrdiff_t>(k));
                out.ends.push_back(k);
                lineStart = k;
                return;
            }
    };
    int shown = 0, line = 0;
    const int lines = scanText(text, inlineStyling,
                               [&](std::string_view piece, const std::optional<Color>& c, int pieceLine) {
                                   // `line` counts source lines only; breaks made by wrapping add
                                   // to `ends` without moving it. The loop also closes source
                                   // lines that had no text.
                                   for (; line < pieceLine; ++line) endLine();
                                   const Color col = c ? Color(Vec3(*c), c->a * color.a) : color;
                                   std::size_t i = 0;
                                   for (char32_t cp; nextCodepoint(piece, i, cp);) {
                                       // Leaves this piece only. Later pieces stop at their first
                                       // glyph in the same way, but their line breaks still count,
                                       // so a text revealed bit by bit keeps its source lines.
                                       // Spaces use up the limit, carriage returns do not.
                                       if (maxChars > 0 && shown >= maxChars) break;
                                       if (cp == U'\r') continue;
                                       if (cp == U'\t') cp = U' ';
                                       add({cp, col, 0.0f});
                                       ++shown;
                                   }
                               });
    // Closes the last line as well, so there is at least one line even when no glyph was added.
    for (; line < lines; ++line) endLine();
    for (std::size_t i = 0; i < out.ends.size(); ++i)
        out.widths.push_back(placeLine(out.line(i), f, fontSize, characterSpacing));
}

void TextMesh::build(Mesh& m) const {
    m.clear();
    lo_ = hi_ = Vec2(0.0f);
    lines_ = 0;
    if (text.empty() || !(fontSize > 0.0f)) return;

    static thread_local TextLayout layout;
    layOut(layout);
    const Font& f = font();
    const float size = fontSize;
    const float ascent = f.ascent(size), descent = f.descent(size);
    const float lineStep = f.lineHeight(size) + lineSpacing;
    const std::size_t lineCount = layout.ends.size();
    const auto n = static_cast<float>(lineCount);
    const float blockW = *std::max_element(layout.widths.begin(), layout.widths.end());
    const float blockH = (ascent - descent) + (n - 1.0f) * lineStep;
    const Vec2 frac = anchorFraction(anchor);
    lo_ = Vec2(-blockW * frac.x, -blockH * frac.y);
    hi_ = lo_ + Vec2(blockW, blockH);
    lines_ = static_cast<int>(lineCount);

    // Into the mesh's own arrays, which keep their storage.
    auto& verts = m.editVertices();
    auto& uv = m.editUv();
    auto& cols = m.editColors();
    auto& tris = m.editTriangles();
    const float k = size / Font::kBakeSize;
    auto quad = [&](Vec2 a, Vec2 b, const Font::Glyph& g, const Color& c) {
        const auto base = static_cast<std::uint32_t>(verts.size());
        verts.insert(verts.end(), {Vec3(a.x, a.y, 0), Vec3(a.x, b.y, 0), Vec3(b.x, b.y, 0), Vec3(b.x, a.y, 0)});
        uv.insert(uv.end(), {g.uvLo, Vec2(g.uvLo.x, g.uvHi.y), g.uvHi, Vec2(g.uvHi.x, g.uvLo.y)});
        cols.insert(cols.end(), 4, c);
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // The outline's copies in eight directions round each glyph, under every glyph of the text.
    const Color outlined(Vec3(outlineColor), outlineColor.a * color.a);
    const int passes = outline > 0.0f ? 2 : 1;
    for (int pass = passes; pass-- > 0;) {
        for (std::size_t li = 0; li < lineCount; ++li) {
            const float baseline = hi_.y - ascent - static_cast<float>(li) * lineStep;
            float x0 = lo_.x;
            if (alignment == TextAlignment::Center)
                x0 += (blockW - layout.widths[li]) * 0.5f;
            else if (alignment == TextAlignment::Right)
                x0 += blockW - layout.widths[li];
            for (const Placed& p : layout.line(li)) {
                const Font::Glyph* g = f.glyph(p.cp);
                if (!g || g->hi.x <= g->lo.x || g->hi.y <= g->lo.y) continue;
                const Vec2 a(x0 + p.x + g->lo.x * k, baseline + g->lo.y * k);
                const Vec2 b(x0 + p.x + g->hi.x * k, baseline + g->hi.y * k);
                if (pass == 0) {
                    quad(a, b, *g, p.color);
                    continue;
                }
                for (int d = 0; d < 8; ++d) {
                    const float angle = static_cast<float>(d) * 0.785398163f;
                    const Vec2 o = Vec2(std::cos(angle), std::sin(angle)) * outline;
                    quad(a + o, b + o, *g, outlined);
                }
            }
        }
    }
    m.editNormals().assign(verts.size(), Vec3(0.0f, 0.0f, -1.0f));
}

Vec2 TextMesh::bounds() const {
    rebuild();
    return hi_ - lo_;
}

bool TextMesh::localRect(Vec2& lo, Vec2& hi) const {
    rebuild();
    // lo and hi are left untouched when there is no text to measure.
    if (lines_ == 0) return false;
    lo = lo_;
    hi = hi_;
    return true;
}

int TextMesh::lineCount() const {
    rebuild();
    return lines_;
}

const std::shared_ptr<Material>& TextMesh::atlas() const {
    return font().material();
}

// Glyphs up to 1024 units tall; a line wraps at up to a million units; an outline up to 64 wide.
AERO_CHECK_FIELDS(TextMesh, [](const TextMesh& t, const FieldCheck& k) {
    k.positive("fontSize", t.fontSize, 1024.0f);
    k.range("anchor", static_cast<int>(t.anchor), 0, 8);
    k.range("alignment", static_cast<int>(t.alignment), 0, 2);
    k.range("lineSpacing", t.lineSpacing, -1e4f, 1e4f);
    k.range("characterSpacing", t.characterSpacing, -1e4f, 1e4f);
    k.range("maxChars", t.maxChars, 0, 1000000);
    k.range("wrapWidth", t.wrapWidth, 0.0f, 1e6f);
    k.range("outline", t.outline, 0.0f, 64.0f);
})

}  // namespace aero
