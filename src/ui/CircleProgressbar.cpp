/*
 * Draws a progress value by turning up to four masks, a quarter of the range each, and tints the
 * sprites from a colour gradient. The wanted value is progress, while currentProgress is the one
 * last drawn; refresh() compares them and does work only when they differ, so a new progress shows
 * only after a call to it.
 */
#include "ui/CircleProgressbar.h"

#include <cmath>

#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(CircleProgressbar)

Color ColorGradient::evaluate(float t) const {
    // Only stops that have both a time and a colour count. The times must ascend, as the first one
    // not below t ends the search.
    const std::size_t n = std::min(times.size(), colors.size());
    if (n == 0) return Color(1.0f);
    if (t <= times[0]) return colors[0];
    for (std::size_t i = 1; i < n; ++i) {
        if (t <= times[i]) {
            float span = times[i] - times[i - 1];
            // With stops at 0 and 0.5, t = 0.25 gives f = 0.5, halfway between their colours.
            float f = span > 0.0f ? (t - times[i - 1]) / span : 1.0f;
            return colors[i - 1] + (colors[i] - colors[i - 1]) * f;
        }
    }
    return colors[n - 1];
}

Quat CircleProgressbar::fullOpen() { return math::euler(0.0f, 0.0f, 90.0f); }

void CircleProgressbar::fields(FieldVisitor& v) {
    // The gradient as content writes it: stop times, and four numbers (r, g, b, a) per stop.
    std::vector<float> flat;
    for (const Color& c : color.colors) flat.insert(flat.end(), {c.r, c.g, c.b, c.a});
    v.field("colorTimes", color.times);
    v.field("colorStops", flat);
    color.colors.clear();
    // Rebuilt from the list after the visit, so values read in take effect. An incomplete last
    // stop is dropped: ten numbers give two colours.
    for (std::size_t i = 0; i + 3 < flat.size(); i += 4)
        color.colors.emplace_back(flat[i], flat[i + 1], flat[i + 2], flat[i + 3]);
    v.field("progress", progress);
    v.field("clockWise", clockWise);
    v.field("maskedSprites", maskedSprites);
    v.field("masks", masks);
    v.field("currentProgress", currentProgress, Use::State);
    v.field("currentColor", currentColor, Use::State);
}

void CircleProgressbar::tint(const Color& c) {
    for (auto& s : maskedSprites)
        if (s) s->setColor(c);
}

void CircleProgressbar::start() {
    // Tinted here because refresh() returns early when the two values already match, which would
    // leave the sprites without their colour.
    currentColor = color.evaluate(currentProgress);
    tint(currentColor);
    refresh();
}

void CircleProgressbar::refresh() {
    if (currentProgress == progress) return;
    currentProgress = progress;
    // For progress 0.6, q is 2: steps 0 and 1 are fully open, step 2 turns by (0.6 - 0.5) x 4 x 90
    // = 36 degrees and step 3 stays closed. At 1, q is 4 and all four are open.
    const int q = static_cast<int>(std::floor(progress * 4.0f));
    const int n = static_cast<int>(masks.size());
    for (int i = 0; i < 4; ++i) {
        const int index = clockWise ? 3 - i : i;
        if (index < 0 || index >= n || !masks[static_cast<std::size_t>(index)]) continue;
        Transform& m = *masks[static_cast<std::size_t>(index)];
        if (i < q) {
            m.localRotation = fullOpen();
        } else if (i == q) {
            float angle = (currentProgress - static_cast<float>(q) / 4.0f) * 4.0f * 90.0f;
            m.localRotation = math::euler(0.0f, 0.0f, clockWise ? -angle : angle);
        } else {
            m.localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    currentColor = color.evaluate(currentProgress);
    tint(currentColor);
}

}  // namespace aero
