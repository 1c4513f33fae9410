#pragma once
// The drawing recipes of a sprite collection's pictures: a list of shapes with
// colours, painted in order onto a transparent canvas with anti-aliased edges.
// Coordinates are pixels from the picture's bottom-left corner, y up; angles
// are degrees counter-clockwise from +x.
//
// Shapes ("type"), with their keys (those in brackets may be left out):
//   rect         [rect: [x, y, w, h]]                   the whole picture when left out
//   roundRect    [rect], radius
//   circle       [center: [x, y]], [radius]             the picture's middle, touching its shorter side
//   ring         [center], [radius], width              radius is the outer edge, width grows inward
//   ringSegment  [center], [radius], width, from, to    the part of a ring from one angle to another
//   triangle     points: [[x, y] x 3]
//   polygon      points: [[x, y], ...]                  three or more corners, any order of winding
//   arrow        from, to, width, headWidth, headLength a shaft from `from` with its head at `to`
//   line         from, to, width                        round ends
//   star         [center], [radius], [innerRadius], [points], [rotation]
//                                                       5 points, inner 0.45 of outer, first point up
//   text         text, size, [position], [align], [bold] glyphs of the interface font, centred
//                                                       vertically on position; align left/center/right
// Every shape takes [color] (white when left out) and, all but text, [outline]:
// a width in pixels that draws only the inner border of the shape.
//
// Colours are straight (not premultiplied) alpha, as the renderer blends them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero::toolkit {

// RGBA in 0..1, straight alpha, rows from the bottom.
struct Canvas {
    int width = 0, height = 0;
    std::vector<Color> pixels;

    Canvas() = default;
    Canvas(int w, int h)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color(1, 1, 1, 0)) {}
    Color& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    const Color& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // Paints `c` over the pixel with the given coverage.
    void blend(int x, int y, const Color& c, float coverage);
    // Gives fully transparent pixels the colour of their painted neighbours, so
    // that filtering at the edges of shapes does not darken them.
    void bleedColours(int passes = 4);
};

struct Shape {
    enum class Kind { Rect, RoundRect, Circle, Ring, RingSegment, Polygon, Line, Text };
    Kind kind = Kind::Rect;
    Color color{1.0f};
    float outline = 0.0f;
    Vec2 lo{0.0f}, hi{0.0f};  // rectangles
    Vec2 center{0.0f};
    float radius = 0.0f, width = 0.0f, from = 0.0f, to = 0.0f;
    std::vector<Vec2> points;  // polygons (triangle, arrow and star become polygons)
    Vec2 a{0.0f}, b{0.0f};     // line ends
    std::string text;
    float size = 0.0f;
    int align = 0;  // -1 left, 0 centre, 1 right
    bool bold = false;
};

// Reads one shape of a picture of the given size; faults throw ContentError naming `where`.
Shape parseShape(const nlohmann::json& j, Vec2 pictureSize, const std::string& where);
void paint(Canvas& canvas, const Shape& s);

// Signed distances in pixels, negative inside; exposed for tests.
float polygonDistance(const std::vector<Vec2>& poly, Vec2 p);

}  // namespace aero::toolkit
