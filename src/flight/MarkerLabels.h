#pragma once
// Where the lock markers' labels (name and distance) go on the HUD. A marker's icon stays over its
// target, but its label must stay readable: labels of markers close together on screen (a column of
// tanks seen from afar) are stacked above and below one another, and a label never sits over a HUD
// control (the buttons, the throttle) but moves beside it. The nearest target's label is placed
// first, so it keeps its place; a label that finds no free place near its marker is hidden.

#include <vector>

#include "platform/engine/Fields.h"

namespace aero::markerLabels {

// An axis-aligned rectangle in the HUD's plane.
struct Rect {
    Vec2 lo{0.0f}, hi{0.0f};

    bool overlaps(const Rect& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
    bool inside(const Rect& o) const { return lo.x >= o.lo.x && lo.y >= o.lo.y && hi.x <= o.hi.x && hi.y <= o.hi.y; }
    Rect moved(const Vec2& d) const { return {lo + d, hi + d}; }
};

// A label where its marker would show it, and how far away its target is.
struct Label {
    Rect box;
    float distance = 0.0f;
};

struct Placement {
    Vec2 offset{0.0f};  // from where the marker would show the label
    bool shown = true;
};

// How far a label may be moved from its place: this many label heights up or down.
inline constexpr int kMaxStack = 3;

// The placements of `labels` (in the same order) given the controls' rectangles and the visible
// part of the HUD; `gap` is the least space kept between two labels and between a label and a control.
std::vector<Placement> place(const std::vector<Label>& labels, const std::vector<Rect>& controls, const Rect& screen,
                             float gap);

}  // namespace aero::markerLabels
