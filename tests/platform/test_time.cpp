// The engine clock: scaled and unscaled frame time, the cap on long frames, and
// how many fixed steps each frame holds.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

// Drives the engine frame by frame with chosen frame times, then compares the static fields of
// Time and the counts kept by probe components with totals worked out by hand. A frame's time is
// cut to the maximum, multiplied by timeScale, and paid out in fixed steps of fixedDeltaTime.
// Because the clock is static state, a test sets the scale or step before the frames it is meant
// for, and a loop over several scales calls resetStatics() first in each round. Two tables of
// cases cover totals; the single tests cover order, values read inside a frame, and resets.
class TimeTest : public EngineFixture {};

struct StepCase {
    const char* name;
    float dt;
    float timeScale;
    int frames;
    // The total over the whole run, not per frame: 60 frames of 1/60 s make 1 s, which holds 50
    // steps of 0.02 s.
    int fixedSteps;
};

class FixedStepsPerFrame : public EngineFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepsPerFrame, MatchTheScaledTime) {
    const StepCase& p = GetParam();
    Time::timeScale = p.timeScale;
    auto* c = make("O")->AddComponent<Counter>();
    auto* sys = static_cast<RecordingSystem*>(engine().addSystem(std::make_unique<RecordingSystem>()));
    runFrames(p.frames, p.dt);
    EXPECT_EQ(c->fixedUpdates, p.fixedSteps);
    EXPECT_EQ(sys->fixedSteps, p.fixedSteps);
    EXPECT_EQ(c->updates, p.frames);
}

// The last row fixes the order of cap and scale: 1 s is cut to 1/3 s and then doubled, so 3 frames
// give 2 s and 100 steps. Scaling first and capping after would give only 50. The 6000-frame row
// shows that rounding does not add or lose a step over 100 s.
INSTANTIATE_TEST_SUITE_P(EngineTime, FixedStepsPerFrame,
                         ::testing::Values(StepCase{"frame_equal_to_step", 0.02f, 1.0f, 100, 100},
                                           StepCase{"double_speed", 0.02f, 2.0f, 100, 200},
                                           StepCase{"half_speed", 0.02f, 0.5f, 100, 50},
                                           StepCase{"paused", 0.02f, 0.0f, 100, 0},
                                           StepCase{"sixty_hertz", 1.0f / 60.0f, 1.0f, 60, 50},
                                           StepCase{"sixty_hertz_long_run", 1.0f / 60.0f, 1.0f, 6000, 5000},
                                           StepCase{"capped_frame", 1.0f, 1.0f, 3, 50},  // 1/3 s each
                                           StepCase{"capped_before_scale", 1.0f, 2.0f, 3, 100}),
                         ByName());

// A scene started after a loading screen restarts the clock: frame by frame it then holds the
// fixed steps that a scene started first holds, whatever the loading frames left over.
TEST_F(TimeTest, ARestartedClockStepsAsAFreshOne) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        resetStatics();
        auto* fresh = make("Fresh")->AddComponent<Counter>();
        std::vector<int> first;
        for (int f = 0; f < 12; ++f) {
            stepFrame(dt);
            first.push_back(fresh->fixedUpdates);
        }
        resetStatics();
        stepFrame(dt);  // loading frames, leaving part of a fixed step over
        stepFrame(dt);
        stepFrame(0.013f);
        engine().restartClock();
        EXPECT_EQ(Time::frameCount, 0);
        EXPECT_EQ(Time::time, 0.0);
        auto* restarted = make("Restarted")->AddComponent<Counter>();
        for (int f = 0; f < 12; ++f) {
            stepFrame(dt);
            ASSERT_EQ(restarted->fixedUpdates, first[static_cast<std::size_t>(f)]) << "frame " << f + 1 << " at " << dt;
        }
    }
}

// Checks after each frame, where the table above checks only the total: a frame with no step
// followed by one with two would still add up there, but fails here.
TEST_F(TimeTest, FrameEqualToTheStepRunsExactlyOneStepEveryFrame) {
    for (float scale : {1.0f, 2.0f}) {
        resetStatics();
        Time::timeScale = scale;
        auto* c = make("O")->AddComponent<Counter>();
        for (int f = 1; f <= 500; ++f) {
            stepFrame(0.02f);
            // The cast is exact only for whole scales, so a scale such as 1.5 cannot be added to
            // this loop as it stands.
            ASSERT_EQ(c->fixedUpdates, f * static_cast<int>(scale)) << "frame " << f << " scale " << scale;
        }
    }
}

struct ClockCase {
    float dt;
    float timeScale;
    float deltaTime;
    float unscaledDeltaTime;
};

// googletest finds this by its name and the argument type and uses it to describe a failing case,
// since ClockCase has no name of its own.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.dt << " s per frame, time scale " << c.timeScale; }

class FrameClock : public EngineFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FrameClock, ScaledCappedAndUnscaledTimes) {
    const ClockCase& p = GetParam();
    Time::timeScale = p.timeScale;
    runFrames(4, p.dt);
    EXPECT_FLOAT_EQ(Time::deltaTime, p.deltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, p.unscaledDeltaTime);
    // Total time is the sum of the capped and scaled frames, while unscaled time takes the raw
    // ones: with 1 s frames at scale 0.5, 4 frames give 4/6 s against 4 s.
    EXPECT_NEAR(Time::time, 4.0 * p.deltaTime, 1e-5);
    EXPECT_NEAR(Time::unscaledTime, 4.0 * p.unscaledDeltaTime, 1e-5);
    EXPECT_EQ(Time::frameCount, 4);
}

INSTANTIATE_TEST_SUITE_P(EngineTime, FrameClock,
                         ::testing::Values(ClockCase{0.02f, 1.0f, 0.02f, 0.02f},
                                           ClockCase{0.02f, 2.0f, 0.04f, 0.02f},
                                           ClockCase{0.02f, 0.0f, 0.0f, 0.02f},
                                           ClockCase{0.25f, 0.5f, 0.125f, 0.25f},
                                           ClockCase{1.0f, 1.0f, 1.0f / 3.0f, 1.0f},          // long frame capped
                                           ClockCase{1.0f, 0.5f, 1.0f / 6.0f, 1.0f},          // capped, then scaled
                                           ClockCase{1.0f / 3.0f, 3.0f, 1.0f, 1.0f / 3.0f}));  // at the cap

// What components read from the clock at each point of the frame.
class ClockReader : public Component {
    AERO_COMPONENT(ClockReader)
public:
    std::vector<float> fixedDeltas, updateDeltas, lateDeltas;
    std::vector<bool> fixedFlags;
    void fixedUpdate() override {
        // Stored at the moment of the call, because the value is different again by the time
        // update() runs in the same frame.
        fixedDeltas.push_back(Time::deltaTime);
        fixedFlags.push_back(Time::inFixedStep);
    }
    void update() override { updateDeltas.push_back(Time::deltaTime); }
    void lateUpdate() override { lateDeltas.push_back(Time::deltaTime); }
};

TEST_F(TimeTest, DeltaTimeReadsTheFixedStepInsideFixedUpdateOnly) {
    Time::timeScale = 2.0f;
    auto* r = make("O")->AddComponent<ClockReader>();
    auto* sys = static_cast<RecordingSystem*>(engine().addSystem(std::make_unique<RecordingSystem>()));
    runFrames(3, 1.0f / 60.0f);
    // Without this the loops below would pass on empty lists. Each frame lasts 2/60 s, more than
    // one step of 0.02 s.
    ASSERT_FALSE(r->fixedDeltas.empty());
    for (float d : r->fixedDeltas) EXPECT_EQ(d, Time::fixedDeltaTime);
    for (bool f : r->fixedFlags) EXPECT_TRUE(f);
    EXPECT_EQ(sys->lastDt, Time::fixedDeltaTime);
    for (float d : r->updateDeltas) EXPECT_FLOAT_EQ(d, 2.0f / 60.0f);
    for (float d : r->lateDeltas) EXPECT_FLOAT_EQ(d, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 2.0f / 60.0f);
    EXPECT_FALSE(Time::inFixedStep);
}

TEST_F(TimeTest, EachFixedStepRunsEveryFixedUpdateThenThePhysicsStep) {
    Time::timeScale = 2.0f;
    engine().addSystem(std::make_unique<RecordingSystem>());
    rec(make("A"), "a");
    rec(make("B"), "b");
    stepFrame();
    // Keeps the entries of both fixedUpdate and fixedStep and drops the rest of the frame's log.
    std::vector<std::string> fixed;
    for (auto& e : log())
        if (e.find("fixed") != std::string::npos) fixed.push_back(e);
    EXPECT_EQ(fixed, (std::vector<std::string>{"a:fixedUpdate", "b:fixedUpdate", "system:fixedStep",
                                                "a:fixedUpdate", "b:fixedUpdate", "system:fixedStep"}));
}

TEST_F(TimeTest, ASmallerFixedStepRunsMoreStepsOfThatLength) {
    Time::fixedDeltaTime = 0.01f;
    auto* r = make("O")->AddComponent<ClockReader>();
    runFrames(10, 0.02f);
    EXPECT_EQ(r->fixedDeltas.size(), 20u);
    EXPECT_EQ(r->fixedDeltas.front(), 0.01f);
}

TEST_F(TimeTest, TimeScaleChangedMidRunTakesEffectOnTheNextFrame) {
    auto* c = make("O")->AddComponent<Counter>();
    runFrames(10, 0.02f);
    Time::timeScale = 0.0f;
    runFrames(10, 0.02f);
    // The ten paused frames add no steps, and they are not caught up later: after ten more running
    // frames the count is 20, not 30.
    EXPECT_EQ(c->fixedUpdates, 10);
    EXPECT_NEAR(Time::time, 0.2, 1e-5);
    EXPECT_NEAR(Time::unscaledTime, 0.4, 1e-5);
    Time::timeScale = 1.0f;
    runFrames(10, 0.02f);
    EXPECT_EQ(c->fixedUpdates, 20);
}

TEST_F(TimeTest, NegativeFrameTimeCountsAsZero) {
    auto* c = make("O")->AddComponent<Counter>();
    stepFrame(-1.0f);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_EQ(Time::time, 0.0);
    EXPECT_EQ(c->fixedUpdates, 0);
    // The frame itself still runs, so update() is called once although no time passes.
    EXPECT_EQ(c->updates, 1);
}

TEST_F(TimeTest, ResetStaticsRestoresTheClock) {
    Time::timeScale = 3.0f;
    Time::fixedDeltaTime = 0.05f;
    Time::maximumDeltaTime = 1.0f;
    runFrames(5, 0.1f);
    resetStatics();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime, 1.0f / 3.0f);
    EXPECT_EQ(Time::time, 0.0);
    EXPECT_EQ(Time::unscaledTime, 0.0);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Time::deltaTime, 0.0f);
}

}  // namespace
}  // namespace aero::test
