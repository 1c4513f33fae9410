#include "platform/toolkit/TextMesh.h"

#include <algorithm>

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
}  // namespace

ParsedText parseColorCodes(std::string_view s, bool colorCodes) {
    ParsedText out;
    std::string cur;
    std::optional<Color> col;
    int line = 0;
    auto flush = [&] {
        if (!cur.empty()) out.runs.push_back({std::move(cur), col, line});
        cur.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            flush();
            ++line;
            ++i;
        } else if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            flush();
            ++line;
            i += 2;
        } else if (colorCodes && c == '^' && i + 5 < s.size() && s[i + 1] == 'c' && hexDigit(s[i + 2]) >= 0 &&
                   hexDigit(s[i + 3]) >= 0 && hexDigit(s[i + 4]) >= 0 && hexDigit(s[i + 5]) >= 0) {
            flush();
            Color k;
            for (int d = 0; d < 4; ++d)
                k[d] = static_cast<float>(hexDigit(s[i + 2 + static_cast<std::size_t>(d)])) / 15.0f;
            col = k;
            i += 6;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    out.lines = line + 1;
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
}

const Font& TextMesh::font() const {
    return *Font::get(bold ? Font::Style::Bold : Font::Style::Regular);
}

namespace {
struct Placed {
    char32_t cp;
    Color color;
    float x = 0.0f;
};

// Places the glyphs of one line from x = 0; returns its width without trailing spaces.
float placeLine(std::vector<Placed>& line, const Font& f, float size, float spacing) {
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

bool TextMesh::settingsChanged() const {
    // Compared in place: this runs for every text several times a frame.
    const Key& k0 = built_;
    if (k0.text == text && k0.fontSize == fontSize && k0.bold == bold && k0.color == color &&
        k0.anchor == anchor && k0.alignment == alignment && k0.lineSpacing == lineSpacing &&
        k0.characterSpacing == characterSpacing && k0.maxChars == maxChars && k0.wrapWidth == wrapWidth &&
        k0.inlineStyling == inlineStyling)
        return false;
    built_ = Key{text,        fontSize,         bold,     color,     anchor,       alignment,
                 lineSpacing, characterSpacing, maxChars, wrapWidth, inlineStyling};
    return true;
}

void TextMesh::build(Mesh& m) const {
    m.clear();
    lo_ = hi_ = Vec2(0.0f);
    lines_ = 0;
    if (text.empty() || !(fontSize > 0.0f)) return;

    const Font& f = font();
    const float size = fontSize;
    const ParsedText parsed = parseColorCodes(text, inlineStyling);
    // Source lines of glyphs, cut at maxChars.
    std::vector<std::vector<Placed>> source(static_cast<std::size_t>(parsed.lines));
    int shown = 0;
    for (const TextRun& r : parsed.runs) {
        const Color c = r.color ? Color(Vec3(*r.color), r.color->a * color.a) : color;
        for (char32_t cp : decodeUtf8(r.text)) {
            if (maxChars > 0 && shown >= maxChars) break;
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            source[static_cast<std::size_t>(r.line)].push_back({cp, c, 0.0f});
            ++shown;
        }
    }
    // Wrapping at spaces.
    std::vector<std::vector<Placed>> lines;
    std::vector<float> widths;
    for (auto& src : source) {
        std::vector<Placed> cur;
        for (const Placed& g : src) {
            cur.push_back(g);
            if (wrapWidth > 0.0f && g.cp != U' ' && placeLine(cur, f, size, characterSpacing) > wrapWidth) {
                // Break at the last space before this glyph, if the line has one.
                std::size_t sp = cur.size();
                for (std::size_t k = cur.size() - 1; k-- > 0;)
                    if (cur[k].cp == U' ') {
                        sp = k;
                        break;
                    }
                if (sp < cur.size()) {
                    std::vector<Placed> rest(cur.begin() + static_cast<std::ptrdiff_t>(sp) + 1, cur.end());
                    cur.resize(sp);
                    lines.push_back(std::move(cur));
                    cur = std::move(rest);
                }
            }
        }
        lines.push_back(std::move(cur));
    }
    for (auto& l : lines) widths.push_back(placeLine(l, f, size, characterSpacing));

    const float ascent = f.ascent(size), descent = f.descent(size);
    const float lineStep = f.lineHeight(size) + lineSpacing;
    const auto n = static_cast<float>(lines.size());
    const float blockW = *std::max_element(widths.begin(), widths.end());
    const float blockH = (ascent - descent) + (n - 1.0f) * lineStep;
    const Vec2 frac = anchorFraction(anchor);
    lo_ = Vec2(-blockW * frac.x, -blockH * frac.y);
    hi_ = lo_ + Vec2(blockW, blockH);
    lines_ = static_cast<int>(lines.size());

    std::vector<Vec3> verts;
    std::vector<Vec2> uv;
    std::vector<Color> cols;
    std::vector<std::uint32_t> tris;
    const float k = size / Font::kBakeSize;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const float baseline = hi_.y - ascent - static_cast<float>(li) * lineStep;
        float x0 = lo_.x;
        if (alignment == TextAlignment::Center)
            x0 += (blockW - widths[li]) * 0.5f;
        else if (alignment == TextAlignment::Right)
            x0 += blockW - widths[li];
        for (const Placed& p : lines[li]) {
            const Font::Glyph* g = f.glyph(p.cp);
            if (!g || g->hi.x <= g->lo.x || g->hi.y <= g->lo.y) continue;
            const Vec2 a(x0 + p.x + g->lo.x * k, baseline + g->lo.y * k);
            const Vec2 b(x0 + p.x + g->hi.x * k, baseline + g->hi.y * k);
            const auto base = static_cast<std::uint32_t>(verts.size());
            verts.insert(verts.end(),
                         {Vec3(a.x, a.y, 0), Vec3(a.x, b.y, 0), Vec3(b.x, b.y, 0), Vec3(b.x, a.y, 0)});
            uv.insert(uv.end(), {g->uvLo, Vec2(g->uvLo.x, g->uvHi.y), g->uvHi, Vec2(g->uvHi.x, g->uvLo.y)});
            cols.insert(cols.end(), 4, p.color);
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    m.setVertices(std::move(verts));
    m.setUv(std::move(uv));
    m.setColors(std::move(cols));
    m.setNormals(std::vector<Vec3>(m.vertexCount(), Vec3(0.0f, 0.0f, -1.0f)));
    m.setTriangles(std::move(tris));
}

Vec2 TextMesh::bounds() const {
    rebuild();
    return hi_ - lo_;
}

bool TextMesh::localRect(Vec2& lo, Vec2& hi) const {
    rebuild();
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

// Glyphs up to 1024 units tall; a line wraps at up to a million units.
AERO_CHECK_FIELDS(TextMesh, [](const TextMesh& t, const FieldCheck& k) {
    k.positive("fontSize", t.fontSize, 1024.0f);
    k.range("anchor", static_cast<int>(t.anchor), 0, 8);
    k.range("alignment", static_cast<int>(t.alignment), 0, 2);
    k.range("lineSpacing", t.lineSpacing, -1e4f, 1e4f);
    k.range("characterSpacing", t.characterSpacing, -1e4f, 1e4f);
    k.range("maxChars", t.maxChars, 0, 1000000);
    k.range("wrapWidth", t.wrapWidth, 0.0f, 1e6f);
})

}  // namespace aero
