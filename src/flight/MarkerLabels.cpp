// Where the lock markers and their labels go: see MarkerLabels.h.

#include "flight/MarkerLabels.h"

#include <algorithm>
#include <numeric>

namespace aero::markerLabels {

namespace {

bool empty(const Rect& r) {
    return !(r.hi.x > r.lo.x) || !(r.hi.y > r.lo.y);
}

Rect padded(const Rect& r, float gap) {
    return {r.lo - Vec2(gap), r.hi + Vec2(gap)};
}

Vec2 middle(const Rect& r) {
    return (r.lo + r.hi) * 0.5f;
}

// Free: inside the HUD and clear of every obstacle by the gap.
bool clearIn(const Rect& r, const std::vector<Rect>& obstacles, const Rect& screen, float gap) {
    if (!r.inside(screen)) return false;
    const Rect p = padded(r, gap);
    for (const Rect& o : obstacles)
        if (p.overlaps(o)) return false;
    return true;
}

// The four moves that take `r` just past a side of `o`, by the gap (and a hair, so that the
// padded rectangles do not touch).
void movesPast(const Rect& r, const Rect& o, float gap, std::vector<Vec2>& out) {
    const float g = gap + 0.5f;
    out.emplace_back(o.hi.x + g - r.lo.x, 0.0f);
    out.emplace_back(o.lo.x - g - r.hi.x, 0.0f);
    out.emplace_back(0.0f, o.hi.y + g - r.lo.y);
    out.emplace_back(0.0f, o.lo.y - g - r.hi.y);
}

}  // namespace

std::vector<Placement> place(const std::vector<Label>& labels, const std::vector<Rect>& controls, const Rect& screen,
                             float gap) {
    std::vector<Placement> out(labels.size());
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].distance < labels[b].distance; });
    // What a label keeps clear of by the gap: the controls and the labels placed so far; and the
    // icons, which it may touch (markers of things close together lie close together).
    std::vector<Rect> obstacles = controls, icons;
    for (const Label& l : labels)
        if (!empty(l.icon)) icons.push_back(l.icon);
    auto free = [&](const Rect& r) {
        if (!clearIn(r, obstacles, screen, gap)) return false;
        for (const Rect& icon : icons)
            if (r.overlaps(icon)) return false;
        return true;
    };
    std::vector<Vec2> tries;
    for (std::size_t i : order) {
        const Rect& box = labels[i].box;
        const Rect& icon = labels[i].icon;
        const float step = box.hi.y - box.lo.y + gap;
        const float g = gap + 0.5f;
        // Above the icon (where the marker shows it), beside it on the side toward the screen's
        // middle, below it, beside it on the other side; then stacked further up from above,
        // further down from below.
        std::vector<Vec2> bases{Vec2(0.0f)};
        const bool hasIcon = !empty(icon);
        const Vec2 below(0.0f, icon.lo.y - g - box.hi.y);
        if (hasIcon) {
            const float dy = middle(icon).y - middle(box).y;
            const Vec2 right(icon.hi.x + g - box.lo.x, dy), left(icon.lo.x - g - box.hi.x, dy);
            const bool leftHalf = middle(icon).x < middle(screen).x;
            bases.push_back(leftHalf ? right : left);
            bases.push_back(below);
            bases.push_back(leftHalf ? left : right);
        }
        for (int k = 1; k <= kMaxStack; ++k) {
            bases.emplace_back(0.0f, static_cast<float>(k) * step);
            bases.push_back((hasIcon ? below : Vec2(0.0f)) - Vec2(0.0f, static_cast<float>(k) * step));
        }
        bool placed = false;
        for (const Vec2& base : bases) {
            // At each place also beside a control the label would cover.
            tries.assign({base});
            const Rect here = padded(box.moved(base), gap);
            for (const Rect& c : controls) {
                if (!here.overlaps(c)) continue;
                tries.emplace_back(c.hi.x + g - box.lo.x, base.y);
                tries.emplace_back(c.lo.x - g - box.hi.x, base.y);
            }
            for (const Vec2& d : tries) {
                if (!free(box.moved(d))) continue;
                out[i].offset = d;
                obstacles.push_back(box.moved(d));
                placed = true;
                break;
            }
            if (placed) break;
        }
        out[i].shown = placed;
    }
    return out;
}

Vec2 clearOf(const Rect& icon, const std::vector<Rect>& controls, const Rect& screen, float gap) {
    if (clearIn(icon, controls, Rect{Vec2(-1e30f), Vec2(1e30f)}, gap)) return Vec2(0.0f);
    // Past a side of each control the icon covers; where that lands on a neighbour, past one of
    // the neighbour's sides as well.
    std::vector<Vec2> first, found;
    for (const Rect& c : controls)
        if (padded(icon, gap).overlaps(c)) movesPast(icon, c, gap, first);
    for (const Vec2& d : first) {
        const Rect moved = icon.moved(d);
        if (clearIn(moved, controls, screen, gap)) {
            found.push_back(d);
            continue;
        }
        std::vector<Vec2> second;
        for (const Rect& c : controls)
            if (padded(moved, gap).overlaps(c)) movesPast(moved, c, gap, second);
        for (const Vec2& e : second)
            if (clearIn(icon.moved(d + e), controls, screen, gap)) found.push_back(d + e);
    }
    if (found.empty()) return Vec2(0.0f);
    return *std::min_element(found.begin(), found.end(),
                             [](const Vec2& a, const Vec2& b) { return glm::length(a) < glm::length(b); });
}

}  // namespace aero::markerLabels
