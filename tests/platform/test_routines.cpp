// Routines: what they wait for, when they resume, and what ends them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Routines : public EngineFixture {
protected:
    // The name serves both as the object's name and as the label its hooks are logged under. With
    // the default, the component's own hooks go under "Owner" and stay out of hooksOf("r"), where
    // the tests look for the routine's records.
    Recorder* owner(const std::string& name = "Owner") { return rec(make(name), name); }
};

// The frame number is read when at() is called, so a record shows the frame the routine was really
// on. Before the first stepFrame() this is 0, which gives "begin@0".
std::string at(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount); }

// Records its start, waits once, records the frame it resumed on.
Routine waitOnce(std::string label, std::function<RoutineWait()> wait) {
    // This runs inside startRoutine(), before that call returns.
    record(label, at("begin"));
    // The wait is built only when the body gets here, so its time counts from this point. Both
    // parameters are taken by value because the coroutine keeps its own copies across the
    // suspension; references to the caller's temporaries would dangle by the time it resumes.
    co_await wait();
    record(label, at("resumed"));
}

// Records every frame it resumes on, until stopped.
Routine everyFrame(std::string label) {
    // The loop has no exit, so a missing "tick" can only mean that the engine stopped resuming the
    // routine, not that the body ran out.
    for (;;) {
        record(label, at("tick"));
        co_await nextFrame();
    }
}

TEST_F(Routines, RunAtOnceUpToTheirFirstWait) {
    Recorder* o = owner();
    o->startRoutine(waitOnce("r", [] { return nextFrame(); }));
    EXPECT_THAT(hooksOf("r"), ElementsAre("begin@0"));
    // One routine is still held, since it is parked at its wait.
    EXPECT_EQ(engine().routineCount(), 1u);
}

TEST_F(Routines, ARoutineWithoutAWaitFinishesAtOnce) {
    // The label is a parameter and not a capture: a coroutine copies its parameters into its own
    // state, while captures stay in the lambda object.
    auto noWait = [](std::string label) -> Routine {
        record(label, "ran");
        // Without a co_await in the body, this co_return is what makes the lambda a coroutine.
        co_return;
    };
    owner()->startRoutine(noWait("r"));
    EXPECT_THAT(hooksOf("r"), ElementsAre("ran"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ResumeAfterUpdateAndBeforeLateUpdate) {
    Recorder* o = owner("o");
    o->startRoutine(waitOnce("o", [] { return nextFrame(); }));
    // Drops what was logged up to here, including "begin@0", so that the comparison below holds
    // the hooks of one frame only.
    clearLog();
    stepFrame();
    // The routine and the component share the label "o", and log() keeps the order across both.
    // That is how the resume is pinned between update and lateUpdate.
    EXPECT_THAT(log(), ElementsAre("o:start", "o:fixedUpdate", "o:update", "o:resumed@1", "o:lateUpdate"));
}

// One kind of wait and the frame it must end on. dt is the length handed to stepFrame() for each
// frame, before timeScale is applied, and resumeFrame counts from the start on frame 0, so it is
// at least 1.
struct WaitCase {
    const char* name;
    float dt;
    float timeScale;
    std::function<RoutineWait()> wait;
    int resumeFrame;
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

// Checks both sides of the deadline: no resume on the frames before resumeFrame, then exactly one
// on it. For resumeFrame 3 the loop steps frames 1 and 2, and the call after it steps frame 3.
TEST_P(RoutineWaits, ResumeOnTheExpectedFrame) {
    const WaitCase& p = GetParam();
    // Set before the routine starts, so that the whole wait passes at this speed.
    Time::timeScale = p.timeScale;
    owner()->startRoutine(waitOnce("r", p.wait));
    for (int f = 1; f < p.resumeFrame; ++f) {
        stepFrame(p.dt);
        // ASSERT leaves the test on the first early resume, so the message gives the frame and
        // game time where it happened.
        ASSERT_EQ(count("r", "resumed@" + std::to_string(f)), 0)
            << "resumed early, on frame " << f << " at game time " << Time::time;
    }
    stepFrame(p.dt);
    EXPECT_THAT(hooksOf("r"), ElementsAre("begin@0", "resumed@" + std::to_string(p.resumeFrame)));
    EXPECT_EQ(engine().routineCount(), 0u);
}

// Game-time waits advance by dt times timeScale. At 0.02 and double speed a frame is worth 0.04,
// so 0.1 is passed on frame 3 (0.08, then 0.12); at half speed it takes ten frames of 0.01. A wait
// of 0.05 falls between 0.04 and 0.06 and ends on frame 3. Steps of 0.02 or 1/60 have no exact
// float value, yet the rounding must not cost an extra frame: 0.1 ends on 5 and 2.0 on 100.
// realSeconds takes dt unscaled, so it also ends while timeScale is 0.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineWaits,
    ::testing::Values(
        WaitCase{"seconds_exact_frames", 0.125f, 1.0f, [] { return seconds(0.5f); }, 4},
        WaitCase{"seconds_between_frames", 0.02f, 1.0f, [] { return seconds(0.05f); }, 3},
        WaitCase{"seconds_on_an_inexact_frame", 0.02f, 1.0f, [] { return seconds(0.1f); }, 5},
        WaitCase{"seconds_over_a_long_run", 0.02f, 1.0f, [] { return seconds(2.0f); }, 100},
        WaitCase{"seconds_sixty_hertz", 1.0f / 60.0f, 1.0f, [] { return seconds(0.5f); }, 30},
        WaitCase{"seconds_follow_double_speed", 0.02f, 2.0f, [] { return seconds(0.1f); }, 3},
        WaitCase{"seconds_follow_half_speed", 0.02f, 0.5f, [] { return seconds(0.1f); }, 10},
        WaitCase{"seconds_zero_waits_a_frame", 0.02f, 1.0f, [] { return seconds(0.0f); }, 1},
        WaitCase{"real_seconds", 0.02f, 1.0f, [] { return realSeconds(0.1f); }, 5},
        WaitCase{"real_seconds_ignore_pause", 0.02f, 0.0f, [] { return realSeconds(0.1f); }, 5},
        WaitCase{"real_seconds_ignore_double_speed", 0.02f, 2.0f, [] { return realSeconds(0.1f); }, 5},
        WaitCase{"real_seconds_ignore_the_frame_cap", 1.0f, 1.0f, [] { return realSeconds(2.0f); }, 2},
        WaitCase{"next_frame", 0.02f, 1.0f, [] { return nextFrame(); }, 1},
        WaitCase{"next_frame_while_paused", 0.02f, 0.0f, [] { return nextFrame(); }, 1},
        WaitCase{"frames", 0.02f, 1.0f, [] { return frames(3); }, 3},
        WaitCase{"until", 0.02f, 1.0f, [] { return until([] { return Time::frameCount >= 4; }); }, 4}),
    ByName());

TEST_F(Routines, SecondsDuringAPauseNeverResume) {
    // Game time stands still at scale 0, so even a wait shorter than one frame cannot run out.
    Time::timeScale = 0.0f;
    owner()->startRoutine(waitOnce("r", [] { return seconds(0.01f); }));
    runFrames(50);
    EXPECT_EQ(count("r", "resumed@50"), 0);
    // The routine is still held after 50 frames: the pause keeps it waiting and does not end it.
    EXPECT_EQ(engine().routineCount(), 1u);
}

// Each wait is measured from the frame the previous one ended on. The 0.1 seconds end on frame 5,
// the two frames then lead to 7 and not to 2, and the condition holds on frame 12.
TEST_F(Routines, WaitsCountFromWhenTheyAreReached) {
    auto twoWaits = [](std::string label) -> Routine {
        co_await seconds(0.1f);
        record(label, at("first"));
        co_await frames(2);
        record(label, at("second"));
        // The condition is true on one frame only, so it has to be tested on every frame; skipping
        // frame 12 would leave the routine waiting for good.
        co_await until([] { return Time::frameCount == 12; });
        record(label, at("third"));
    };
    owner()->startRoutine(twoWaits("r"));
    runFrames(15);
    EXPECT_THAT(hooksOf("r"), ElementsAre("first@5", "second@7", "third@12"));
}

// Awaited by parent() below, and never handed to startRoutine() itself. It logs under the caller's
// label, so one list shows how the steps of both interleave.
Routine child(std::string label, int waitFrames) {
    record(label, at("child begin"));
    co_await frames(waitFrames);
    record(label, at("child end"));
}

Routine parent(std::string label) {
    record(label, at("parent begin"));
    // The child runs up to its own wait right here, and this line is passed on the frame the child
    // ends.
    co_await child(label, 2);
    record(label, at("parent after child"));
    co_await nextFrame();
    record(label, at("parent end"));
}

Routine grandparent(std::string label) {
    // Adds no wait of its own, so any frame lost in handing control back up the chain would show
    // in "grandparent end".
    co_await parent(label);
    record(label, at("grandparent end"));
}

TEST_F(Routines, AnAwaitedChildRunsAtOnceAndTheCallerResumesWhenItEnds) {
    owner()->startRoutine(parent("r"));
    // Checked before any frame is stepped: both beginnings were logged inside startRoutine().
    EXPECT_THAT(hooksOf("r"), ElementsAre("parent begin@0", "child begin@0"));
    runFrames(5);
    // The child's two frames end on 2 and the parent goes on within that same frame. Its
    // nextFrame() then counts from 2, so it ends on 3.
    EXPECT_THAT(hooksOf("r"), ElementsAre("parent begin@0", "child begin@0", "child end@2", "parent after child@2",
                                          "parent end@3"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ChildrenNestTwoDeep) {
    owner()->startRoutine(grandparent("r"));
    runFrames(5);
    // The parent ends on frame 3 and the grandparent continues on 3 as well, so going up a level
    // costs no frame.
    EXPECT_THAT(hooksOf("r"), ElementsAre("parent begin@0", "child begin@0", "child end@2", "parent after child@2",
                                          "parent end@3", "grandparent end@3"));
}

TEST_F(Routines, AChildWithoutAWaitDoesNotHoldTheCaller) {
    auto instant = [](std::string label) -> Routine {
        record(label, "instant");
        co_return;
    };
    // The child lambda is captured by copy and lives in the caller object, not in the coroutine.
    // The caller object therefore has to outlive the routine, which is why it is a named local and
    // not a temporary passed to startRoutine().
    auto caller = [instant](std::string label) -> Routine {
        co_await instant(label);
        record(label, at("after"));
        co_await nextFrame();
        record(label, at("end"));
    };
    owner()->startRoutine(caller("r"));
    runFrames(2);
    // The child is already over when it is awaited, so the caller goes straight on in frame 0. Its
    // own wait is the first that costs a frame.
    EXPECT_THAT(hooksOf("r"), ElementsAre("instant", "after@0", "end@1"));
}

// Everything that ends a routine, applied between its ticks.
struct EndCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get all they need
    // as arguments. The component c sits on self, and self is a child of parent.
    void (*end)(GameObject& parent, GameObject& self, Component& c);
    bool immediate;  // no further tick even in the frame it happened
};

// The destroy() entries are carried out at the end of a frame, while the others take effect inside
// the call. That is the difference the immediate flag records.
const EndCase kEnds[] = {
    {"destroy_object", [](GameObject&, GameObject& o, Component&) { destroy(&o); }, false},
    {"destroy_parent", [](GameObject& p, GameObject&, Component&) { destroy(&p); }, false},
    {"destroy_component", [](GameObject&, GameObject&, Component& c) { destroy(&c); }, false},
    {"destroy_immediate", [](GameObject&, GameObject& o, Component&) { Engine::get().destroyImmediate(&o); },
     true},
    {"deactivate_object", [](GameObject&, GameObject& o, Component&) { o.SetActive(false); }, true},
    {"deactivate_parent", [](GameObject& p, GameObject&, Component&) { p.SetActive(false); }, true},
    {"stop_all", [](GameObject&, GameObject&, Component& c) { c.stopAllRoutines(); }, true},
};

class RoutineEnds : public Routines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnds, WithItsOwner) {
    GameObject* p = make("P");
    GameObject* o = make("O", p);
    Recorder* c = rec(o, "o");
    c->startRoutine(everyFrame("r"));
    runFrames(2);
    // Makes sure the routine was ticking up to now; otherwise the missing ticks below would prove
    // nothing.
    ASSERT_EQ(count("r", "tick@2"), 1);

    // Ended from the test, between two frames: a destroy only takes effect at
    // the end of the next frame, so that frame still ticks.
    GetParam().end(*p, *o, *c);
    runFrames(4);
    EXPECT_EQ(count("r", "tick@3"), GetParam().immediate ? 0 : 1);
    EXPECT_EQ(count("r", "tick@4"), 0);
    // Silence is not enough: the engine must also have let go of the routine.
    EXPECT_EQ(engine().routineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutineEnds, ::testing::ValuesIn(kEnds),
                         ByName());

TEST_F(Routines, ACallerWaitingOnAChildEndsWithItsOwnerChildAndAll) {
    // This child waits before it records, so its first tick is on frame 1 and not 0.
    auto longChild = [](std::string label) -> Routine {
        for (;;) {
            co_await nextFrame();
            record(label, at("child tick"));
        }
    };
    auto caller = [longChild](std::string label) -> Routine {
        co_await longChild(label);
        // Logged if ending the child were taken for the child finishing. The owner's end has to
        // drop the caller as well, without resuming it.
        record(label, "never");
    };
    GameObject* o = make("O");
    rec(o, "o")->startRoutine(caller("r"));
    runFrames(2);
    o->SetActive(false);
    runFrames(2);
    EXPECT_THAT(hooksOf("r"), ElementsAre("child tick@1", "child tick@2"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ReactivatingDoesNotResumeAStoppedRoutine) {
    GameObject* o = make("O");
    Recorder* c = rec(o, "o");
    c->startRoutine(everyFrame("r"));
    stepFrame();
    o->SetActive(false);
    // No frame runs between the two calls. The routine must therefore be ended by SetActive(false)
    // itself; a check at the next frame would find the object active again and let it go on.
    o->SetActive(true);
    runFrames(3);
    EXPECT_THAT(hooksOf("r"), ElementsAre("tick@0", "tick@1"));
}

TEST_F(Routines, StopAllRoutinesStopsOnlyThatComponentsRoutines) {
    Recorder* a = owner("A");
    Recorder* b = owner("B");
    a->startRoutine(everyFrame("a1"));
    a->startRoutine(everyFrame("a2"));
    b->startRoutine(everyFrame("b"));
    stepFrame();
    a->stopAllRoutines();
    runFrames(2);
    EXPECT_THAT(hooksOf("a1"), ElementsAre("tick@0", "tick@1"));
    EXPECT_THAT(hooksOf("a2"), ElementsAre("tick@0", "tick@1"));
    // The other component's routine keeps ticking through the frames after the stop, and it is the
    // one counted below.
    EXPECT_THAT(hooksOf("b"), ElementsAre("tick@0", "tick@1", "tick@2", "tick@3"));
    EXPECT_EQ(engine().routineCount(), 1u);
}

// A running routine cannot be torn down under its own feet: it finishes the
// step it is in, up to its next wait, and is never resumed again.
TEST_F(Routines, StopAllRoutinesFromInsideARoutineEndsItSafely) {
    Recorder* o = owner("o");
    auto selfStopping = [](std::string label, Component* self) -> Routine {
        record(label, at("begin"));
        co_await nextFrame();
        self->stopAllRoutines();
        record(label, at("stopped"));
        co_await nextFrame();
        record(label, at("never"));
    };
    // The order of these two starts matters. On frame 1 this routine resumes first and stops the
    // sibling before its turn, so the sibling has only its tick from frame 0.
    o->startRoutine(selfStopping("r", o));
    o->startRoutine(everyFrame("sibling"));
    runFrames(4);
    EXPECT_THAT(hooksOf("r"), ElementsAre("begin@0", "stopped@1"));
    EXPECT_THAT(hooksOf("sibling"), ElementsAre("tick@0"));  // runs after it in the frame
    EXPECT_EQ(engine().routineCount(), 0u);
    // The component itself carries on, and can start new routines.
    o->startRoutine(everyFrame("again"));
    runFrames(2);
    // Started after four frames, so the first tick is on frame 4, inside startRoutine(), followed
    // by one for each of the two frames.
    EXPECT_THAT(hooksOf("again"), ElementsAre("tick@4", "tick@5", "tick@6"));
}

TEST_F(Routines, StopAllRoutinesBeforeTheFirstWaitEndsTheRoutineToo) {
    Recorder* o = owner("o");
    auto stopsAtOnce = [](std::string label, Component* self) -> Routine {
        // The stop comes while startRoutine() is still running the body, before the routine has
        // ever waited. It has to count for this routine too, or the wait below would be resumed on
        // frame 1.
        self->stopAllRoutines();
        record(label, at("begin"));
        co_await nextFrame();
        record(label, at("never"));
    };
    o->startRoutine(stopsAtOnce("r", o));
    runFrames(3);
    EXPECT_THAT(hooksOf("r"), ElementsAre("begin@0"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, StopAllRoutinesFromAnAwaitedChildEndsTheCallerToo) {
    Recorder* o = owner("o");
    auto stoppingChild = [](std::string label, Component* self) -> Routine {
        co_await nextFrame();
        // The child makes the call, but the component started the caller. Both belong to one
        // chain: the child finishes its step up to the next wait, and neither is resumed.
        self->stopAllRoutines();
        record(label, at("child stopped"));
        co_await nextFrame();
        record(label, at("never in child"));
    };
    auto caller = [stoppingChild](std::string label, Component* self) -> Routine {
        co_await stoppingChild(label, self);
        record(label, at("never in caller"));
    };
    o->startRoutine(caller("r", o));
    runFrames(4);
    EXPECT_THAT(hooksOf("r"), ElementsAre("child stopped@1"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectBeforeItsFirstWaitEnds) {
    Recorder* o = owner("o");
    auto hides = [](std::string label, Component* self) -> Routine {
        // The object goes inactive inside startRoutine(), so the routine must not be kept when it
        // reaches the wait below. Its one record comes after that wait, hence the empty log.
        self->gameObject().SetActive(false);
        co_await nextFrame();
        record(label, at("never"));
    };
    o->startRoutine(hides("r", o));
    runFrames(3);
    EXPECT_THAT(hooksOf("r"), IsEmpty());
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectEndsWithIt) {
    Recorder* o = owner("o");
    auto selfDestruct = [](std::string label, Component* self) -> Routine {
        co_await nextFrame();
        // Takes effect at the end of the frame, so the rest of this step still runs and
        // "destroying@1" is logged.
        destroy(&self->gameObject());
        record(label, at("destroying"));
        co_await nextFrame();
        record(label, at("never"));
    };
    o->startRoutine(selfDestruct("r", o));
    runFrames(3);
    EXPECT_THAT(hooksOf("r"), ElementsAre("destroying@1"));
    EXPECT_EQ(count("o", "onDestroy"), 1);
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, RoutinesStartedByARoutineRunAtOnce) {
    Recorder* o = owner("o");
    auto spawner = [](std::string label, Component* self) -> Routine {
        co_await nextFrame();
        // Called while the engine is resuming routines. The new routine runs to its first wait at
        // once, on frame 1, and must not be resumed again in that same frame: its nextFrame() ends
        // on 2.
        self->startRoutine(waitOnce(label + "-inner", [] { return nextFrame(); }));
        record(label, at("spawned"));
    };
    o->startRoutine(spawner("r", o));
    runFrames(3);
    EXPECT_THAT(hooksOf("r"), ElementsAre("spawned@1"));
    EXPECT_THAT(hooksOf("r-inner"), ElementsAre("begin@1", "resumed@2"));
}

TEST_F(Routines, NoRoutineStartsOnAnInactiveObjectOrATemplate) {
    GameObject* off = make("Off");
    Recorder* c = rec(off, "off");
    off->SetActive(false);
    // The call is accepted but the body never runs. everyFrame() records before its first wait, so
    // even a partial start would leave a "tick@0".
    c->startRoutine(everyFrame("inactive"));
    GameObject* t = makeTemplate("T");
    Recorder* tc = rec(t, "t");
    tc->startRoutine(everyFrame("template"));
    runFrames(2);
    EXPECT_THAT(hooksOf("inactive"), IsEmpty());
    EXPECT_THAT(hooksOf("template"), IsEmpty());
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ADisabledComponentsRoutinesKeepRunning) {
    Recorder* o = owner("o");
    o->startRoutine(everyFrame("r"));
    // Disabling the component differs from deactivating its object: the routine goes on ticking.
    o->setEnabled(false);
    runFrames(2);
    EXPECT_THAT(hooksOf("r"), ElementsAre("tick@0", "tick@1", "tick@2"));
}

TEST_F(Routines, ResetEndsRunningRoutines) {
    owner("o")->startRoutine(everyFrame("r"));
    stepFrame();
    resetStatics();
    // Checked before another frame runs, so it is the reset that ends the routine and not a later
    // clean-up.
    EXPECT_EQ(engine().routineCount(), 0u);
    runFrames(2);
    EXPECT_THAT(hooksOf("r"), ElementsAre("tick@0", "tick@1"));
}

}  // namespace
}  // namespace aero::test
