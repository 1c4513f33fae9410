/*
 * Follows each finger from where it went down and reports a sideways swipe once the travel is long
 * and flat enough. feed() drives it all: it drops vanished fingers, starts or restarts contacts on
 * Began, and hands the others to check(), which measures from the start point and calls onSwipe.
 */
#include "platform/toolkit/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

namespace aero {

SwipeRecognizer::Contact* SwipeRecognizer::find(int fingerId) {
    for (Contact& c : contacts_)
        if (c.fingerId == fingerId) return &c;
    return nullptr;
}

void SwipeRecognizer::check(Contact& c, const glm::vec2& position, float width) {
    if (c.done) return;
    const glm::vec2 travel = position - c.start;
    // With minDistance 0.06 on a 1280 pixel wide screen, the finger must travel at least 76.8
    // pixels.
    if (std::abs(travel.x) < minDistance * width) return;
    if (std::abs(travel.x) < minSlope * std::abs(travel.y)) return;
    c.done = true;
    ++swipes_;
    // Marked done and counted before the callback, so swipes() already includes this one there.
    if (onSwipe) onSwipe(travel.x < 0.0f ? Direction::Left : Direction::Right);
}

void SwipeRecognizer::feed(const std::vector<Touch>& touches, const glm::vec2& screenSize) {
    // A zero width would make the distance 0, and a finger held still would pass as a swipe.
    const float width = std::max(screenSize.x, 1.0f);
    // A finger the source no longer reports has gone without an end.
    std::erase_if(contacts_, [&](const Contact& c) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == c.fingerId; });
    });
    for (const Touch& t : touches) {
        Contact* c = find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (c)
                *c = {t.fingerId, t.position, false};
            else
                contacts_.push_back({t.fingerId, t.position, false});
            continue;
        }
        if (!c) continue;  // down before the first feed: not followed
        if (t.phase != TouchPhase::Canceled) check(*c, t.position, width);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            std::erase_if(contacts_, [&](const Contact& k) { return k.fingerId == t.fingerId; });
    }
}

void SwipeRecognizer::reset() {
    for (Contact& c : contacts_) c.done = true;
}

}  // namespace aero
