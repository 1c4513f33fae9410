#pragma once
// Where the lock markers and their labels (name, distance and height) go on the HUD. A marker's icon
// stays over its target unless that would put it on a HUD control (the radar, the speed dial, the
// throttle, the radio banner, a button): then it moves just clear of the control, to the nearest
// free side (`clearOf`), and its arrow points at the target. Its label must stay readable: labels
// of markers close together on screen (a column of tanks seen from afar) are stacked above and
// below one another, and a label never sits over a control or a marker's icon but moves below or
// beside its icon, or beside the control. The nearest target's label is placed first, so it keeps
// its place; a label that finds no free place near its marker is hidden.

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

// A label where its marker would show it (above the icon), how far away its target is, and the
// marker's icon with its arrow (empty: the marker shows none), which every label keeps clear of.
struct Label {
    Rect box;
    float distance = 0.0f;
    Rect icon;
};

struct Placement {
    Vec2 offset{0.0f};  // from where the marker would show the label
    bool shown = true;
};

// How far a label may be moved from its place: this many label heights up, or down from below
// its icon.
inline constexpr int kMaxStack = 3;

// The placements of `labels` (in the same order) given the controls' rectangles and the visible
// part of the HUD; `gap` is the least space kept between two labels and between a label and a control.
std::vector<Placement> place(const std::vector<Label>& labels, const std::vector<Rect>& controls, const Rect& screen,
                             float gap);

// How far to move an icon so that it covers no control, keeping `gap` from them and staying inside
// `screen`: zero when it covers none, else the shortest move out past a side of the controls it
// covers (past two, where controls stand side by side). Zero when no such move finds room.
Vec2 clearOf(const Rect& icon, const std::vector<Rect>& controls, const Rect& screen, float gap);

}  // namespace aero::markerLabels
