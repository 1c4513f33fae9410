// The aircraft effects: the propeller's spin, the jet flame's flicker and stretch, and the
// wing-tip trail's strength, each driven by one frame at a time with a hand-set frame time.

#include <gtest/gtest.h>

#include <cmath>

#include "flight/Aircraft.h"
#include "flight/JetFlame.h"
#include "flight/Propeller.h"
#include "flight/TrailHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"

namespace aero::test {
namespace {

// An aircraft that never runs its own frame: the effects read its speed and state only.
class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        Random::seed(5);
        Engine& e = Engine::get();
        plane = e.createObject("Plane");
        body = plane->AddComponent<Rigidbody>();
        aircraft = plane->AddComponent<Aircraft>();
        aircraft->rBody = body;
        aircraft->topGroundSpeed = 30.0f;
        aircraft->topAirSpeed = 100.0f;
        aircraft->boostPower = 2.0f;
    }
    void TearDown() override { resetStatics(); }

    // Degrees the propeller turns in one frame of `dt`, about its own forward axis.
    float spinOver(Propeller& p, float dt) {
        p.transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        Time::deltaTime = dt;
        p.update();
        const Quat q = p.transform().localRotation;
        // A turn about z only: read the angle from the rotation.
        float deg = 2.0f * std::atan2(q.z, q.w) * math::kRad2Deg;
        return deg;
    }

    GameObject* plane = nullptr;
    Rigidbody* body = nullptr;
    Aircraft* aircraft = nullptr;
};

struct SpinCase {
    const char* name;
    bool autoTurn, enableControl, componentEnabled, onGround;
    float speed;
    float degreesPerSecond;
};

TEST_F(EffectFixture, PropellerSpinFollowsTheEngine) {
    const SpinCase cases[] = {
        {"atRestOnTheRunway", false, true, true, true, 0.0f, 0.0f},
        {"atTopGroundSpeed", false, true, true, true, 30.0f, 700.0f},
        {"halfTopGroundSpeed", false, true, true, true, 15.0f, 350.0f},
        {"inFlightAtZeroSpeed", false, true, true, false, 0.0f, 700.0f},
        {"inFlightAtTopAirSpeed", false, true, true, false, 100.0f, 2200.0f},
        {"underTheAutopilotInTheAir", false, false, true, false, 40.0f, 1500.0f},
        {"underTheAutopilotOnTheGround", false, false, true, true, 20.0f, 0.0f},
        {"flightModelSwitchedOff", false, true, false, false, 100.0f, 0.0f},
        {"autoTurnIgnoresTheAircraft", true, true, true, true, 0.0f, 1500.0f},
    };
    GameObject* propObj = Engine::get().createObject("Propeller", &plane->transform());
    auto* prop = propObj->AddComponent<Propeller>();
    prop->plane = aircraft;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prop->autoTurn = c.autoTurn;
        aircraft->enableControl = c.enableControl;
        aircraft->setEnabled(c.componentEnabled);
        aircraft->onGround = c.onGround;
        aircraft->speed = c.speed;
        EXPECT_NEAR(prop->rate(), c.degreesPerSecond, 0.01f);
        // 0.1 s of that rate, about the propeller's forward axis (angles below 180 read back exactly).
        const float turned = spinOver(*prop, 0.1f);
        EXPECT_NEAR(std::fabs(turned), std::fmod(c.degreesPerSecond * 0.1f, 360.0f), 0.05f);
        EXPECT_NEAR(math::eulerAngles(prop->transform().localRotation).x, 0.0f, 0.01f);
    }
}

TEST_F(EffectFixture, JetFlameScaleStaysWithinOneAndTwoAndAHalf) {
    GameObject* flameObj = Engine::get().createObject("Flame", &plane->transform());
    auto* flame = flameObj->AddComponent<JetFlame>();
    flame->plane = aircraft;
    Time::deltaTime = 0.02f;
    float lowest = 10.0f, highest = 0.0f;
    for (float speed : {0.0f, 20.0f, 66.0f, 100.0f, 160.0f, 250.0f, 1000.0f}) {
        aircraft->speed = speed;
        for (int i = 0; i < 50; ++i) {
            flame->update();
            const Vec3 s = flameObj->transform().localScale;
            EXPECT_EQ(s.x, s.y);
            EXPECT_EQ(s.x, s.z);
            lowest = std::min(lowest, s.x);
            highest = std::max(highest, s.x);
            const float expected = std::clamp(speed * 1.5f / 100.0f, 1.0f, 2.5f);
            EXPECT_GE(s.x, expected - 1e-4f) << speed;
            EXPECT_LE(s.x, std::min(expected + 0.1f, 2.5f) + 1e-4f) << speed;
        }
    }
    EXPECT_EQ(lowest, JetFlame::kMinScale);
    EXPECT_EQ(highest, JetFlame::kMaxScale);
    // Without the pilot's control the flame keeps its size (and still flickers).
    flameObj->transform().localScale = Vec3(1.3f);
    aircraft->enableControl = false;
    const Quat before = flameObj->transform().localRotation;
    flame->update();
    EXPECT_EQ(flameObj->transform().localScale, Vec3(1.3f));
    EXPECT_NE(flameObj->transform().localRotation, before);
}

struct TrailCase {
    float speed;
    float target;  // the strength the trail settles at
};

TEST_F(EffectFixture, TrailStrengthFromTheSpeedAtAtMostOnePerSecond) {
    GameObject* tip = Engine::get().createObject("WingTip", &plane->transform());
    auto* trail = tip->AddComponent<TrailRenderer>();
    trail->time = 3.0f;
    auto* handler = tip->AddComponent<TrailHandler>();
    handler->aircraft = aircraft;
    handler->start();
    EXPECT_EQ(handler->trail.get(), trail);
    EXPECT_FLOAT_EQ(handler->minLimitValue, 60.0f);
    EXPECT_FLOAT_EQ(handler->maxLimitValue, 200.0f);
    EXPECT_EQ(trail->time, 0.0f);

    const TrailCase cases[] = {{0.0f, 0.0f},   {59.0f, 0.0f}, {60.0f, 0.0f},  {110.0f, 0.25f},
                               {160.0f, 0.5f}, {260.0f, 1.0f}, {400.0f, 1.0f}, {30.0f, 0.0f}};
    Time::deltaTime = 0.05f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        body->setVelocity(Vec3(0.0f, 0.0f, c.speed));
        // Never more than 1 per second: each 0.05 s frame moves the strength by at most 0.05.
        for (int i = 0; i < 30; ++i) {
            const float before = handler->value;
            handler->update();
            EXPECT_LE(std::fabs(handler->value - before), 0.05f + 1e-5f);
        }
        EXPECT_NEAR(handler->value, c.target, 1e-4f);
        EXPECT_NEAR(trail->time, c.target * 0.2f, 1e-5f);
        EXPECT_NEAR(trail->endWidth, c.target * 0.3f, 1e-5f);
    }
}

}  // namespace
}  // namespace aero::test
