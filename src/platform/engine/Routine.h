#pragma once
// Routines: sequences that wait and resume, written as C++20 coroutines.
//
//   Routine Blink::flash() {
//       for (int i = 0; i < 3; ++i) { show(!shown); co_await seconds(0.25f); }
//   }
//   startRoutine(flash());
//
// A routine runs at once up to its first wait and resumes after the frame's
// update; it ends with its component, or when the component's object is deactivated.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"

namespace aero {

class Component;

struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, Frames, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;    // game or real time to reach
    long frame = 0;        // the frame the wait began on, or the frame to reach
    std::function<bool()> condition;
    std::coroutine_handle<> child;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        Handle childHandle;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            promise_type& p;
            RoutineWait w;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) { p.wait = std::move(w); }
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(RoutineWait w) { return {*this, std::move(w)}; }

        // Waiting for another routine: it starts at once and the caller resumes when it ends.
        struct ChildAwaiter {
            promise_type& p;
            Routine& child;
            bool await_ready() {
                if (!child.handle_) return true;
                child.handle_.resume();
                return child.handle_.done();
            }
            void await_suspend(std::coroutine_handle<>) {
                p.wait = RoutineWait{};
                p.wait.kind = RoutineWait::Kind::Child;
                p.childHandle = child.handle_;
            }
            void await_resume() noexcept { p.childHandle = {}; }
        };
        ChildAwaiter await_transform(Routine&& child) { return {*this, child}; }
        ChildAwaiter await_transform(Routine& child) { return {*this, child}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            release();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { release(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Runs until the first wait (used when the routine starts).
    void begin() {
        if (handle_ && !handle_.done()) handle_.resume();
    }
    // Resumes if what the routine waits for has come; returns true once it has ended.
    bool advance();

private:
    explicit Routine(Handle h) : handle_(h) {}
    void release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    static bool advanceHandle(Handle h);
    Handle handle_;
};

// What a routine can wait for.
RoutineWait seconds(float s);      // game seconds (scaled by the time scale)
RoutineWait realSeconds(float s);  // real seconds
RoutineWait nextFrame();
RoutineWait frames(int n);
RoutineWait until(std::function<bool()> condition);

// A running routine and the component that owns it.
struct RoutineState {
    const Component* owner = nullptr;
    std::shared_ptr<ObjectHandle> alive;  // the owner's handle: cleared when it is destroyed
    Routine routine;
    bool stopped = false;
};

}  // namespace aero
