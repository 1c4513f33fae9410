/*
 * Reads a shape's JSON into a checked Shape and paints Shapes onto a Canvas. parseShape does the
 * validation and reduces triangles, arrows and stars to corner lists, so paint meets fewer kinds
 * and checks no ranges itself. For each pixel near a shape, paint gets a signed distance from one
 * of the helpers, turns it into coverage and hands that to Canvas::blend; text takes its coverage
 * from the font's rasterizer. Each shape blends over what is already there, so the order of paint
 * calls matters. bleedColours belongs after the last of them, since it picks its pixels by their
 * alpha.
 */
#include "platform/toolkit/PictureRecipe.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/engine/ContentReader.h"
#include "platform/toolkit/Font.h"

namespace aero::toolkit {

using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;

// The unit vector at this angle, counter-clockwise from +x: 90 gives (0, 1).
Vec2 dir(float degrees) {
    const float r = degrees * kPi / 180.0f;
    return {std::cos(r), std::sin(r)};
}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. The length term counts outside that smaller box and the min term inside it, where both
// parts of q are negative. With half (10, 5) and radius 0, a point 12 to the right of the centre
// gives q = (2, -5) and distance 2; the centre itself gives q = (-10, -5) and distance -5.
float boxDistance(Vec2 p, Vec2 center, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - center) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float d = glm::dot(ba, ba);
    // The nearest point's place along the segment, held to 0..1 so that a point past an end
    // measures to that end; this makes a line's ends round. When both ends coincide h is 0 and the
    // distance is to `a`, so such a line paints as a dot.
    const float h = d > 0.0f ? std::clamp(glm::dot(pa, ba) / d, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// The distance to the circle in the middle of the band, less half the width. With outer 10 and
// width 4 that circle has radius 8: a point at 8 gives -2, points at 6 and 10 give 0.
float ringDistance(Vec2 p, Vec2 c, float outer, float width) {
    return std::abs(glm::length(p - c) - (outer - width * 0.5f)) - width * 0.5f;
}

// The angular sector from `from` to `to` (counter-clockwise) as half-planes through the centre.
float wedgeDistance(Vec2 p, Vec2 c, float from, float to) {
    float span = to - from;
    // A full turn has no edges. The large negative value loses to the ring's distance in paint's
    // max, so the whole ring shows. This must come before the fmod, which would turn 360 into 0.
    if (span >= 360.0f) return -1e9f;
    span = std::fmod(span, 360.0f);
    if (span < 0.0f) span += 360.0f;
    const Vec2 d = p - c;
    const Vec2 e1 = dir(from), e2 = dir(from + span);
    // Outward normals of the two edges.
    const float d1 = glm::dot(d, Vec2(e1.y, -e1.x));
    const float d2 = glm::dot(d, Vec2(-e2.y, e2.x));
    // Up to a half turn a point must lie inside both edges, beyond that inside either. From 0 to
    // 90, d1 is -d.y and d2 is -d.x, and max leaves the upper right quarter; from 0 to 270, d2 is
    // d.x, and min leaves all but the lower right one.
    return span <= 180.0f ? std::max(d1, d2) : std::min(d1, d2);
}

// Coordinates, sizes and angles of a picture's shapes lie within ±10000 (pixels, or degrees): a
// picture is at most 1024 pixels a side, so a shape further out covers nothing of it.
constexpr float kReach = 10000.0f;

Vec2 point(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        contentFault(where, "expected a point [x, y]");
    const Vec2 p(floatValue(v[0], where), floatValue(v[1], where));
    // Written as a negated <= so that a NaN, which fails every comparison, is refused as well.
    if (!(std::fabs(p.x) <= kReach && std::fabs(p.y) <= kReach))
        contentFault(where, "expected a point [x, y], each from -10000 to 10000");
    return p;
}

// An exactCount of 0 asks for no exact number, and minCount alone applies. A bad corner is
// reported with its index in the list.
std::vector<Vec2> points(const ContentReader& r, std::size_t minCount, std::size_t exactCount) {
    const json& v = r.member("points");
    if (!v.is_array()) r.fail("points", "expected a list of points");
    if (exactCount && v.size() != exactCount) r.fail("points", fmt::format("expected {} points", exactCount));
    if (v.size() < minCount) r.fail("points", fmt::format("expected at least {} points", minCount));
    // Every pixel the shape covers is measured against every edge: 256 corners at most.
    if (v.size() > 256) r.fail("points", fmt::format("expected at most 256 points, got {}", v.size()));
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(point(v[i], fmt::format("{}[{}]", r.field("points"), i)));
    return out;
}

float positive(const ContentReader& r, const char* key) {
    const float f = r.number(key);
    if (!(f > 0.0f)) r.fail(key, "expected a number above 0");
    if (!(f <= kReach)) r.fail(key, "expected a number above 0 and at most 10000");
    return f;
}

// The fallback is returned unchecked, so it may be a value that positive would refuse, such as an
// outline of 0 for a filled shape.
float optionalPositive(const ContentReader& r, const char* key, float fallback) {
    return r.has(key) ? positive(r, key) : fallback;
}

Vec2 requiredPoint(const ContentReader& r, const char* key) { return point(r.member(key), r.field(key)); }

Vec2 optionalPoint(const ContentReader& r, const char* key, Vec2 fallback) {
    return r.has(key) ? requiredPoint(r, key) : fallback;
}

}  // namespace

void Canvas::blend(int x, int y, const Color& c, float coverage) {
    // Pixels off the canvas are skipped, so the glyph callback in paint can pass on positions
    // without clipping them.
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f) return;
    Color& d = at(x, y);
    const float sa = c.a * std::min(coverage, 1.0f);
    const float oa = sa + d.a * (1.0f - sa);
    // Both alphas are 0 here, and the next line divides by their combined value.
    if (oa <= 0.0f) return;
    // Source-over for straight alpha: colours are weighted by alpha, then divided by the result's
    // alpha. Opaque red at coverage 0.5 on an empty pixel gives sa = oa = 0.5, so the pixel stays
    // full red at alpha 0.5 and takes nothing from the empty pixel's colour.
    const Vec3 rgb = (Vec3(c) * sa + Vec3(d) * d.a * (1.0f - sa)) / oa;
    d = Color(rgb, oa);
}

// Each pass spreads colour one pixel further, diagonals included, so the default reaches four
// pixels out. Alpha stays 0 on the pixels it fills.
void Canvas::bleedColours(int passes) {
    std::vector<char> filled(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) filled[i] = pixels[i].a > 0.0f;
    for (int pass = 0; pass < passes; ++pass) {
        // A pass reads the old arrays and writes to copies. Written in place, a pixel filled in
        // this pass would feed the next one in the row, and colour would run along the scan
        // direction.
        std::vector<char> next = filled;
        std::vector<Color> out = pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(x);
                if (filled[i]) continue;
                Vec3 sum(0.0f);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const std::size_t k = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(nx);
                        if (filled[k]) sum += Vec3(pixels[k]), ++n;
                    }
                if (n) {
                    out[i] = Color(sum / static_cast<float>(n), 0.0f);
                    next[i] = 1;
                }
            }
        pixels = std::move(out);
        filled = std::move(next);
    }
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge that a horizontal
// ray from p crosses: an odd number of crossings means inside. Winding therefore has no effect,
// and where an outline crosses itself the even-odd rule decides. `v` must not be empty, as v[0] is
// read at once.
float polygonDistance(const std::vector<Vec2>& v, Vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const float ee = glm::dot(e, e);
        // `ee` is 0 when neighbouring corners coincide; the distance is then taken to that corner.
        const Vec2 b = w - e * (ee > 0.0f ? std::clamp(glm::dot(w, e) / ee, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // c1 and c2 agree only when the edge spans p's height, counting its lower end but not its
        // upper one, so a corner level with p is not counted twice where the outline passes
        // through it. c3 tells which side of the edge p is on.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Shape parseShape(const json& j, Vec2 size, const std::string& where) {
    if (!j.is_object()) contentFault(where, "expected a shape object");
    const ContentReader r(j, where, FieldNaming::Dotted);
    const std::string type = r.text("type");
    Shape s;
    // Called first in each branch, with the keys of that type, so that the key names are checked
    // before the shape's own values are read. Text passes false: `outline` is then not in its list
    // and stays 0.
    auto common = [&](std::vector<std::string> keys, bool outline = true) {
        keys.insert(keys.end(), {"type", "color"});
        if (outline) keys.push_back("outline");
        r.onlyKeys(keys, KeyHelp::ListAllowed);
        s.color = r.color("color", s.color);
        if (outline) s.outline = optionalPositive(r, "outline", s.outline);
    };
    auto rect = [&] {
        s.lo = Vec2(0.0f);
        s.hi = size;
        if (r.has("rect")) {
            const std::vector<float> v = r.numbers("rect", 4, "expected [x, y, width, height]");
            s.lo = {v[0], v[1]};
            const Vec2 wh(v[2], v[3]);
            if (!(wh.x > 0.0f && wh.y > 0.0f)) r.fail("rect", "width and height must be above 0");
            for (float f : v)
                if (!(std::fabs(f) <= kReach))
                    r.fail("rect", "expected [x, y, width, height], each within ±10000");
            // The far corner is stored, not the size: [10, 20, 30, 40] gives lo (10, 20) and hi
            // (40, 60).
            s.hi = s.lo + wh;
        }
    };
    // Shared by circles, rings and stars. A 100 by 60 picture gives centre (50, 30) and radius 30
    // when both keys are left out.
    auto round = [&] {
        s.center = optionalPoint(r, "center", size * 0.5f);
        s.radius = optionalPositive(r, "radius", std::min(size.x, size.y) * 0.5f);
    };
    if (type == "rect") {
        common({"rect"});
        s.kind = Shape::Kind::Rect;
        rect();
    } else if (type == "roundRect") {
        common({"rect", "radius"});
        s.kind = Shape::Kind::RoundRect;
        rect();
        s.radius = r.number("radius", 0.0f, 1e6f);
        // Half the shorter side is the most a corner can take; beyond it the inner box of
        // boxDistance would have a negative size. On a 40 by 20 box a radius of 50 becomes 10,
        // which gives a pill.
        s.radius = std::min(s.radius, std::min(s.hi.x - s.lo.x, s.hi.y - s.lo.y) * 0.5f);
    } else if (type == "circle") {
        common({"center", "radius"});
        s.kind = Shape::Kind::Circle;
        round();
    } else if (type == "ring" || type == "ringSegment") {
        const bool seg = type == "ringSegment";
        if (seg)
            common({"center", "radius", "width", "from", "to"});
        else
            common({"center", "radius", "width"});
        s.kind = seg ? Shape::Kind::RingSegment : Shape::Kind::Ring;
        round();
        // A width equal to the radius closes the hole, so radius 20 with width 50 paints a full
        // disc.
        s.width = std::min(positive(r, "width"), s.radius);
        if (seg) {
            s.from = r.number("from", -kReach, kReach);
            s.to = r.number("to", -kReach, kReach);
            // A segment across the +x axis is therefore written as 350 to 370 or -10 to 10, not as
            // 350 to 10.
            if (!(s.to > s.from)) r.fail("to", "expected an angle above \"from\"");
        }
    } else if (type == "triangle" || type == "polygon") {
        common({"points"});
        s.kind = Shape::Kind::Polygon;
        s.points = type == "triangle" ? points(r, 3, 3) : points(r, 3, 0);
    } else if (type == "arrow") {
        common({"from", "to", "width", "headWidth", "headLength"});
        s.kind = Shape::Kind::Polygon;
        const Vec2 a = requiredPoint(r, "from");
        const Vec2 b = requiredPoint(r, "to");
        const float w = positive(r, "width"), hw = positive(r, "headWidth"), hl = positive(r, "headLength");
        const float len = glm::length(b - a);
        if (!(len > 0.0f)) r.fail("to", "the arrow has no length");
        const Vec2 d = (b - a) / len, n(-d.y, d.x);
        // A head longer than the arrow is cut to the arrow's length; the base then falls on `from`
        // and no shaft remains.
        const Vec2 base = b - d * std::min(hl, len);
        // Up the right side to the tip and back down the left. From (0, 0) to (10, 0) with width
        // 2, headWidth 6 and headLength 4, the base is (6, 0) and the corners are (0, -1), (6,
        // -1), (6, -3), (10, 0), (6, 3), (6, 1), (0, 1).
        s.points = {a - n * (w * 0.5f),     base - n * (w * 0.5f), base - n * (hw * 0.5f), b,
                    base + n * (hw * 0.5f), base + n * (w * 0.5f), a + n * (w * 0.5f)};
    } else if (type == "line") {
        common({"from", "to", "width"});
        s.kind = Shape::Kind::Line;
        s.a = requiredPoint(r, "from");
        s.b = requiredPoint(r, "to");
        s.width = positive(r, "width");
    } else if (type == "star") {
        common({"center", "radius", "innerRadius", "points", "rotation"});
        s.kind = Shape::Kind::Polygon;
        round();
        const float inner = optionalPositive(r, "innerRadius", s.radius * 0.45f);
        const int n = r.has("points") ? r.whole("points", 3, 64) : 5;
        const float rot = r.number("rotation", -kReach, kReach, 90.0f);
        // Outer and inner corners alternate, 180 / n degrees apart: with 5 points from 90, an
        // outer one at 90, an inner one at 126, the next outer one at 162.
        for (int i = 0; i < 2 * n; ++i)
            s.points.push_back(s.center + dir(rot + 180.0f * static_cast<float>(i) / static_cast<float>(n)) *
                                              (i % 2 ? inner : s.radius));
    } else if (type == "text") {
        common({"text", "size", "position", "align", "bold"}, false);
        s.kind = Shape::Kind::Text;
        // Up to 256 characters up to 256 pixels tall: four such lines of text paint in a second.
        s.text = r.text("text");
        if (s.text.size() > 256)
            r.fail("text", fmt::format("expected at most 256 characters, got {}", s.text.size()));
        s.size = positive(r, "size");
        if (!(s.size <= 256.0f)) r.fail("size", "expected a number above 0 and at most 256");
        s.center = optionalPoint(r, "position", size * 0.5f);
        if (r.has("align")) {
            const std::string a = r.text("align");
            if (a == "left")
                s.align = -1;
            else if (a == "center")
                s.align = 0;
            else if (a == "right")
                s.align = 1;
            else
                r.fail("align", "expected \"left\", \"center\" or \"right\"");
        }
        s.bold = r.flag("bold", s.bold);
    } else {
        r.fail("type", fmt::format("unknown shape {} (expected rect, roundRect, circle, ring, ringSegment, "
                                   "triangle, polygon, arrow, line, star or text)",
                                   quote(type)));
    }
    return s;
}

void paint(Canvas& c, const Shape& s) {
    if (s.kind == Shape::Kind::Text) {
        const Font& font = *Font::get(s.bold ? Font::Style::Bold : Font::Style::Regular);
        const std::u32string t = decodeUtf8(s.text);
        // The whole width, kerning included, is needed before the first glyph is placed: centred
        // text starts half of it left of the position, right-aligned text all of it.
        float w = 0.0f;
        for (std::size_t i = 0; i < t.size(); ++i) {
            w += font.advance(t[i], s.size);
            if (i + 1 < t.size()) w += font.kerning(t[i], t[i + 1], s.size);
        }
        const float x = s.align < 0 ? s.center.x : s.align > 0 ? s.center.x - w : s.center.x - w * 0.5f;
        // Puts the midpoint between ascent and descent at the position's height.
        const float baseline = s.center.y - (font.ascent(s.size) + font.descent(s.size)) * 0.5f;
        font.rasterize(t, s.size, {x, baseline},
                       [&](int px, int py, float cov) { c.blend(px, py, s.color, cov); });
        return;
    }
    // The area the shape can touch.
    Vec2 lo(0.0f), hi(static_cast<float>(c.width), static_cast<float>(c.height));
    switch (s.kind) {
        case Shape::Kind::Rect:
        case Shape::Kind::RoundRect:
            lo = s.lo, hi = s.hi;
            break;
        case Shape::Kind::Circle:
        case Shape::Kind::Ring:
        case Shape::Kind::RingSegment:
            lo = s.center - Vec2(s.radius), hi = s.center + Vec2(s.radius);
            break;
        case Shape::Kind::Polygon:
            // Needs at least one corner; parseShape gives polygons three or more.
            lo = hi = s.points[0];
            for (auto& p : s.points) lo = glm::min(lo, p), hi = glm::max(hi, p);
            break;
        case Shape::Kind::Line:
            lo = glm::min(s.a, s.b) - Vec2(s.width * 0.5f), hi = glm::max(s.a, s.b) + Vec2(s.width * 0.5f);
            break;
        case Shape::Kind::Text:
            break;
    }
    // Clamped near the canvas while still floats: a corner far off has no int of its own.
    const Vec2 most(static_cast<float>(c.width) + 2.0f, static_cast<float>(c.height) + 2.0f);
    lo = glm::clamp(glm::floor(lo), Vec2(-2.0f), most);
    hi = glm::clamp(glm::ceil(hi), Vec2(-2.0f), most);
    // The extra pixel on each side keeps the partly covered pixels along the edge. A shape wholly
    // left of the canvas has hi.x clamped to -2, so x1 is -1, below x0, and the loop does not run.
    const int x0 = std::max(0, static_cast<int>(lo.x) - 1);
    const int y0 = std::max(0, static_cast<int>(lo.y) - 1);
    const int x1 = std::min(c.width - 1, static_cast<int>(hi.x) + 1);
    const int y1 = std::min(c.height - 1, static_cast<int>(hi.y) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float d = 0.0f;
            switch (s.kind) {
                case Shape::Kind::Rect:
                    d = boxDistance(p, (s.lo + s.hi) * 0.5f, (s.hi - s.lo) * 0.5f, 0.0f);
                    break;
                case Shape::Kind::RoundRect:
                    d = boxDistance(p, (s.lo + s.hi) * 0.5f, (s.hi - s.lo) * 0.5f, s.radius);
                    break;
                case Shape::Kind::Circle:
                    d = glm::length(p - s.center) - s.radius;
                    break;
                case Shape::Kind::Ring:
                    d = ringDistance(p, s.center, s.radius, s.width);
                    break;
                case Shape::Kind::RingSegment:
                    // The larger of two distances is the overlap of the two shapes: inside the
                    // ring and inside the wedge.
                    d = std::max(ringDistance(p, s.center, s.radius, s.width),
                                 wedgeDistance(p, s.center, s.from, s.to));
                    break;
                case Shape::Kind::Polygon:
                    d = polygonDistance(s.points, p);
                    break;
                case Shape::Kind::Line:
                    d = segmentDistance(p, s.a, s.b) - s.width * 0.5f;
                    break;
                case Shape::Kind::Text:
                    break;
            }
            // Moves the zero line so that only a band from the edge inward stays negative. With
            // outline 4, d = -2 stays -2, d = 0 and d = -4 become 0, and d = -10 becomes 6, which
            // is outside.
            if (s.outline > 0.0f) d = std::abs(d + s.outline * 0.5f) - s.outline * 0.5f;
            // Coverage fades across one pixel: 0.5 with the pixel's centre on the edge, 1 from
            // half a pixel inside, 0 from half a pixel outside.
            c.blend(x, y, s.color, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

}  // namespace aero::toolkit
