#include "platform/input/Input.h"

#include <algorithm>

#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace aero {

namespace {
const bool inputResets = registerStaticReset(&Input::reset);
}  // namespace

void ScriptedInput::tap(const glm::vec2& p, int id) {
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.phase = TouchPhase::Began;
    queued_.push_back({t, true});
}

void ScriptedInput::press(const glm::vec2& p, int id) {
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.phase = TouchPhase::Began;
    queued_.push_back({t, false});
}

void ScriptedInput::drag(const glm::vec2& p, int id) {
    // A press joins active_ in poll(), so a drag takes effect only once its Began has been
    // published.
    for (auto& t : active_)
        if (t.fingerId == id) {
            t.deltaPosition = p - t.position;
            t.position = p;
            t.phase = TouchPhase::Moved;
        }
}

void ScriptedInput::release(int id) {
    for (auto& t : active_)
        if (t.fingerId == id) {
            t.deltaPosition = {0, 0};
            t.phase = TouchPhase::Ended;
        }
}

void ScriptedInput::poll() {
    if (keysSteer_) keyTilt_ = keyTilt(keyTilt_, keys_, Time::unscaledDeltaTime, Input::tiltSettings);
    Input::acceleration = keyTilt_.reading;
    Input::backPressed = back_;
    back_ = false;
    Input::pageTurn = page_;
    page_ = 0;
    Input::submitPressed = submit_;
    submit_ = false;
    Input::touches.clear();
    // Every touch down is reported; one that ended is reported once more, then dropped.
    for (auto& t : active_) Input::touches.push_back(t);
    std::erase_if(active_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : active_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // A finger touches down again only once it is up: a touch queued for a finger that is down
    // (or went down earlier in this frame) waits for the frame it lifts, as a real finger would,
    // so a tap right after a drag or another tap with the same finger is never lost.
    auto down = [&](int id) {
        return std::any_of(Input::touches.begin(), Input::touches.end(), [&](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    };
    std::vector<Pending> later;
    for (auto& q : queued_) {
        if (down(q.touch.fingerId)) {
            later.push_back(q);
            continue;
        }
        Input::touches.push_back(q.touch);
        Touch next = q.touch;
        next.phase = q.endNext ? TouchPhase::Ended : TouchPhase::Stationary;
        active_.push_back(next);
    }
    queued_.swap(later);
}

}  // namespace aero
