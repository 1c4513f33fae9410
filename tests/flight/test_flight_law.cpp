// The flight law on its own, without a scene: one physics step or one frame of plain values at a
// time. Target speeds on the ground and in the air, the pitch targets with their dead zone and
// landing helper, the turn dead zone and its reversal cut, the heading against the pitch, the
// ground turn, boost, recovery, lift-off, the stall and the ceiling, the engine failure, the
// flying-area edge, and the same flight at every frame rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "flight/FlightLaw.h"
#include "platform/math/Math.h"

namespace aero::test {
namespace {

constexpr float kDt = 0.02f;                   // a frame of 50 a second, and the physics step
constexpr float kTargetFrames = kDt * 120.0f;  // the frame's share of the rules written per frame
const Vec3 kRight(1.0f, 0.0f, 0.0f);
const Vec3 kForward(0.0f, 0.0f, 1.0f);

// The settings the tables below are written for (those of the catalogue's first aircraft that
// the tables read).
FlightTuning tuning() {
    FlightTuning t;
    t.turnSpeedAirAngleMax = 1.2f;
    t.horizontalAngleAirPerSecond = 3.0f;
    t.turnSpeedGroundAngleMax = 0.5f;
    t.horizontalAngleGroundPerSecond = 1.0f;
    t.verticalSpeed = 60.0f;
    t.upAngleMax = t.downAngleMax = 35.0f;
    t.minAirSpeed = 12.0f;
    t.topAirSpeed = 60.0f;
    t.airAcceleration = 4.0f;
    t.minGroundSpeed = 2.0f;
    t.topGroundSpeed = 30.0f;
    t.groundAcceleration = 3.0f;
    t.groundDeceleration = 5.0f;
    return t;
}

class FlightLawFixture : public ::testing::Test {
protected:
    // Level flight, high, the stick faded in.
    void inAir() {
        s = FlightState{};
        s.speed = t.minAirSpeed;
        s.groundHeight = 1000.0f;
        s.controlAlter = 1.0f;
    }
    // Rolling on the runway, the stick faded in.
    void onRunway() {
        s = FlightState{};
        s.onGround = true;
        s.controlAlter = 1.0f;
    }
    FlightStepEvents step(float throttle) {
        FlightStepInput in;
        in.throttle = throttle;
        in.nose = math::angleAxis(s.verticalAngle, kRight) * kForward;
        return FlightLaw::step(s, in, t, kDt);
    }
    FlightFrameEvents frame(float pitch = 0.0f, float tilt = 0.0f, float dt = kDt) {
        FlightFrameInput in = input;
        in.pitchTarget = pitch;
        in.turnTilt = tilt;
        return FlightLaw::frame(s, in, t, dt);
    }

    FlightTuning t = tuning();
    FlightState s;
    // A wide flying area with a high ceiling, the aircraft in the middle of it.
    FlightFrameInput input = [] {
        FlightFrameInput in;
        in.position = Vec3(0.0f, 1000.0f, 0.0f);
        in.area = FlightArea{5000.0f, -10000.0f, 10000.0f, -10000.0f, 10000.0f};
        return in;
    }();
};

// --- One physics step.

struct GroundSpeedCase {
    float throttle, target;
};

class FlightLawGroundSpeed : public FlightLawFixture,
                             public ::testing::WithParamInterface<GroundSpeedCase> {};

// The ground target: 0 up to a throttle of 0.3, then minGroundSpeed + v (top - min), and
// topGroundSpeed from 0.8 on. The rolling aircraft stays on its wheels, level.
TEST_P(FlightLawGroundSpeed, TargetFollowsTheThrottleTable) {
    const GroundSpeedCase c = GetParam();
    onRunway();
    t.groundAcceleration = 1.0e6f;  // one step reaches the target
    const FlightStepEvents e = step(c.throttle);
    EXPECT_FLOAT_EQ(s.speed, c.target);
    EXPECT_TRUE(s.onGround);
    EXPECT_FALSE(e.liftOff);
    if (c.target > 0.0f) {
        ASSERT_TRUE(e.velocity);
        EXPECT_NEAR(glm::length(*e.velocity - kForward * c.target), 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(FlightLawGroundSpeeds, FlightLawGroundSpeed,
                         ::testing::Values(GroundSpeedCase{0.0f, 0.0f}, GroundSpeedCase{0.3f, 0.0f},
                                           GroundSpeedCase{0.31f, 2.0f + 0.31f * 28.0f},
                                           GroundSpeedCase{0.5f, 2.0f + 0.5f * 28.0f},
                                           GroundSpeedCase{0.8f, 30.0f}, GroundSpeedCase{1.0f, 30.0f}));

// Above topGroundSpeed a landing roll bleeds off by 1 % of the gap per step; below it the speed
// falls at groundDeceleration.
TEST_F(FlightLawFixture, GroundRollBleedsOffSlowlyWhenFast) {
    onRunway();
    s.speed = 40.0f;
    step(0.0f);
    EXPECT_FLOAT_EQ(s.speed, 40.0f - 40.0f * 0.01f);
    s.speed = 20.0f;
    step(0.0f);
    EXPECT_FLOAT_EQ(s.speed, 20.0f - kDt * t.groundDeceleration);
}

struct AirSpeedCase {
    float verticalAngle, throttle, multiplier;
    float target, extraY;
};

class FlightLawAirSpeed : public FlightLawFixture, public ::testing::WithParamInterface<AirSpeedCase> {};

// In the air a dive multiplies the target twice by k = 1 + angle / 200 and adds a downward
// velocity of angle / 90; a climb multiplies it once.
TEST_P(FlightLawAirSpeed, TargetAndExtraVelocityFollowThePitch) {
    const AirSpeedCase c = GetParam();
    inAir();
    t.airAcceleration = t.airDeceleration = 1.0e6f;
    s.verticalAngle = c.verticalAngle;
    s.speedMultiplier = c.multiplier;
    const FlightStepEvents e = step(c.throttle);
    EXPECT_NEAR(s.speed, c.target, 1e-3f);
    ASSERT_TRUE(e.velocity);
    const Vec3 extra = *e.velocity - math::angleAxis(c.verticalAngle, kRight) * kForward * s.speed;
    EXPECT_NEAR(extra.x, 0.0f, 1e-3f);
    EXPECT_NEAR(extra.y, c.extraY, 1e-3f);
    EXPECT_NEAR(extra.z, 0.0f, 1e-3f);
    EXPECT_FALSE(e.force);
}

INSTANTIATE_TEST_SUITE_P(
    FlightLawAirSpeeds, FlightLawAirSpeed,
    ::testing::Values(AirSpeedCase{45.0f, 1.0f, 1.0f, 60.0f * 1.225f * 1.225f, -0.5f},
                      AirSpeedCase{-45.0f, 1.0f, 1.0f, 60.0f * 0.775f, 0.0f},
                      AirSpeedCase{0.0f, 0.0f, 1.0f, 12.0f, 0.0f},
                      AirSpeedCase{0.0f, 1.0f, 1.0f, 60.0f, 0.0f},
                      AirSpeedCase{0.0f, 0.5f, 0.13f, 12.0f + 48.0f * 0.5f * 0.13f, 0.0f},
                      AirSpeedCase{20.0f, 0.0f, 1.0f, 12.0f * 1.1f * 1.1f, -20.0f / 90.0f}));

// The speed moves toward its target at airAcceleration and airDeceleration a second.
TEST_F(FlightLawFixture, AirSpeedMovesAtTheAccelerationAndTheDeceleration) {
    inAir();
    t.airDeceleration = 7.0f;
    step(1.0f);
    EXPECT_FLOAT_EQ(s.speed, t.minAirSpeed + kDt * t.airAcceleration);
    s.speed = t.topAirSpeed;
    step(0.0f);
    EXPECT_FLOAT_EQ(s.speed, t.topAirSpeed - kDt * t.airDeceleration);
}

// A boost multiplies the velocity by boostPower and pulls the speed toward topAirSpeed by 6 h of
// the gap; on the ground the boost is off.
TEST_F(FlightLawFixture, BoostMultipliesTheVelocity) {
    inAir();
    s.speed = 30.0f;
    s.boosterOn = true;
    FlightStepEvents e = step(0.5f);
    const float before = 30.0f + kDt * t.airAcceleration;  // the target 36 is above
    EXPECT_FLOAT_EQ(s.speed, before + 6.0f * kDt * (t.topAirSpeed - before));
    ASSERT_TRUE(e.velocity);
    EXPECT_NEAR(glm::length(*e.velocity), before * t.boostPower, 1e-3f);
    EXPECT_TRUE(e.boosted);

    onRunway();
    s.speed = 20.0f;
    s.boosterOn = true;
    e = step(1.0f);
    EXPECT_FALSE(s.boosterOn);
    EXPECT_FALSE(e.boosted);
    ASSERT_TRUE(e.velocity);
    EXPECT_NEAR(glm::length(*e.velocity), s.speed, 1e-4f);
}

// While recovering from a contact the physics acts alone: no speed control, nothing written.
TEST_F(FlightLawFixture, RecoveringLeavesTheBodyAlone) {
    inAir();
    s.recoverTime = 0.3f;
    FlightStepEvents e = step(1.0f);
    EXPECT_EQ(s.speed, t.minAirSpeed);
    EXPECT_FALSE(e.velocity || e.angularVelocity || e.force || e.stallWarning);
    s.recoverTime = 0.0f;
    e = step(1.0f);
    EXPECT_GT(s.speed, t.minAirSpeed);
    EXPECT_TRUE(e.velocity);
}

// The wheels leave for good once the grace time has run out after a complete take-off roll; the
// roll counts only at kTakeOffSpeed or faster, and a raised nose then adds 1 upward.
TEST_F(FlightLawFixture, LiftOffAfterTheTakeOffRollAndTheGraceTime) {
    onRunway();
    t.groundAccelTakeOff = 3.0f * kDt;
    s.speed = FlightLaw::kTakeOffSpeed;
    s.verticalAngle = -5.0f;
    FlightStepEvents e = step(1.0f);
    EXPECT_FLOAT_EQ(s.groundTakeOff, kDt);
    ASSERT_TRUE(e.velocity);
    EXPECT_NEAR(e.velocity->y, (math::angleAxis(-5.0f, kRight) * kForward).y * s.speed, 1e-4f);
    step(1.0f);
    e = step(1.0f);
    EXPECT_FLOAT_EQ(s.groundTakeOff, 3.0f * kDt);
    EXPECT_TRUE(s.onGround);
    ASSERT_TRUE(e.velocity);
    EXPECT_NEAR(e.velocity->y, 1.0f + (math::angleAxis(-5.0f, kRight) * kForward).y * s.speed, 1e-4f);

    s.groundTimer = 1.5f * kDt;  // a wheel contact re-armed the grace time
    e = step(1.0f);
    EXPECT_FALSE(e.liftOff);
    EXPECT_FLOAT_EQ(s.groundTimer, 0.5f * kDt);
    step(1.0f);  // runs it out
    e = step(1.0f);
    EXPECT_TRUE(e.liftOff);
    EXPECT_FALSE(s.onGround);

    onRunway();
    s.groundTimer = 1.0f;  // the wheels on the runway
    s.speed = FlightLaw::kTakeOffSpeed - 1.0f;
    s.groundTakeOff = 1.0f;
    step(1.0f);
    EXPECT_EQ(s.groundTakeOff, 0.0f);
    EXPECT_TRUE(s.onGround);
}

// A rolling aircraft with its nose level stays on the ground whatever its nose says.
TEST_F(FlightLawFixture, ALevelRollHasNoVerticalVelocity) {
    onRunway();
    s.speed = 20.0f;
    FlightStepInput in;
    in.throttle = 1.0f;
    in.nose = glm::normalize(Vec3(0.0f, 0.2f, 1.0f));
    const FlightStepEvents e = FlightLaw::step(s, in, t, kDt);
    ASSERT_TRUE(e.velocity);
    EXPECT_EQ(e.velocity->y, 0.0f);
    EXPECT_GT(e.velocity->z, 19.0f);
}

// With the engine failed the aircraft sinks at 20 or faster and keeps the battle music on; a stall
// shakes the camera, takes a tenth of the speed and sinks by 10 more.
TEST_F(FlightLawFixture, EngineFailureAndStallSink) {
    inAir();
    s.speed = 40.0f;
    FlightStepInput in;
    in.throttle = 1.0f;
    in.engineFailed = true;
    FlightStepEvents e = FlightLaw::step(s, in, t, kDt);
    EXPECT_TRUE(e.battle);
    ASSERT_TRUE(e.velocity);
    EXPECT_EQ(e.velocity->y, -20.0f);
    EXPECT_EQ(e.stallWarning, false);
    EXPECT_FALSE(e.shake);

    s.stallTimer = 1.0f;
    in.engineFailed = false;
    const float speed = s.speed;
    e = FlightLaw::step(s, in, t, kDt);
    EXPECT_FALSE(e.battle);
    EXPECT_FLOAT_EQ(s.speed, (speed + kDt * t.airAcceleration) * 0.9f);
    ASSERT_TRUE(e.velocity);
    EXPECT_EQ(e.velocity->y, -10.0f);
    EXPECT_EQ(e.stallWarning, true);
    ASSERT_TRUE(e.shake);
    EXPECT_EQ(e.shake->magnitude, 1.0f);
    EXPECT_EQ(e.shake->duration, 0.1f);
}

// Below a speed of 1 nothing is written along the nose: on the ground the body keeps its vertical
// velocity and stops turning, in the air the extra velocity is a force. The angular velocity of a
// moving aircraft decays by 5 h.
TEST_F(FlightLawFixture, SlowAircraftAndTheAngularVelocity) {
    onRunway();
    FlightStepInput in;
    in.bodyVelocity = Vec3(0.3f, -2.0f, 0.4f);
    in.bodyAngularVelocity = Vec3(1.0f, 2.0f, 3.0f);
    FlightStepEvents e = FlightLaw::step(s, in, t, kDt);
    EXPECT_EQ(e.velocity, Vec3(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(e.angularVelocity, Vec3(0.0f));
    EXPECT_FALSE(e.force);
    EXPECT_FALSE(e.stallWarning);

    inAir();
    t.minAirSpeed = 0.0f;
    s.speed = 0.0f;
    s.verticalAngle = 9.0f;  // E = (0, -0.1, 0), below 1 with the speed
    in.bodyVelocity = Vec3(0.0f);
    e = FlightLaw::step(s, in, t, kDt);
    EXPECT_FALSE(e.velocity || e.angularVelocity);
    ASSERT_TRUE(e.force);
    EXPECT_NEAR(e.force->y, -0.1f, 1e-6f);

    t = tuning();
    inAir();
    FlightStepInput turning;
    turning.bodyAngularVelocity = Vec3(1.0f, 2.0f, 3.0f);
    e = FlightLaw::step(s, turning, t, kDt);
    EXPECT_FALSE(e.force);
    EXPECT_EQ(e.angularVelocity, Vec3(1.0f, 2.0f, 3.0f) * (1.0f - 5.0f * kDt));
}

// --- One frame.

struct PitchCase {
    float height, input, after;  // verticalAngle one frame later, from level
};

class FlightLawPitch : public FlightLawFixture, public ::testing::WithParamInterface<PitchCase> {};

// The pitch moves toward input x the largest angle at the pitch rate; within 0.025 of centre
// nothing moves; below 50 units the landing helper takes 0.4 of the angle at 0.3 of the rate.
TEST_P(FlightLawPitch, MovesTowardTheInputOutsideTheDeadZone) {
    const PitchCase c = GetParam();
    inAir();
    s.groundHeight = c.height;
    s.inputY = c.input;
    frame(c.input);
    EXPECT_NEAR(s.verticalAngle, c.after, 1e-5f);
    EXPECT_FLOAT_EQ(s.inputY, c.input);
}

// downAngleMax = upAngleMax = 35, verticalSpeed = 60: 1.2 degrees a frame, 0.36 near the ground.
INSTANTIATE_TEST_SUITE_P(FlightLawPitches, FlightLawPitch,
                         ::testing::Values(PitchCase{1000.0f, 0.025f, 0.0f},
                                           PitchCase{1000.0f, -0.025f, 0.0f},
                                           PitchCase{1000.0f, 0.026f, 0.026f * 35.0f},
                                           PitchCase{1000.0f, -0.026f, -0.026f * 35.0f},
                                           PitchCase{1000.0f, 0.5f, 1.2f}, PitchCase{1000.0f, -0.5f, -1.2f},
                                           PitchCase{30.0f, 0.5f, 0.36f}, PitchCase{30.0f, -0.5f, -0.36f}));

// The pitch input is smoothed toward the target and faded in by controlAlter, which reaches 1 in a
// second; without the pilot in control it is 0 and the fade-in holds.
TEST_F(FlightLawFixture, PitchInputIsSmoothedAndFadedIn) {
    inAir();
    s.controlAlter = 0.0f;
    frame(0.5f);
    EXPECT_EQ(s.inputY, 0.0f);  // faded in from nothing
    EXPECT_FLOAT_EQ(s.controlAlter, kDt);
    s.controlAlter = 1.0f;
    frame(0.5f);
    EXPECT_FLOAT_EQ(s.inputY, 0.5f);  // a gap of 0.5 or more closes at once
    s.inputY = 0.0f;
    frame(0.2f);
    EXPECT_FLOAT_EQ(s.inputY, 0.2f * (1.0f - std::pow(1.0f - 0.4f, kTargetFrames)));

    input.pilotInControl = false;
    s.controlAlter = 0.5f;
    frame(0.5f);
    EXPECT_EQ(s.inputY, 0.0f);
    EXPECT_EQ(s.controlAlter, 0.5f);
}

// Pushing the stick while rolling zeroes the pitch and the smoothed input at once; pulling before
// the take-off run is complete keeps the nose level; after it the nose rises at 10 a second.
TEST_F(FlightLawFixture, StickOnTheGround) {
    onRunway();
    s.verticalAngle = -5.0f;
    s.inputY = 0.3f;
    frame(0.3f);
    EXPECT_EQ(s.inputY, 0.0f);
    EXPECT_EQ(s.verticalAngle, 0.0f);

    s.verticalAngle = -5.0f;
    s.inputY = -0.3f;
    frame(-0.3f);
    EXPECT_LT(s.inputY, 0.0f);
    EXPECT_EQ(s.verticalAngle, 0.0f);

    s.groundTakeOff = t.groundAccelTakeOff;
    s.speed = t.topGroundSpeed;
    frame(-0.3f);
    EXPECT_FLOAT_EQ(s.verticalAngle, -10.0f * kDt);
}

struct TurnCase {
    float rateBefore, tiltX, rateAfter;
};

class FlightLawTurn : public FlightLawFixture, public ::testing::WithParamInterface<TurnCase> {};

// One frame of turn input: inside the dead zone it counts as none, and an input against the turn
// cuts the turn rate to a tenth each target frame before it moves at horizontalAngleAirPerSecond.
TEST_P(FlightLawTurn, DeadZoneAndReversalCut) {
    const TurnCase c = GetParam();
    inAir();
    s.horizontalSpeed = c.rateBefore;
    frame(0.0f, c.tiltX);
    EXPECT_NEAR(s.horizontalSpeed, c.rateAfter, 1e-6f);
}

// turnSpeedAirAngleMax = 1.2, horizontalAngleAirPerSecond = 3: 0.06 a frame; the cut over the
// frame's 2.4 target frames leaves 0.1^2.4.
const float kCut = std::pow(0.1f, kTargetFrames);
INSTANTIATE_TEST_SUITE_P(FlightLawTurns, FlightLawTurn,
                         ::testing::Values(TurnCase{1.0f, -0.5f, kCut - 0.06f},
                                           TurnCase{-1.0f, 0.5f, -kCut + 0.06f},
                                           TurnCase{1.0f, -0.025f, 1.0f - 0.06f}, TurnCase{1.0f, 0.5f, 0.94f},
                                           TurnCase{0.0f, 0.025f, 0.0f}, TurnCase{0.0f, -0.025f, 0.0f},
                                           TurnCase{0.0f, 0.026f, 0.026f * 1.2f}));

struct HeadingCase {
    float verticalAngle, factor;
};

class FlightLawHeading : public FlightLawFixture, public ::testing::WithParamInterface<HeadingCase> {};

// The heading changes by the turn rate each target frame, times |angle - 90| / 90 within
// [0.01, 1]: a steep dive turns slowly, a climb no faster than level flight.
TEST_P(FlightLawHeading, TurnRateScaledByThePitch) {
    const HeadingCase c = GetParam();
    inAir();
    s.verticalAngle = c.verticalAngle;  // held there: the pitch does not level by itself
    s.horizontalSpeed = t.turnSpeedAirAngleMax;
    frame(0.0f, 1.0f);  // the full tilt holds the turn rate at its largest
    ASSERT_FLOAT_EQ(s.verticalAngle, c.verticalAngle);
    EXPECT_NEAR(s.rotationEuler.y, t.turnSpeedAirAngleMax * c.factor * kTargetFrames, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FlightLawHeadings, FlightLawHeading,
                         ::testing::Values(HeadingCase{90.0f, 0.01f}, HeadingCase{45.0f, 0.5f},
                                           HeadingCase{0.0f, 1.0f}, HeadingCase{-45.0f, 1.0f}));

// On the ground below half of topGroundSpeed the turn rate does not change at all; faster, it
// moves at speed x dt x horizontalAngleGroundPerSecond / topGroundSpeed, and from topGroundSpeed
// on the bank follows it.
TEST_F(FlightLawFixture, GroundTurnNeedsHalfTheTopSpeed) {
    onRunway();
    s.speed = 14.0f;
    for (int i = 0; i < 10; ++i) frame(0.0f, 0.5f);
    EXPECT_EQ(s.horizontalSpeed, 0.0f);
    EXPECT_EQ(s.rollAngle, 0.0f);

    s.speed = 20.0f;
    frame(0.0f, 0.5f);
    const float step = s.speed * kDt * t.horizontalAngleGroundPerSecond / t.topGroundSpeed;
    EXPECT_NEAR(s.horizontalSpeed, step, 1e-6f);
    EXPECT_EQ(s.rollAngle, 0.0f);  // the nose is level

    s.speed = t.topGroundSpeed;
    s.verticalAngle = -1.0f;
    s.groundTakeOff = t.groundAccelTakeOff;
    s.inputY = -0.1f;
    frame(-0.1f, 0.5f);
    EXPECT_FLOAT_EQ(s.rollAngle, s.horizontalSpeed * t.turnRollAngleGroundMax / t.turnSpeedGroundAngleMax);
}

// boosterOn follows boosterBoostTimer, counting down each frame; BoostStart alone lasts until the
// next frame.
TEST_F(FlightLawFixture, BoostLastsWhileItsTimerRuns) {
    inAir();
    s.boosterBoostTimer = 2.5f * kDt;
    frame();
    EXPECT_TRUE(s.boosterOn);
    EXPECT_FLOAT_EQ(s.boosterBoostTimer, 1.5f * kDt);
    frame();
    EXPECT_TRUE(s.boosterOn);
    frame();
    EXPECT_FALSE(s.boosterOn);
    EXPECT_EQ(s.boosterBoostTimer, 0.0f);
    s.boosterOn = true;
    frame();
    EXPECT_FALSE(s.boosterOn);
}

// While recovering the attitude is not levelled and the recovery runs down; after it the roll and
// pitch of the body level by a tenth each target frame.
TEST_F(FlightLawFixture, RecoveringSuspendsTheLevelling) {
    inAir();
    s.recoverTime = 1.5f * kDt;
    s.rotationEuler.z = 10.0f;
    s.rotationEuler.x = 350.0f;
    frame();
    EXPECT_EQ(s.rotationEuler.z, 10.0f);
    EXPECT_FLOAT_EQ(s.recoverTime, 0.5f * kDt);
    frame();
    frame();
    EXPECT_NEAR(s.rotationEuler.z, 10.0f * std::pow(0.9f, kTargetFrames), 1e-4f);
    EXPECT_NEAR(s.rotationEuler.x, 360.0f - 10.0f * std::pow(0.9f, kTargetFrames), 1e-4f);
}

// Reaching the ceiling starts a stall of 2 pi seconds, 50 below it the camera shakes. Stalling,
// the nose goes down at 90 a second and the aircraft rolls; pulling is ignored, pushing is not.
TEST_F(FlightLawFixture, CeilingStall) {
    inAir();
    input.position.y = input.area.maxHeight - 50.0f;
    FlightFrameEvents e = frame();
    ASSERT_TRUE(e.shake);
    EXPECT_EQ(e.shake->magnitude, 0.3f);
    EXPECT_EQ(e.shake->duration, 0.1f);
    EXPECT_LE(s.stallTimer, 0.0f);

    input.position.y = input.area.maxHeight;
    frame();
    EXPECT_EQ(s.stallTimer, FlightLaw::kStallDuration);

    input.position.y = 1000.0f;
    s.inputY = -1.0f;
    e = frame(-1.0f);
    EXPECT_FALSE(e.shake);
    EXPECT_FLOAT_EQ(s.verticalAngle, 90.0f * kDt);
    EXPECT_FLOAT_EQ(s.stallTimer, FlightLaw::kStallDuration - kDt);
    EXPECT_GT(s.rollAngle, 0.0f);

    s.verticalAngle = 0.0f;
    s.inputY = 1.0f;
    frame(1.0f);
    EXPECT_FLOAT_EQ(s.verticalAngle, t.verticalSpeed * kDt + 90.0f * kDt);  // the push, then the stall
}

struct EdgeCase {
    float x, z;
    bool out, near;
};

class FlightLawAreaEdge : public FlightLawFixture, public ::testing::WithParamInterface<EdgeCase> {};

// 500 units from an edge the aircraft is almost out, on or past it out.
TEST_P(FlightLawAreaEdge, NearAndOut) {
    const EdgeCase c = GetParam();
    inAir();
    input.position.x = c.x;
    input.position.z = c.z;
    const FlightFrameEvents e = frame();
    EXPECT_EQ(e.outOfArea, c.out);
    EXPECT_EQ(s.almostOutBound, c.near);
}

INSTANTIATE_TEST_SUITE_P(
    FlightLawAreaEdges, FlightLawAreaEdge,
    ::testing::Values(EdgeCase{0.0f, 0.0f, false, false}, EdgeCase{9499.0f, 0.0f, false, false},
                      EdgeCase{9500.0f, 0.0f, false, true}, EdgeCase{0.0f, -9500.0f, false, true},
                      EdgeCase{10000.0f, 0.0f, true, true}, EdgeCase{0.0f, -10000.0f, true, true},
                      EdgeCase{-10001.0f, 10001.0f, true, true}));

// The drawn pitch blends toward verticalAngle + backFlipValue by 10 dt, the drawn bank toward
// barrelRollValue - rollAngle by dt, and on the ground toward the rest attitude by 3 dt.
TEST_F(FlightLawFixture, DrawnAttitude) {
    inAir();
    s.verticalAngle = 10.0f;
    s.inputY = 10.0f / t.downAngleMax;
    t.backFlipValue = 5.0f;
    t.barrelRollValue = 30.0f;
    FlightFrameEvents e = frame(s.inputY);
    EXPECT_LT(math::angle(e.modelRotation,
                          math::rotationBlend(Quat(1, 0, 0, 0), math::angleAxis(15.0f, kRight), 10.0f * kDt)),
              1e-3f);
    EXPECT_LT(math::angle(
                  e.subModelRotation,
                  math::rotationBlend(Quat(1, 0, 0, 0), math::angleAxis(30.0f - s.rollAngle, kForward), kDt)),
              1e-3f);

    onRunway();
    s.groundRot = math::angleAxis(-8.0f, kRight);
    e = frame();
    EXPECT_LT(math::angle(e.subModelRotation, math::rotationBlend(Quat(1, 0, 0, 0), s.groundRot, 3.0f * kDt)),
              1e-3f);
}

class FlightLawFrameRate : public FlightLawFixture, public ::testing::WithParamInterface<float> {};

// The same tilt turns the aircraft the same at every frame rate: the heading changes by the turn
// rate once per 1/120 s of game time (at 120 frames a second exactly once a frame). The levelling
// comes out the same too.
TEST_P(FlightLawFrameRate, TurnsTheSameOnEveryMachine) {
    inAir();
    s.horizontalSpeed = t.turnSpeedAirAngleMax;  // the full turn rate, held by the full tilt
    s.rotationEuler.z = 20.0f;                   // levelled away by a tenth per target frame
    const int n = static_cast<int>(std::lround(0.5f * GetParam()));
    for (int i = 0; i < n; ++i) frame(0.0f, 1.0f, 1.0f / GetParam());
    const float seconds = static_cast<float>(n) / GetParam();
    EXPECT_NEAR(s.rotationEuler.y, t.turnSpeedAirAngleMax * 120.0f * seconds, 0.05f);
    EXPECT_NEAR(s.rotationEuler.z, 20.0f * std::pow(0.9f, 120.0f * seconds), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FlightLawFrameRates, FlightLawFrameRate,
                         ::testing::Values(30.0f, 60.0f, 61.0f, 120.0f, 144.0f));

}  // namespace
}  // namespace aero::test
