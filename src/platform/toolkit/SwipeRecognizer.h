#pragma once
// The touch-gesture layer's horizontal swipe: a finger (a touch-screen finger, or the mouse held
// down, which the input source reports the same way) that travels far enough sideways, and
// clearly more sideways than up or down, is a swipe to the left or to the right. A contact swipes
// at most once; it is recognised the moment it has travelled far enough (so before the finger
// lifts, and before a button under it could report a tap), or on the frame it lifts when it moved
// all the way within one frame. Whoever uses it feeds it the frame's touches once per frame.

#include <functional>
#include <vector>

#include "platform/input/Input.h"

namespace aero {

class SwipeRecognizer {
public:
    enum class Direction { Left, Right };

    // Sideways travel that makes a swipe, as a fraction of the screen width.
    float minDistance = 0.06f;
    // The travel must be at least this many times longer sideways than up or down.
    float minSlope = 2.0f;

    // A swipe was recognised.
    std::function<void(Direction)> onSwipe;

    // Reads one frame of touches (positions in pixels) on a screen of that size.
    void feed(const std::vector<Touch>& touches, const glm::vec2& screenSize);
    // Forgets the contacts followed so far: those still down do not swipe any more.
    void reset();
    // The number of swipes recognised since the start.
    int swipes() const { return swipes_; }

private:
    struct Contact {
        int fingerId;
        glm::vec2 start;
        bool done;  // has swiped, or was down before the last reset
    };
    Contact* find(int fingerId);
    void check(Contact& c, const glm::vec2& position, float width);

    std::vector<Contact> contacts_;
    int swipes_ = 0;
};

}  // namespace aero
