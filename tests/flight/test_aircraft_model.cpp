// The flight model's rules, one physics step or one frame at a time: target speeds on the ground
// and in the air, the pitch targets with their dead zone and landing helper, the turn dead zone
// and its reversal cut, the heading change against the pitch, the ground turn, boost and recovery.

#include "FlightFixture.h"

#include <algorithm>
#include "flight/PilotInput.h"
#include "platform/physics/Collider.h"

namespace aero::test {
namespace {

// A ground start that has settled on the runway: touchdown done, stick faded in.
class AircraftOnRunway : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        onRunway();
        seconds(1.0f);
        ASSERT_TRUE(a->onGround);
        ASSERT_EQ(a->recoverTime, 0.0f);
        ASSERT_FLOAT_EQ(a->controlAlter, 1.0f);
    }
};

// Level flight high above the development world, stick faded in.
class AircraftInAir : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        inAir(0.0f, 1000.0f, -2000.0f);
        seconds(1.0f);
        ASSERT_FALSE(a->onGround);
        ASSERT_FLOAT_EQ(a->controlAlter, 1.0f);
    }
};

struct GroundSpeedCase {
    float throttle, target;
};

class AircraftGroundSpeed : public AircraftOnRunway, public ::testing::WithParamInterface<GroundSpeedCase> {};

// The ground target: 0 up to a throttle of 0.3, then minGroundSpeed + v (top - min), and
// topGroundSpeed from 0.8 on.
TEST_P(AircraftGroundSpeed, TargetFollowsTheThrottleTable) {
    const GroundSpeedCase c = GetParam();
    a->groundAcceleration = 1.0e6f;  // one step reaches the target
    throttle(c.throttle);
    frames(1);
    EXPECT_FLOAT_EQ(a->speed, c.target);
    EXPECT_TRUE(a->onGround);
}

INSTANTIATE_TEST_SUITE_P(AircraftGroundSpeeds, AircraftGroundSpeed,
                         ::testing::Values(GroundSpeedCase{0.0f, 0.0f}, GroundSpeedCase{0.3f, 0.0f},
                                           GroundSpeedCase{0.31f, 2.0f + 0.31f * 28.0f},
                                           GroundSpeedCase{0.5f, 2.0f + 0.5f * 28.0f},
                                           GroundSpeedCase{0.8f, 30.0f}, GroundSpeedCase{1.0f, 30.0f}));

// Above topGroundSpeed a landing roll bleeds off by 1 % of the gap per step; below it the speed
// falls at groundDeceleration.
TEST_F(AircraftOnRunway, AircraftGroundRollBleedsOffSlowlyWhenFast) {
    throttle(0.0f);
    a->speed = 40.0f;
    frames(1);
    EXPECT_FLOAT_EQ(a->speed, 40.0f - 40.0f * 0.01f);
    a->speed = 20.0f;
    frames(1);
    EXPECT_FLOAT_EQ(a->speed, 20.0f - kDt * a->groundDeceleration);
}

struct AirSpeedCase {
    float verticalAngle, throttle, multiplier;
    float target, extraY;
};

class AircraftAirSpeed : public AircraftInAir, public ::testing::WithParamInterface<AirSpeedCase> {};

// In the air a dive multiplies the target twice by k = 1 + angle / 200 and adds a downward
// velocity of angle / 90; a climb multiplies it once.
TEST_P(AircraftAirSpeed, TargetAndExtraVelocityFollowThePitch) {
    const AirSpeedCase c = GetParam();
    a->airAcceleration = a->airDeceleration = 1.0e6f;
    a->verticalAngle = c.verticalAngle;
    a->model->localRotation = math::angleAxis(c.verticalAngle, Vec3(1, 0, 0));
    a->speedMultiplier = c.multiplier;
    throttle(c.throttle);
    frames(1);
    EXPECT_NEAR(a->speed, c.target, 1e-3f);
    const Vec3 extra = body().velocity() - a->model->forward() * a->speed;
    EXPECT_NEAR(extra.x, 0.0f, 1e-3f);
    EXPECT_NEAR(extra.y, c.extraY, 1e-3f);
    EXPECT_NEAR(extra.z, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    AircraftAirSpeeds, AircraftAirSpeed,
    ::testing::Values(AirSpeedCase{45.0f, 1.0f, 1.0f, 60.0f * 1.225f * 1.225f, -0.5f},
                      AirSpeedCase{-45.0f, 1.0f, 1.0f, 60.0f * 0.775f, 0.0f},
                      AirSpeedCase{0.0f, 0.0f, 1.0f, 12.0f, 0.0f},
                      AirSpeedCase{0.0f, 1.0f, 1.0f, 60.0f, 0.0f},
                      AirSpeedCase{0.0f, 0.5f, 0.13f, 12.0f + 48.0f * 0.5f * 0.13f, 0.0f},
                      AirSpeedCase{20.0f, 0.0f, 1.0f, 12.0f * 1.1f * 1.1f, -20.0f / 90.0f}));

struct PitchCase {
    float height, input, after;  // verticalAngle one frame later, from level
};

class AircraftPitch : public FlightFixture, public ::testing::WithParamInterface<PitchCase> {};

// The pitch moves toward input x the largest angle at the pitch rate; within 0.025 of centre
// nothing moves; below 50 units the landing helper takes 0.4 of the angle at 0.3 of the rate.
TEST_P(AircraftPitch, MovesTowardTheInputOutsideTheDeadZone) {
    const PitchCase c = GetParam();
    inAir(0.0f, c.height, -2000.0f);
    seconds(1.0f);
    GameData::calibrateValue = 0.0f;  // the pitch target then reads the tilt's y as it is
    a->verticalAngle = 0.0f;
    Input::acceleration = Vec3(0.0f, c.input, -0.83f);
    a->inputY = c.input;
    frames(1);
    EXPECT_NEAR(a->verticalAngle, c.after, 1e-5f);
    EXPECT_FLOAT_EQ(a->inputY, c.input);
}

// downAngleMax = upAngleMax = 35, verticalSpeed = 60: 1.2 degrees a frame, 0.36 near the ground.
INSTANTIATE_TEST_SUITE_P(AircraftPitches, AircraftPitch,
                         ::testing::Values(PitchCase{1000.0f, 0.025f, 0.0f},
                                           PitchCase{1000.0f, -0.025f, 0.0f},
                                           PitchCase{1000.0f, 0.026f, 0.026f * 35.0f},
                                           PitchCase{1000.0f, -0.026f, -0.026f * 35.0f},
                                           PitchCase{1000.0f, 0.5f, 1.2f}, PitchCase{1000.0f, -0.5f, -1.2f},
                                           PitchCase{30.0f, 0.5f, 0.36f}, PitchCase{30.0f, -0.5f, -0.36f}));

// Pushing the stick while rolling zeroes the pitch and the smoothed input at once; pulling before
// the take-off run is complete keeps the nose level.
TEST_F(AircraftOnRunway, AircraftStickOnTheGround) {
    a->verticalAngle = -5.0f;
    tilt(0.0f, -0.3f);
    frames(1);
    EXPECT_EQ(a->inputY, 0.0f);
    EXPECT_EQ(a->verticalAngle, 0.0f);

    a->verticalAngle = -5.0f;
    a->groundTakeOff = 0.0f;
    tilt(0.0f, 0.3f);
    frames(1);
    EXPECT_LT(a->inputY, 0.0f);
    EXPECT_EQ(a->verticalAngle, 0.0f);
}

struct TurnCase {
    float rateBefore, tiltX, rateAfter;
};

class AircraftTurn : public AircraftInAir, public ::testing::WithParamInterface<TurnCase> {};

// One frame of turn input: inside the dead zone it counts as none, and an input against the turn
// cuts the turn rate to a tenth each target frame before it moves at horizontalAngleAirPerSecond.
TEST_P(AircraftTurn, DeadZoneAndReversalCut) {
    const TurnCase c = GetParam();
    a->horizontalSpeed = c.rateBefore;
    tilt(c.tiltX, 0.0f);
    frames(1);
    EXPECT_NEAR(a->horizontalSpeed, c.rateAfter, 1e-6f);
}

// turnSpeedAirAngleMax = 1.2, horizontalAngleAirPerSecond = 3: 0.06 a frame; the cut over the
// frame's 2.4 target frames leaves 0.1^2.4.
const float kCut = std::pow(0.1f, 0.02f * 120.0f);
INSTANTIATE_TEST_SUITE_P(AircraftTurns, AircraftTurn,
                         ::testing::Values(TurnCase{1.0f, -0.5f, kCut - 0.06f},
                                           TurnCase{-1.0f, 0.5f, -kCut + 0.06f},
                                           TurnCase{1.0f, -0.025f, 1.0f - 0.06f}, TurnCase{1.0f, 0.5f, 0.94f},
                                           TurnCase{0.0f, 0.025f, 0.0f}, TurnCase{0.0f, -0.025f, 0.0f},
                                           TurnCase{0.0f, 0.026f, 0.026f * 1.2f}));

struct HeadingCase {
    float verticalAngle, factor;
};

class AircraftHeading : public AircraftInAir, public ::testing::WithParamInterface<HeadingCase> {};

// The heading changes by the turn rate each target frame, times |angle - 90| / 90 within
// [0.01, 1]: a steep dive turns slowly, a climb no faster than level flight.
TEST_P(AircraftHeading, TurnRateScaledByThePitch) {
    const HeadingCase c = GetParam();
    a->verticalAngle = c.verticalAngle;
    tilt(1.0f, 0.0f);  // holds the turn rate at its largest
    a->horizontalSpeed = a->turnSpeedAirAngleMax;
    const float heading = a->rotationEuler.y;
    frames(1);
    EXPECT_NEAR(a->rotationEuler.y - heading, a->turnSpeedAirAngleMax * c.factor * kTargetFrames, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(AircraftHeadings, AircraftHeading,
                         ::testing::Values(HeadingCase{90.0f, 0.01f}, HeadingCase{45.0f, 0.5f},
                                           HeadingCase{0.0f, 1.0f}, HeadingCase{-45.0f, 1.0f}));

// On the ground below half of topGroundSpeed the turn rate does not change at all; faster, it
// moves at speed x dt x horizontalAngleGroundPerSecond / topGroundSpeed.
TEST_F(AircraftOnRunway, AircraftGroundTurnNeedsHalfTheTopSpeed) {
    throttle(0.0f);
    a->speed = 14.0f;
    tilt(0.5f, 0.0f);
    frames(10);
    EXPECT_EQ(a->horizontalSpeed, 0.0f);
    EXPECT_EQ(a->rollAngle, 0.0f);

    throttle(1.0f);
    a->speed = 20.0f;
    frames(1);
    const float step = a->speed * kDt * a->horizontalAngleGroundPerSecond / a->topGroundSpeed;
    EXPECT_NEAR(a->horizontalSpeed, step, 1e-6f);
}

// The ground ray starts above the wheels, so a runway whose top face the wheels rest on is the
// ground (not the terrain 0.3 below it), also with the gear hidden and the aircraft on its belly;
// the aircraft's own colliders are never the ground.
TEST_F(AircraftOnRunway, AircraftGroundHeightIsTheRunwayUnderTheWheels) {
    GameObject* terrain = Engine::get().createObject("TerrainBelow");
    auto* slab = terrain->AddComponent<BoxCollider>();
    slab->center = {0.0f, -0.3f - 10.0f, 0.0f};
    slab->size = {200.0f, 20.0f, 3000.0f};
    a->groundHeightRaycast |= 1 << a->gameObject().layer;  // even a mask that holds the aircraft's layer
    frames(5);
    EXPECT_NEAR(a->groundHeight, 0.0f, 0.05f);

    a->ToggleWheel();  // the gear hidden: the body settles onto the runway
    seconds(2.0f);
    const float belly = a->landingGear->position().y - a->transform().position().y;  // gear below the origin
    EXPECT_LT(a->groundHeight, 0.0f);
    EXPECT_GT(a->groundHeight, belly);
}

// At double game speed the flight is the same, twice as fast: each physics step covers one fixed
// step of game time, so the ground acceleration and the take-off timer follow game seconds.
TEST_F(AircraftOnRunway, AircraftDoubleSpeedPlaysTheSameFlight) {
    throttle(1.0f);
    a->speed = 26.0f;  // fast enough for the take-off timer
    a->groundTakeOff = 0.0f;
    Time::timeScale = 2.0f;
    const double t0 = Time::time;
    frames(10);  // 0.4 game seconds
    const float gameSeconds = static_cast<float>(Time::time - t0);
    ASSERT_NEAR(gameSeconds, 0.4f, 1e-4f);
    EXPECT_NEAR(a->speed - 26.0f, a->groundAcceleration * gameSeconds, 1e-3f);
    EXPECT_NEAR(a->groundTakeOff, gameSeconds, 1e-3f);
}

// A boost lasts while boosterBoostTimer runs: the velocity is multiplied by boostPower;
// BoostStart alone lasts until the next frame.
TEST_F(AircraftInAir, AircraftBoost) {
    throttle(1.0f);
    a->speed = a->topAirSpeed;
    a->boosterBoostTimer = 0.5f;
    frames(2);
    EXPECT_TRUE(a->boosterOn);
    EXPECT_NEAR(glm::length(body().velocity()), a->speed * a->boostPower, 0.5f);
    seconds(0.5f);
    EXPECT_FALSE(a->boosterOn);
    EXPECT_NEAR(glm::length(body().velocity()), a->speed, 0.01f);

    a->BoostStart();
    EXPECT_TRUE(a->boosterOn);
    frames(1);
    EXPECT_FALSE(a->boosterOn);
}

// While recovering from a contact the speed is not controlled and the attitude is not levelled.
TEST_F(AircraftInAir, AircraftRecoveringLeavesTheSpeedAlone) {
    throttle(1.0f);
    a->recoverTime = 0.3f;
    a->rotationEuler.z = 10.0f;
    const float speed = a->speed;
    frames(10);
    EXPECT_EQ(a->speed, speed);
    EXPECT_EQ(a->rotationEuler.z, 10.0f);
    frames(10);
    EXPECT_GT(a->speed, speed);
    EXPECT_LT(a->rotationEuler.z, 10.0f);
}

class AircraftFrameRate : public FlightFixture, public ::testing::WithParamInterface<float> {
protected:
    void run(float seconds) {
        const int n = static_cast<int>(std::lround(seconds * GetParam()));
        for (int i = 0; i < n; ++i) Engine::get().step(1.0f / GetParam());
    }
};

// The same tilt turns the aircraft the same at every frame rate: the heading changes by the turn
// rate once per 1/120 s of game time (at 120 frames a second exactly once a frame). The pitch,
// the bank and the levelling come out the same too.
TEST_P(AircraftFrameRate, TurnsTheSameOnEveryMachine) {
    inAir(0.0f, 1000.0f, -2000.0f);
    run(1.0f);
    throttle(1.0f);
    tilt(1.0f, 0.0f);
    a->horizontalSpeed = a->turnSpeedAirAngleMax;  // the full turn rate, held by the full tilt
    a->rotationEuler.z = 20.0f;                    // levelled away by a tenth per target frame
    const float heading = a->rotationEuler.y;
    run(0.5f);
    const float k = std::clamp(std::fabs(a->verticalAngle - 90.0f) / 90.0f, 0.01f, 1.0f);
    EXPECT_NEAR(a->rotationEuler.y - heading, a->turnSpeedAirAngleMax * k * 60.0f, 0.05f);
    EXPECT_NEAR(a->rotationEuler.z, 20.0f * std::pow(0.9f, 60.0f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(AircraftFrameRates, AircraftFrameRate,
                         ::testing::Values(30.0f, 60.0f, 120.0f, 144.0f));

struct TiltCase {
    float y, invert, pitch;
};

class AircraftPilotInput : public ::testing::TestWithParam<TiltCase> {};

// Captured at y = -0.5 (c = 0.5): the held posture is 0 and 0.5 further is full deflection, in
// both settings of invert.
TEST_P(AircraftPilotInput, PitchTargetFromTheNeutralTilt) {
    const TiltCase c = GetParam();
    EXPECT_FLOAT_EQ(PilotInput::pitchTarget(c.y, 0.5f, c.invert), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(AircraftTilts, AircraftPilotInput,
                         ::testing::Values(TiltCase{-0.5f, 1.0f, 0.0f}, TiltCase{-0.25f, 1.0f, 0.5f},
                                           TiltCase{0.0f, 1.0f, 1.0f}, TiltCase{0.3f, 1.0f, 1.0f},
                                           TiltCase{-1.0f, 1.0f, -1.0f}, TiltCase{-0.5f, -1.0f, 0.0f},
                                           TiltCase{-0.25f, -1.0f, -0.5f}, TiltCase{0.0f, -1.0f, -1.0f},
                                           TiltCase{-1.0f, -1.0f, 1.0f}));

}  // namespace
}  // namespace aero::test
