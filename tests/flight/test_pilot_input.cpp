// Pilot input: the pitch target measured from the neutral tilt, and the view shake's priority.

#include <gtest/gtest.h>

#include "flight/AircraftControl.h"
#include "flight/PilotInput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "support/EngineFixture.h"

namespace aero::test {

namespace {

struct PitchCase {
    std::string name;
    float y, c, invert, expected;
};

class PitchTarget : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchTarget, MeasuredFromTheNeutralTilt) {
    const PitchCase& p = GetParam();
    EXPECT_NEAR(PilotInput::pitchTarget(p.y, p.c, p.invert), p.expected, 1e-6f);
}

// Captured at y = -0.5: c = 0.5 and m = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, PitchTarget,
    ::testing::Values(PitchCase{"neutral", -0.5f, 0.5f, 1.0f, 0.0f},
                      PitchCase{"halfway_forward", -0.25f, 0.5f, 1.0f, 0.5f},
                      PitchCase{"flat", 0.0f, 0.5f, 1.0f, 1.0f},
                      PitchCase{"beyond_flat", 0.4f, 0.5f, 1.0f, 1.0f},
                      PitchCase{"upright", -1.0f, 0.5f, 1.0f, -1.0f},
                      PitchCase{"inverted_neutral", -0.5f, 0.5f, -1.0f, 0.0f},
                      PitchCase{"inverted_halfway_forward", -0.25f, 0.5f, -1.0f, -0.5f},
                      PitchCase{"inverted_flat", 0.0f, 0.5f, -1.0f, -1.0f},
                      PitchCase{"inverted_upright", -1.0f, 0.5f, -1.0f, 1.0f},
                      // Before the first capture c = 0: the whole range of y is used.
                      PitchCase{"uncalibrated", 0.3f, 0.0f, 1.0f, 0.3f},
                      // A neutral tilt of a full g leaves no range: level, not a division by zero.
                      PitchCase{"no_range", -0.2f, 1.0f, 1.0f, 0.0f}),
    ByName{});

// A controller on its own object, its physics steps run by the engine.
class ShakePriority : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        control = make("Plane")->AddComponent<AirplaneControl>();
    }
    AirplaneControl* control = nullptr;
};

TEST_F(ShakePriority, AWeakerShakeNeverInterruptsAStrongerOne) {
    control->shakeCam(1.0f, 0.5f);
    const float x = control->shakeX, y = control->shakeY;
    EXPECT_FLOAT_EQ(control->currentMagnitude, 1.0f);
    EXPECT_LE(std::abs(x), 0.5f);
    EXPECT_LE(std::abs(y), 0.5f);

    control->shakeCam(0.3f, 2.0f);
    EXPECT_FLOAT_EQ(control->currentMagnitude, 1.0f);
    EXPECT_FLOAT_EQ(control->shakeDuration, 0.5f);
    EXPECT_FLOAT_EQ(control->shakeX, x);

    // While it lasts the view jitters back and forth at full strength, one flip per physics step.
    stepFrame(0.02f);
    EXPECT_FLOAT_EQ(control->shakeX, -x);
    EXPECT_FLOAT_EQ(control->shakeY, -y);

    // Once its duration is over the next shake of any positive size starts.
    runFrames(30, 0.02f);
    EXPECT_LE(control->shakeDuration, 0.0f);
    EXPECT_FLOAT_EQ(control->currentMagnitude, 0.0f);
    control->shakeCam(0.05f, 0.1f);
    EXPECT_FLOAT_EQ(control->currentMagnitude, 0.05f);
    EXPECT_FLOAT_EQ(control->shakeDuration, 0.1f);
}

TEST_F(ShakePriority, AfterItsDurationTheShakeDiesOutByATenthPerStep) {
    control->shakeCam(2.0f, 0.0f);
    const float x = control->shakeX;
    stepFrame(0.02f);
    EXPECT_NEAR(control->shakeX, -0.9f * x, 1e-6f);
    stepFrame(0.02f);
    EXPECT_NEAR(control->shakeX, 0.81f * x, 1e-6f);
}

TEST_F(ShakePriority, SuppressAndHit) {
    control->shakeCam(1.0f, 3.0f);
    control->suppressShake();
    EXPECT_EQ(control->shakeX, 0.0f);
    EXPECT_EQ(control->shakeY, 0.0f);
    EXPECT_EQ(control->shakeDuration, 0.0f);

    // A hit kicks the view by up to 4 degrees either way and keeps the duration.
    control->shakeDuration = 0.7f;
    control->hit(nullptr);
    EXPECT_LE(std::abs(control->shakeX), 4.0f);
    EXPECT_LE(std::abs(control->shakeY), 4.0f);
    EXPECT_FLOAT_EQ(control->shakeDuration, 0.7f);

    // The booster's shake is a 0.3 shake of no duration.
    control->suppressShake();
    control->currentMagnitude = 0.0f;
    control->boosterActivated();
    EXPECT_FLOAT_EQ(control->currentMagnitude, 0.3f);
    EXPECT_FLOAT_EQ(control->shakeDuration, 0.0f);
}

}  // namespace

}  // namespace aero::test
