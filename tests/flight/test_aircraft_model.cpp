// The flight model in a scene, one physics step or one frame at a time: what the component hands
// the flight law and does with its answer (the tilt, the ground ray, the body's velocity, the boost
// on the body, the game speed, the frame rate), and the pilot input's pitch target.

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

// The component's side of the flight law (the rules themselves are tested on the law alone, in
// test_flight_law.cpp): the tilt and the ground ray reach the pitch rule, and the law's velocity,
// from the throttle and the drawn nose, reaches the body.
struct PitchCase {
    float height, input, after;  // verticalAngle one frame later, from level
};

class AircraftPitch : public FlightFixture, public ::testing::WithParamInterface<PitchCase> {};

// downAngleMax = upAngleMax = 35, verticalSpeed = 60: 1.2 degrees a frame, 0.36 near the ground.
TEST_P(AircraftPitch, TheTiltAndTheGroundHeightReachThePitch) {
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

INSTANTIATE_TEST_SUITE_P(AircraftPitches, AircraftPitch,
                         ::testing::Values(PitchCase{1000.0f, 0.5f, 1.2f}, PitchCase{1000.0f, -0.025f, 0.0f},
                                           PitchCase{30.0f, -0.5f, -0.36f}));

// A dive at full throttle: the body takes the law's velocity, along the drawn nose at 60 x 1.225^2
// plus 0.5 downward.
TEST_F(AircraftInAir, TheBodyTakesTheLawsVelocity) {
    a->airAcceleration = a->airDeceleration = 1.0e6f;
    a->verticalAngle = 45.0f;
    a->model->localRotation = math::angleAxis(45.0f, Vec3(1, 0, 0));
    throttle(1.0f);
    frames(1);
    EXPECT_NEAR(a->speed, 60.0f * 1.225f * 1.225f, 1e-3f);
    const Vec3 extra = body().velocity() - a->model->forward() * a->speed;
    EXPECT_NEAR(extra.x, 0.0f, 1e-3f);
    EXPECT_NEAR(extra.y, -0.5f, 1e-3f);
    EXPECT_NEAR(extra.z, 0.0f, 1e-3f);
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
