// The sky-diver in the development world: the jump of the "action" command beside the airplane,
// the jump view, the steered dive and its throttle, the parachute's rise and sink, the view up at
// the canopy, landing on the ground and on the water, a crash in free fall, the pause, and the
// airplane given back.

#include "FlightFixture.h"
#include "flight/AutoAircraftControl.h"
#include "flight/SkyDiverControl.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"
#include "support/EngineFixture.h"
#include "ui/ButtonSignal.h"

namespace aero::test {
namespace {

class SkyDiver : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        scene.handler->selectedSkyDiver = scene.catalogue.skyDiver()->GetComponent<SkyDiverControl>();
    }
    // The airplane in the air at (x, y, z) heading north, then the jump.
    void jumpFrom(float x, float y, float z) {
        inAir(x, y, z);
        plane = a;
        scene.main->onButtonPress("action");
        diver = scene.handler->skyDiver.get();
        ASSERT_NE(diver, nullptr);
        d = diver->GetComponent<Aircraft>();
    }
    // Past the jump view and the swing back: the steered free fall.
    void toFreeFall() {
        ASSERT_GT(until([&] { return diver->lookFront <= 0.0f; }, 3.0f), 0.0f);
    }
    float throttleValue() const { return scene.throttle->value; }
    bool sliderShown() const { return scene.throttle->slider->activeSelf(); }
    Transform& look() const { return *d->camLookTarget; }
    Rigidbody& diverBody() const { return *d->rBody; }
    float diverHeight() const { return d->transform().position().y; }

    Aircraft* plane = nullptr;
    SkyDiverControl* diver = nullptr;
    Aircraft* d = nullptr;
};

// The jump: the airplane goes to its autopilot, the diver appears 1.5 to the east and 1 below it
// with its rotation, set for the jump, looking at the airplane through the game camera.
TEST_F(SkyDiver, SkyDiverJumpsBesideTheAirplane) {
    jumpFrom(100.0f, 900.0f, -2000.0f);
    EXPECT_FALSE(scene.main->airplaneMode);
    EXPECT_TRUE(plane->GetComponent<AutoAircraftControl>()->enabled());
    EXPECT_FALSE(plane->controller->enabled());
    EXPECT_FALSE(plane->enabled());
    EXPECT_EQ(Aircraft::activeAircraft.get(), d);
    EXPECT_TRUE(diver->gameObject().activeSelf());
    EXPECT_EQ(diver->transform().position(), plane->transform().position() + Vec3(1.5f, -1.0f, 0.0f));
    EXPECT_EQ(diver->transform().rotation(), plane->transform().rotation());
    EXPECT_EQ(diver->lookTarget.get(), &plane->transform());
    EXPECT_FALSE(diver->isParachute);
    EXPECT_EQ(d->speed, 5.0f);
    EXPECT_FALSE(d->wheelIsDown);
    EXPECT_EQ(d->speedMultiplier, 1.0f);
    EXPECT_EQ(d->verticalAngle, d->downAngleMax);
    EXPECT_FALSE(d->onGround);
    EXPECT_FALSE(sliderShown());
    EXPECT_FALSE(diver->parachute->activeSelf());
    EXPECT_EQ(diver->lookAtAircraftTimer, 1.5f);
    EXPECT_EQ(diver->lookFront, 1.0f);
    Transform& cam = scene.camera->transform();
    EXPECT_EQ(cam.parent(), &look());
    EXPECT_EQ(cam.localPosition, Vec3(0.0f));

    // For 1.5 s the view follows the airplane; then the diver slows to half the minimum air
    // speed and the view swings back to straight ahead within a second.
    seconds(1.0f);
    const Vec3 toPlane = glm::normalize(plane->transform().position() - look().position());
    EXPECT_GT(glm::dot(look().forward(), toPlane), 0.9999f);
    until([&] { return diver->lookAtAircraftTimer <= 0.0f; }, 1.0f);
    EXPECT_FLOAT_EQ(d->speed, d->minAirSpeed * 0.5f);
    EXPECT_EQ(look().localRotation, math::rotationBlend(Quat(1, 0, 0, 0), diver->initLook, diver->lookFront));
    toFreeFall();
    EXPECT_LT(math::angle(look().localRotation, Quat(1, 0, 0, 0)), 1.0f);
}

struct DiveCase {
    const char* name;
    float downAngleMax, verticalAngle;
    float angleAfter, throttle;
};

std::ostream& operator<<(std::ostream& o, const DiveCase& c) {
    return o << c.name;
}

class SkyDiverDive : public SkyDiver, public ::testing::WithParamInterface<DiveCase> {};

// In free fall the diver always falls forward, at 5 degrees or more, and the throttle reads the
// dive angle over downAngleMax.
TEST_P(SkyDiverDive, SkyDiverThrottleFollowsTheDiveAngle) {
    const DiveCase c = GetParam();
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    toFreeFall();
    d->downAngleMax = c.downAngleMax;
    d->verticalAngle = c.verticalAngle;
    frames(1);
    EXPECT_FLOAT_EQ(d->verticalAngle, c.angleAfter);
    EXPECT_FLOAT_EQ(throttleValue(), c.throttle);
}

INSTANTIATE_TEST_SUITE_P(SkyDiverDives, SkyDiverDive,
                         ::testing::Values(DiveCase{"at3PushedTo5", 45.0f, 3.0f, 5.0f, 5.0f / 45.0f},
                                           DiveCase{"at45Full", 45.0f, 45.0f, 45.0f, 1.0f},
                                           DiveCase{"at20", 80.0f, 20.0f, 20.0f, 0.25f}),
                         ByName());

// The free fall rocks the view: a roll of 3 sin(sway) degrees, the sway quickening with the
// throttle.
TEST_F(SkyDiver, SkyDiverViewSwaysWithTheDive) {
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    toFreeFall();
    const float sway = diver->sway;
    frames(1);
    EXPECT_NEAR(diver->sway - sway, throttleValue() * 7.0f * kDt + 0.02f, 1e-5f);
    const Quat roll = math::euler(0.0f, 0.0f, 3.0f * std::sin(sway));
    EXPECT_LT(math::angle(scene.camera->transform().localRotation, roll), 1e-2f);
    EXPECT_GT(glm::dot(scene.camera->transform().forward(), look().forward()), 0.9999f);
}

struct CanopyCase {
    const char* name;
    float fallSpeed;
    float rise;  // the vertical speed right after the canopy opens
};

std::ostream& operator<<(std::ostream& o, const CanopyCase& c) {
    return o << c.name;
}

class SkyDiverCanopy : public SkyDiver, public ::testing::WithParamInterface<CanopyCase> {};

// The canopy jerks the diver upward at 0.4 times the fall speed, then the vertical speed settles
// by 2 a second to a sink of 12, held against the flight model.
TEST_P(SkyDiverCanopy, SkyDiverParachuteRisesThenSinksAt12) {
    const CanopyCase c = GetParam();
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    toFreeFall();
    diverBody().setVelocity(Vec3(0.0f, -c.fallSpeed, 0.0f));
    scene.main->onButtonPress("action");
    EXPECT_TRUE(diver->isParachute);
    EXPECT_FLOAT_EQ(diver->boostUp, c.rise);
    EXPECT_TRUE(d->wheelIsDown);
    EXPECT_FLOAT_EQ(d->speedMultiplier, 0.13f);
    EXPECT_EQ(d->recoverTime, 4.0f);
    EXPECT_EQ(throttleValue(), 0.0f);
    EXPECT_TRUE(diver->parachute->activeSelf());
    frames(1);
    EXPECT_FLOAT_EQ(diverBody().velocity().y, c.rise);
    float y = diverHeight();
    frames(1);
    EXPECT_NEAR(diverHeight() - y, (c.rise - 2.0f * kDt) * kDt, 1e-3f);

    // Settled after (rise + 12) / 2 seconds, also once the flight model writes the velocity again.
    const float settle = (c.rise + 12.0f) / 2.0f;
    seconds(settle - 3.0f * kDt);
    EXPECT_GT(diver->boostUp, -12.0f);
    seconds(2.0f * kDt);
    EXPECT_EQ(diver->boostUp, -12.0f);
    y = diverHeight();
    seconds(1.0f);
    EXPECT_NEAR(diverHeight() - y, -12.0f, 1e-2f);
    EXPECT_FLOAT_EQ(diverBody().velocity().y, -12.0f);
}

INSTANTIATE_TEST_SUITE_P(SkyDiverCanopies, SkyDiverCanopy,
                         ::testing::Values(CanopyCase{"fall50", 50.0f, 20.0f},
                                           CanopyCase{"fall25", 25.0f, 10.0f}),
                         ByName());

// The canopy opening turns the view up toward it at 180 degrees a second for a second, then back
// to straight ahead within half a second; the canopy unfolds, hangs tilted and flutters by a
// degree.
TEST_F(SkyDiver, SkyDiverLooksUpAtTheCanopy) {
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    toFreeFall();
    scene.main->onButtonPress("action");
    // The canopy unfolds from a narrow bundle, wide last, in 0.8 s.
    Transform& canopy = diver->parachute->transform();
    EXPECT_EQ(canopy.localScale, Vec3(0.1f, 0.5f, 0.1f));
    const Vec3 up = diver->parachuteLook->localPosition - look().localPosition;
    EXPECT_EQ(diver->initLook, math::lookRotation(up));
    frames(1);
    EXPECT_NEAR(math::angle(look().localRotation, Quat(1, 0, 0, 0)), 180.0f * kDt, 0.05f);
    seconds(0.38f);
    EXPECT_GT(canopy.localScale.y, 0.7f);
    EXPECT_LT(canopy.localScale.x, 0.35f);
    seconds(0.12f);
    EXPECT_EQ(look().localRotation, diver->initLook);  // up at the canopy by now
    EXPECT_GT(look().forward().y, 0.95f);
    until([&] { return diver->lookAtAircraftTimer <= 0.0f; }, 1.0f);
    until([&] { return diver->lookFront <= 0.0f; }, 1.0f);
    EXPECT_LT(math::angle(look().localRotation, Quat(1, 0, 0, 0)), 2.0f);
    EXPECT_EQ(canopy.localScale, Vec3(1.0f));
    const Vec3 e = diver->parachute->transform().localEulerAngles();
    EXPECT_NEAR(math::wrap180(e.y), 48.0f, 1e-3f);
    EXPECT_GE(math::wrap180(e.x), -6.5f - 1e-3f);
    EXPECT_LE(math::wrap180(e.x), -5.5f + 1e-3f);
    EXPECT_GE(math::wrap180(e.z), 5.5f - 1e-3f);
    EXPECT_LE(math::wrap180(e.z), 6.5f + 1e-3f);
}

struct LandingCase {
    const char* name;
    float z;  // over the runway strip, or the sea
};

std::ostream& operator<<(std::ostream& o, const LandingCase& c) {
    return o << c.name;
}

class SkyDiverLanding : public SkyDiver, public ::testing::WithParamInterface<LandingCase> {};

// Under the canopy the diver touches down on the ground and on the water and stops there.
TEST_P(SkyDiverLanding, SkyDiverLandsUnderTheCanopy) {
    jumpFrom(0.0f, 120.0f, GetParam().z);
    scene.main->onButtonPress("action");
    ASSERT_GT(until([&] { return d->onGround; }, 40.0f), 0.0f);
    frames(2);
    EXPECT_TRUE(diver->gameObject().activeSelf());
    EXPECT_EQ(d->armor, d->armorMax);
    EXPECT_EQ(d->speed, 0.0f);
    EXPECT_EQ(d->speedMultiplier, 0.0f);
    EXPECT_EQ(d->verticalAngle, 0.0f);
    EXPECT_EQ(throttleValue(), 0.0f);
    const Vec3 at = d->transform().position();
    seconds(2.0f);
    EXPECT_LT(glm::length(d->transform().position() - at), 0.1f);
    EXPECT_TRUE(scene.main->failedReason.empty());
}

INSTANTIATE_TEST_SUITE_P(SkyDiverLandings, SkyDiverLanding,
                         ::testing::Values(LandingCase{"onGround", -2000.0f},
                                           LandingCase{"onWater", 4500.0f}),
                         ByName());

// In free fall the "gear" is up: reaching the ground destroys the diver.
TEST_F(SkyDiver, SkyDiverCrashesInFreeFall) {
    jumpFrom(0.0f, 150.0f, -2000.0f);
    ASSERT_GT(until([&] { return !diver->gameObject().activeSelf(); }, 30.0f), 0.0f);
    EXPECT_EQ(d->armor, 0.0f);
    EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
}

// Paused, the diver's timers and canopy stand still.
TEST_F(SkyDiver, SkyDiverStandsStillWhilePaused) {
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    frames(5);
    scene.handler->togglePause();
    const float timer = diver->lookAtAircraftTimer, sway = diver->sway;
    seconds(1.0f);
    EXPECT_EQ(diver->lookAtAircraftTimer, timer);
    EXPECT_EQ(diver->sway, sway);
    scene.handler->togglePause();
    frames(1);
    EXPECT_LT(diver->lookAtAircraftTimer, timer);
}

// "action" three times from the airplane: the jump, the canopy, then the diver put away and the
// airplane the player's again, with the throttle slider back and the camera in its seat.
TEST_F(SkyDiver, SkyDiverActionThreeTimes) {
    jumpFrom(0.0f, 1500.0f, -2000.0f);
    EXPECT_FALSE(sliderShown());
    seconds(3.0f);
    scene.main->onButtonPress("action");
    EXPECT_TRUE(diver->isParachute);
    EXPECT_FALSE(scene.main->airplaneMode);
    EXPECT_FALSE(sliderShown());
    seconds(1.0f);
    scene.main->onButtonPress("action");
    EXPECT_TRUE(scene.main->airplaneMode);
    EXPECT_FALSE(diver->gameObject().activeSelf());
    EXPECT_EQ(Aircraft::activeAircraft.get(), plane);
    EXPECT_TRUE(sliderShown());
    EXPECT_TRUE(plane->controller->enabled());
    EXPECT_TRUE(plane->enabled());
    EXPECT_FALSE(plane->GetComponent<AutoAircraftControl>()->enabled());
    EXPECT_FALSE(plane->rBody->isKinematic);
    EXPECT_EQ(scene.camera->transform().parent(), &plane->transform());

    // The next press jumps again, the diver set for the jump once more.
    frames(5);
    scene.main->onButtonPress("action");
    EXPECT_FALSE(scene.main->airplaneMode);
    EXPECT_TRUE(diver->gameObject().activeSelf());
    EXPECT_FALSE(diver->isParachute);
    EXPECT_FALSE(diver->parachute->activeSelf());
    EXPECT_FALSE(sliderShown());
}

// A flight from the command line offers the jump on the HUD's action button, whose label names
// what the next tap does.
TEST_F(SkyDiver, SkyDiverActionButtonOnTheHud) {
    inAir(0.0f, 1500.0f, -2000.0f);
    ButtonSignal& signal = *scene.hud->actionButton;
    ASSERT_TRUE(signal.gameObject().activeInHierarchy());
    EXPECT_EQ(signal.ID, "action");
    const TextMesh& label = *scene.hud->actionButtonText;
    Button& button = *signal.GetComponent<Button>();
    auto tap = [&] {
        button.sendDown();
        button.sendUp(true);
    };
    for (const char* next : {"JUMP", "CHUTE", "PLANE", "JUMP"}) {
        EXPECT_EQ(label.text, next);
        tap();
        frames(10);
    }
    EXPECT_FALSE(scene.main->airplaneMode);
    EXPECT_TRUE(scene.handler->skyDiver->gameObject().activeSelf());
}

}  // namespace
}  // namespace aero::test
