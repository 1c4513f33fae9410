/*
 * Steps coroutines forward and builds the waits that hold them back. Each advance tests the stored
 * wait and, once it is met, resumes the coroutine up to its next suspension. Time waits count from
 * the call that creates them.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace aero {

bool Routine::advance() { return !handle_ || advanceHandle(handle_); }

bool Routine::advanceHandle(Handle h) {
    if (h.done()) return true;
    auto& p = h.promise();
    auto& w = p.wait;
    bool ready = false;
    switch (w.kind) {
        case RoutineWait::Kind::None:
            ready = true;
            break;
        case RoutineWait::Kind::GameSeconds:
            // The frame test makes even seconds(0) last until a later frame.
            ready = Time::frameCount > w.frame && Time::time >= w.until;
            break;
        case RoutineWait::Kind::RealSeconds:
            ready = Time::frameCount > w.frame && Time::unscaledTime >= w.until;
            break;
        case RoutineWait::Kind::Frames:
            ready = Time::frameCount >= w.frame;
            break;
        case RoutineWait::Kind::Until:
            ready = !w.condition || w.condition();
            break;
        case RoutineWait::Kind::Child:
            // Advancing the parent drives its child, and the parent resumes in the same call in
            // which the child finishes.
            ready = !p.childHandle || advanceHandle(p.childHandle);
            break;
    }
    if (!ready) return false;
    // Cleared before resuming, since the coroutine may store its next wait while it runs.
    w = RoutineWait{};
    h.resume();
    return h.done();
}

RoutineWait seconds(float s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameSeconds;
    w.until = Time::time + static_cast<double>(s);
    w.until -= Time::margin(w.until);
    w.frame = Time::frameCount;
    return w;
}

RoutineWait realSeconds(float s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = Time::unscaledTime + static_cast<double>(s);
    w.until -= Time::margin(w.until);
    w.frame = Time::frameCount;
    return w;
}

RoutineWait frames(int n) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frames;
    // Values below 1 count as 1. At frame 100, frames(3) is met from frame 103 on.
    w.frame = Time::frameCount + (n < 1 ? 1 : n);
    return w;
}

RoutineWait nextFrame() { return frames(1); }

RoutineWait until(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.condition = std::move(condition);
    return w;
}

}  // namespace aero
