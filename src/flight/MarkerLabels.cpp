// Where the lock markers' labels go: see MarkerLabels.h.

#include "flight/MarkerLabels.h"

#include <algorithm>
#include <numeric>

namespace aero::markerLabels {

std::vector<Placement> place(const std::vector<Label>& labels, const std::vector<Rect>& controls, const Rect& screen,
                             float gap) {
    std::vector<Placement> out(labels.size());
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].distance < labels[b].distance; });
    std::vector<Rect> taken;
    taken.reserve(labels.size());
    // Free: inside the HUD and clear of every control and every label placed so far, by the gap.
    auto clear = [&](const Rect& r) {
        if (!r.inside(screen)) return false;
        const Rect padded{r.lo - Vec2(gap), r.hi + Vec2(gap)};
        for (const Rect& c : controls)
            if (padded.overlaps(c)) return false;
        for (const Rect& t : taken)
            if (padded.overlaps(t)) return false;
        return true;
    };
    for (std::size_t i : order) {
        const Rect& box = labels[i].box;
        const float step = box.hi.y - box.lo.y + gap;
        bool placed = false;
        // In place first, then a step up, a step down, two steps up, ...; at each height also beside
        // a control the label would cover.
        for (int k = 0; k <= 2 * kMaxStack && !placed; ++k) {
            const float dy = static_cast<float>((k + 1) / 2) * step * (k % 2 == 1 ? 1.0f : -1.0f);
            std::vector<Vec2> tries{Vec2(0.0f, dy)};
            const Rect here = box.moved(tries[0]);
            for (const Rect& c : controls) {
                if (!Rect{here.lo - Vec2(gap), here.hi + Vec2(gap)}.overlaps(c)) continue;
                tries.emplace_back(c.hi.x + gap - here.lo.x, dy);
                tries.emplace_back(c.lo.x - gap - here.hi.x, dy);
            }
            for (const Vec2& d : tries) {
                if (!clear(box.moved(d))) continue;
                out[i].offset = d;
                taken.push_back(box.moved(d));
                placed = true;
                break;
            }
        }
        out[i].shown = placed;
    }
    return out;
}

}  // namespace aero::markerLabels
