// Whole flights through the real physics in the development world: the take-off run, climbing,
// turning, the ceiling stall, the edge of the flying area, an engine failure and a crash.

#include "FlightFixture.h"

namespace aero::test {
namespace {

class FlightTakeOff : public FlightFixture, public ::testing::WithParamInterface<float> {};

// Full throttle with the stick pulled all along: the nose stays down and the wheels stay on the
// runway until the aircraft has rolled at 25 or faster for groundAccelTakeOff seconds.
TEST_P(FlightTakeOff, LiftsOffOnlyAfterRollingFastForTheTakeOffTime) {
    onRunway();
    a->groundAccelTakeOff = GetParam();
    throttle(1.0f);
    tilt(0.0f, 0.3f);
    float fastSince = -1.0f, liftOff = -1.0f;
    for (int i = 1; i <= 1500 && liftOff < 0.0f; ++i) {
        frames(1);
        const float t = static_cast<float>(i) * kDt;
        if (fastSince < 0.0f && a->speed >= 25.0f) fastSince = t;
        if (a->groundTakeOff < a->groundAccelTakeOff) {
            ASSERT_TRUE(a->onGround) << "at " << t;
            ASSERT_EQ(a->verticalAngle, 0.0f) << "at " << t;
            ASSERT_LT(height(), 2.0f) << "at " << t;
        }
        if (!a->onGround) liftOff = t;
    }
    ASSERT_GT(fastSince, 0.0f);
    ASSERT_GT(liftOff, 0.0f) << "never left the runway";
    EXPECT_GE(liftOff - fastSince, GetParam());
    EXPECT_LT(liftOff - fastSince, GetParam() + 1.5f);
    EXPECT_FALSE(body().useGravity);
    EXPECT_LT(a->verticalAngle, 0.0f);
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_EQ(a->currentLandArea.get(), mapObject("Runway")->GetComponent<LandingArea>());
}

INSTANTIATE_TEST_SUITE_P(FlightTakeOffTimes, FlightTakeOff, ::testing::Values(3.0f, 5.0f));

// The take-off run of the "done when" check, then a climb, a right turn with its bank, and a
// reversal that cuts the turn rate to a tenth.
TEST_F(FlightFixture, FlightClimbsTurnsAndBanks) {
    onRunway();
    throttle(1.0f);
    seconds(12.0f);
    EXPECT_TRUE(a->onGround);
    tilt(0.0f, 0.3f);
    seconds(8.0f);
    ASSERT_FALSE(a->onGround);
    const float climbed = height();
    EXPECT_GT(climbed, 30.0f);
    EXPECT_GT(a->speed, 0.85f * a->topAirSpeed);
    EXPECT_LE(a->speed, a->topAirSpeed);

    // Level the stick and turn right: the heading grows by the turn rate each target frame, the
    // bank follows the turn rate and the bank transform shows it.
    tilt(0.4f, 0.0f);
    seconds(3.0f);
    const float turnRate = 0.4f * a->turnSpeedAirAngleMax;
    EXPECT_FLOAT_EQ(a->horizontalSpeed, turnRate);
    const float heading = a->rotationEuler.y;
    frames(1);
    EXPECT_NEAR(a->rotationEuler.y - heading, turnRate * kTargetFrames, 1e-4f);
    EXPECT_NEAR(a->rollAngle, turnRate * a->turnRollAngleAirMax / a->turnSpeedAirAngleMax, 1.0f);
    const Vec3 bank = math::eulerAngles(a->subModel->localRotation);
    EXPECT_NEAR(math::wrap180(bank.z), -a->rollAngle, 3.0f);
    EXPECT_GT(height(), climbed);  // the pitch holds: still climbing

    // The opposite tilt cuts the running turn to a tenth each target frame, then turns the other way.
    const float before = a->horizontalSpeed;
    tilt(-0.4f, 0.0f);
    frames(1);
    EXPECT_NEAR(a->horizontalSpeed,
                before * std::pow(0.1f, kTargetFrames) - kDt * a->horizontalAngleAirPerSecond, 1e-5f);
    seconds(2.0f);
    EXPECT_LT(a->horizontalSpeed, 0.0f);
}

// Reaching the ceiling stalls the aircraft for 2 pi seconds: the nose goes down at 90 degrees a
// second, it spins, the speed drops by a tenth every physics step and pulling is ignored.
TEST_F(FlightFixture, FlightCeilingStall) {
    inAir(0.0f, scene.handler->maxHeight + 0.01f, 0.0f);
    throttle(1.0f);
    a->speed = a->topAirSpeed;
    tilt(0.0f, 0.3f);  // pulling all the time
    ASSERT_FLOAT_EQ(a->stallTimer, Aircraft::kStallDuration - 0.0f);
    auto* control = static_cast<AirplaneControl*>(a->controller.get());
    EXPECT_GT(control->currentMagnitude, 0.0f);  // the ceiling shakes the view

    const float speedBefore = a->speed;
    frames(1);
    EXPECT_LT(a->speed, speedBefore * 0.9f + 0.1f);
    EXPECT_TRUE(scene.hud->stallingWarning->activeSelf());
    EXPECT_LT(body().velocity().y, -9.0f);

    const float pitchBefore = a->verticalAngle;
    frames(10);
    EXPECT_NEAR(a->verticalAngle - pitchBefore, 10 * 90.0f * kDt, 1e-3f);  // nose down despite the pull
    frames(50);
    EXPECT_FLOAT_EQ(a->verticalAngle, a->downAngleMax);
    const float roll = a->rollAngle;
    frames(1);
    EXPECT_NEAR(a->rollAngle - roll, 0.2f * kDt * 360.0f, 1e-3f);  // the spin: 72 degrees a second
    EXPECT_LT(a->speed, 1.0f);

    // 2 pi seconds after the aircraft last touched the ceiling the stall ends and the pull takes
    // effect.
    int frame = 0, lastAtCeiling = 0;
    for (; a->stallTimer > 0.0f && frame < 1000; ++frame) {
        if (height() >= scene.handler->maxHeight) lastAtCeiling = frame;
        frames(1);
    }
    EXPECT_EQ(lastAtCeiling, 0);
    EXPECT_NEAR(static_cast<float>(62 + frame) * kDt, Aircraft::kStallDuration, kDt);
    const float pitch = a->verticalAngle;
    frames(3);
    EXPECT_LT(a->verticalAngle, pitch);
    frames(1);
    EXPECT_FALSE(scene.hud->stallingWarning->activeSelf());
    EXPECT_LT(height(), Aircraft::maxHeight);
}

struct EdgeCase {
    float x, z;
    bool warned, destroyed;
};

class FlightAreaEdge : public FlightFixture, public ::testing::WithParamInterface<EdgeCase> {};

// 500 units from an edge the warning shows; at the edge the aircraft is destroyed.
TEST_P(FlightAreaEdge, WarnsNearTheEdgeAndDestroysAtIt) {
    const EdgeCase c = GetParam();
    inAir(c.x, 500.0f, c.z, 0.0f);
    frames(1);
    EXPECT_EQ(a->gameObject().activeSelf(), !c.destroyed);
    if (c.destroyed) {
        EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
    } else {
        EXPECT_EQ(a->almostOutBound, c.warned);
        EXPECT_EQ(scene.hud->outboundWarning->activeSelf(), c.warned);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FlightEdges, FlightAreaEdge,
    ::testing::Values(EdgeCase{0.0f, 0.0f, false, false}, EdgeCase{5400.0f, 0.0f, false, false},
                      EdgeCase{5505.0f, 0.0f, true, false}, EdgeCase{-5505.0f, 0.0f, true, false},
                      EdgeCase{0.0f, -5550.0f, true, false}, EdgeCase{6000.0f, 0.0f, true, true},
                      EdgeCase{0.0f, -6001.0f, true, true}));

// With the engine failed the aircraft sinks at 20 or faster and the battle music stays on.
TEST_F(FlightFixture, FlightEngineFailureSinks) {
    inAir(0.0f, 1200.0f, 0.0f);
    throttle(1.0f);
    tilt(0.0f, 0.3f);
    seconds(2.0f);
    EXPECT_GT(body().velocity().y, 0.0f);
    a->EngineFailInit();
    EXPECT_TRUE(a->smoke->gameObject().activeSelf());
    for (int i = 0; i < 150; ++i) {
        frames(1);
        ASSERT_LE(body().velocity().y, -20.0f) << "frame " << i;
        ASSERT_GT(Aircraft::battleTimer, 24.0f);
    }
}

// The flight of the "done when" check pushed into the ground with the gear up: armour 0, the
// aircraft's object off, and the main controller hears "Your plane has crashed".
TEST_F(FlightFixture, FlightGearUpDiveCrashes) {
    onRunway();
    throttle(1.0f);
    seconds(12.0f);
    tilt(0.0f, 0.3f);
    seconds(8.0f);
    ASSERT_FALSE(a->onGround);
    a->ToggleWheel();  // the "toggleLandingGear" button
    EXPECT_FALSE(a->wheelIsDown);
    EXPECT_FALSE(a->landingGear->gameObject().activeSelf());
    tilt(0.0f, -0.3f);  // stick pushed
    const float t = until([&] { return !a->gameObject().activeSelf(); }, 30.0f);
    ASSERT_GE(t, 0.0f) << "still flying at " << height();
    EXPECT_EQ(a->armor, 0.0f);
    EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
    EXPECT_FALSE(scene.hud->gameObject().activeSelf());
    EXPECT_EQ(scene.camera->transform().parent(), &scene.map->transform());
}

}  // namespace
}  // namespace aero::test
