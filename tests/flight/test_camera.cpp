// The game camera: the chase behind the aircraft, the lift over terrain, the water splash and the
// world bending by height.

#include <gtest/gtest.h>

#include "flight/FlightFixture.h"
#include "flight/GameCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"
#include "world/HorizonBand.h"

namespace aero::test {

namespace {

class Chase : public FlightFixture {
protected:
    GameCamera& cam() const { return *scene.camera; }
    Vec3 seat() const { return a->camPosTarget->position(); }
    // A frame of the target frame rate: each chase step is then one of the rules' steps.
    static void atTargetFrameRate() { Time::deltaTime = 1.0f / 120.0f; }
};

TEST_F(Chase, ClosesFifteenPercentOfTheGapEachFrameForAStillAircraft) {
    inAir(0.0f, 500.0f, 0.0f);
    body().setVelocity(Vec3(0.0f));
    ASSERT_FLOAT_EQ(a->bias, 0.85f);
    a->rollAngle = 0.0f;
    a->verticalAngle = 0.0f;
    cam().transform().setPosition(seat() + Vec3(30.0f, 40.0f, -50.0f));
    cam().distance = 0.0f;
    cam().rollShift = 0.0f;
    atTargetFrameRate();
    for (int i = 0; i < 3; ++i) {
        const Vec3 before = cam().transform().position();
        const Vec3 expected = before * 0.85f + seat() * 0.15f;
        cam().updateFollowAndLook();
        const Vec3 after = cam().transform().position();
        EXPECT_NEAR(glm::length(after - expected), 0.0f, 1e-3f) << "frame " << i;
        EXPECT_NEAR(glm::length(after - seat()), 0.85f * glm::length(before - seat()), 1e-3f);
    }
    EXPECT_EQ(cam().targetDistance, 0.0f);
    // It looks half a unit below the look point.
    const Vec3 look = glm::normalize(a->camLookTarget->position() - Vec3(0, 0.5f, 0) - cam().transform().position());
    EXPECT_NEAR(glm::dot(cam().transform().forward(), look), 1.0f, 1e-4f);
}

// The chase closes its gap the same at every frame rate: 15 % of it per 1/120 s of game time.
class ChaseFrameRate : public Chase, public ::testing::WithParamInterface<float> {};
TEST_P(ChaseFrameRate, ClosesTheSameGapInTheSameTime) {
    inAir(0.0f, 500.0f, 0.0f);
    body().setVelocity(Vec3(0.0f));
    a->rollAngle = a->turnRollAngleAirMax;
    a->stallTimer = -5.0f;
    cam().transform().setPosition(seat() + Vec3(30.0f, 40.0f, -50.0f));
    cam().distance = 0.0f;
    cam().rollShift = 0.0f;
    const float gap = glm::length(cam().transform().position() - seat());
    Time::deltaTime = 1.0f / GetParam();
    for (int i = 0; i < static_cast<int>(std::lround(0.25f * GetParam())); ++i) cam().updateFollowAndLook();
    // 30 target frames: the bank offset is all there, the gap down to 0.85^30 of it.
    EXPECT_NEAR(cam().rollShift, 1.0f, 1e-3f);
    const Vec3 sideways = cam().transform().right() * 10.0f * cam().rollShift;
    EXPECT_NEAR(glm::length(cam().transform().position() - seat() - sideways), gap * std::pow(0.85f, 30.0f),
                0.3f);
}
INSTANTIATE_TEST_SUITE_P(Rates, ChaseFrameRate, ::testing::Values(30.0f, 60.0f, 120.0f, 144.0f));

TEST_F(Chase, DropsBackFiveUnitsInTheAirAtOneUnitPerSecond) {
    inAir(0.0f, 500.0f, 0.0f);
    body().setVelocity(Vec3(0.0f, 0.0f, 30.0f));
    cam().distance = 0.0f;
    Time::deltaTime = 0.5f;
    cam().updateFollowAndLook();
    EXPECT_FLOAT_EQ(cam().targetDistance, 5.0f);
    EXPECT_FLOAT_EQ(cam().distance, 0.5f);
    a->onGround = true;
    cam().updateFollowAndLook();
    EXPECT_FLOAT_EQ(cam().targetDistance, 2.0f);
    // A sky-diver leaves the distance as the airplane left it.
    a->skyDiver = true;
    body().setVelocity(Vec3(0.0f));
    cam().updateFollowAndLook();
    EXPECT_FLOAT_EQ(cam().targetDistance, 2.0f);
}

TEST_F(Chase, AStalledAircraftHoldsATenthOfTheBankOffset) {
    inAir(0.0f, 500.0f, 0.0f);
    a->rollAngle = a->turnRollAngleAirMax;
    a->stallTimer = -5.0f;
    cam().rollShift = 0.0f;
    atTargetFrameRate();
    cam().updateFollowAndLook();
    EXPECT_NEAR(cam().rollShift, 0.4f, 1e-5f);
    a->stallTimer = -1.0f;  // within 2 s after a stall
    cam().rollShift = 0.0f;
    cam().updateFollowAndLook();
    EXPECT_NEAR(cam().rollShift, 0.04f, 1e-5f);
}

TEST_F(Chase, StaysTwoUnitsAboveWhatLiesBelow) {
    inAir(0.0f, 500.0f, 0.0f);
    body().setVelocity(Vec3(0.0f));
    cam().distance = 0.0f;
    cam().rollShift = 0.0f;
    // A slab whose top lies one unit below where the chase would put the camera.
    const Vec3 C = seat() + Vec3(0.0f, 0.0f, -20.0f);
    const Vec3 D = C * 0.85f + seat() * 0.15f;
    GameObject* slab = Engine::get().createObject("Slab");
    slab->transform().setPosition(D - Vec3(0.0f, 1.0f + 0.5f, 0.0f));
    slab->AddComponent<BoxCollider>()->size = Vec3(50.0f, 1.0f, 50.0f);
    cam().transform().setPosition(C);
    atTargetFrameRate();
    cam().updateFollowAndLook();
    const Vec3 hit = D - Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 expected = (hit + Vec3(0.0f, 2.0f, 0.0f)) * 0.15f + C * 0.85f;
    EXPECT_NEAR(glm::length(cam().transform().position() - expected), 0.0f, 1e-2f);
}

// The splash: only low over the sea, fast, and never once destroyed.
struct SplashCase {
    std::string name;
    float height, speed, armor;
    bool emits;
};
class Splash : public Chase, public ::testing::WithParamInterface<SplashCase> {};
TEST_P(Splash, Conditions) {
    const SplashCase& c = GetParam();
    inAir(0.0f, 500.0f, 0.0f);
    GameObject* horizon = Engine::get().createObject("Horizon");
    horizon->transform().setPosition({0.0f, 0.0f, 0.0f});
    auto* splash = Engine::get().createObject("Splash")->AddComponent<ParticleSystem>();
    cam().horizon = &horizon->transform();
    cam().waterSplash = splash;
    a->transform().setPosition({0.0f, c.height, 0.0f});
    body().setVelocity(Vec3(0.0f, 0.0f, c.speed));
    a->armor = c.armor;
    cam().transform().setPosition({5.0f, 40.0f, -7.0f});
    cam().updateHorizon();
    EXPECT_EQ(splash->emissionEnabled(), c.emits);
    EXPECT_EQ(horizon->transform().position(), Vec3(5.0f, 0.0f, -7.0f));
    if (c.emits) {
        const Vec3 p = splash->transform().position();
        const float s = std::max(c.height / 5.0f, 10.0f);
        const Vec3 front = a->model->position() + a->transform().forward() * s;
        EXPECT_NEAR(p.x, front.x, 1e-3f);
        EXPECT_NEAR(p.z, front.z, 1e-3f);
        EXPECT_NEAR(p.y, 0.03f, 1e-5f);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, Splash,
                         ::testing::Values(SplashCase{"low_fast", 20.0f, 60.0f, 100.0f, true},
                                           SplashCase{"height_150", 150.0f, 50.0f, 100.0f, true},
                                           SplashCase{"at_200", 200.0f, 60.0f, 100.0f, false},
                                           SplashCase{"slow", 20.0f, 49.0f, 100.0f, false},
                                           SplashCase{"destroyed", 20.0f, 60.0f, 0.0f, false}),
                         ByName{});

// Low and fast over a shore or an island lower than 200: no spray, which would rise out of the
// ground; over the water beside it, spray.
TEST_F(Chase, NoSplashOverLand) {
    inAir(0.0f, 500.0f, 0.0f);
    GameObject* horizon = Engine::get().createObject("Horizon");
    auto* splash = Engine::get().createObject("Splash")->AddComponent<ParticleSystem>();
    cam().horizon = &horizon->transform();
    cam().waterSplash = splash;
    GameObject* island = Engine::get().createObject("Island");
    island->transform().setPosition({0.0f, 5.0f, 0.0f});  // its top 10 above the water
    island->AddComponent<BoxCollider>()->size = Vec3(200.0f, 10.0f, 200.0f);
    body().setVelocity(Vec3(0.0f, 0.0f, 60.0f));
    a->armor = 100.0f;
    for (const auto& [x, emits] : {std::pair{0.0f, false}, std::pair{400.0f, true}}) {
        a->transform().setPosition({x, 30.0f, 0.0f});
        cam().updateHorizon();
        EXPECT_EQ(splash->emissionEnabled(), emits) << "x " << x;
    }
}

// --- The flight's own horizon and water splash, authored with the world.

TEST_F(Chase, TheWorldsHorizonFollowsTheCameraAndItsSplashSprays) {
    inAir(0.0f, 20.0f, 4000.0f);  // low over the development world's sea
    ASSERT_TRUE(cam().horizon);
    ASSERT_TRUE(cam().waterSplash);
    // The development world has no sky: the camera gets its lens here, as the island's sky gives it.
    auto* lens = cam().gameObject().AddComponent<Camera>();
    cam().gameObject().tag = "MainCamera";
    cam().resetCameraSetting();
    throttle(1.0f);
    a->speed = a->topAirSpeed;
    frames(5);
    // The horizon stands at sea level under the camera.
    const Vec3 c = cam().transform().position();
    const Vec3 h = cam().horizon->position();
    EXPECT_NEAR(h.x, c.x, 1e-3f);
    EXPECT_NEAR(h.z, c.z, 1e-3f);
    EXPECT_NEAR(h.y, mapObject("Sea")->transform().position().y, 1e-3f);
    // Its band stands just inside the far clip plane, tall enough to hide what lies beyond.
    auto* band = cam().horizon->gameObject().GetComponentInChildren<HorizonBand>();
    ASSERT_TRUE(band);
    const float farClip = lens->farClipPlane;
    EXPECT_NEAR(band->radius, band->farClipShare * farClip, 1e-2f);
    EXPECT_LT(band->radius, farClip);
    EXPECT_GE(band->height, (c.y - h.y) * (1.0f - band->farClipShare));
    // Low and fast over the sea: the spray is thrown ahead of the aircraft, on the water.
    EXPECT_TRUE(cam().waterSplash->emissionEnabled());
    EXPECT_TRUE(cam().waterSplash->isPlaying());
    EXPECT_GT(cam().waterSplash->particleCount(), 0);
    const Vec3 p = cam().waterSplash->transform().position();
    EXPECT_NEAR(p.y, h.y + 0.03f, 1e-4f);
    EXPECT_GT(glm::dot(p - a->transform().position(), a->transform().forward()), 9.0f);
    // Climbing away, the spray stops.
    a->transform().setPosition(a->transform().position() + Vec3(0.0f, 300.0f, 0.0f));
    frames(1);
    EXPECT_FALSE(cam().waterSplash->emissionEnabled());
}

// --- Bending, and the settings reset.

class Bending : public EngineFixture {};

TEST_F(Bending, ByTheCameraHeight) {
    // Without an authored controller the camera drives the enabled one.
    auto* other = make("Other")->AddComponent<CurvedWorld>();
    GameObject* camObj = make("GameCamera");
    camObj->AddComponent<Camera>();
    auto* cam = camObj->AddComponent<GameCamera>();
    other->disable = true;
    stepFrame();
    EXPECT_EQ(cam->curveWorld.get(), other);
    struct Row {
        float y, bend;
    };
    for (Row r : {Row{0.0f, 0.0f}, Row{2000.0f, -0.03f}, Row{4000.0f, -0.06f}, Row{9000.0f, -0.06f}}) {
        camObj->transform().setPosition({0.0f, r.y, 0.0f});
        stepFrame();
        EXPECT_NEAR(cam->bend, r.bend, 1e-6f) << r.y;
        // The controller's bend sizes along x and z both take it; the y size is left alone.
        EXPECT_NEAR(cam->curveWorld->bendSize.x, r.bend, 1e-6f) << r.y;
        EXPECT_NEAR(cam->curveWorld->bendSize.z, r.bend, 1e-6f) << r.y;
        EXPECT_EQ(cam->curveWorld->bendSize.y, 0.0f);
    }
    EXPECT_FALSE(cam->curveWorld->disable);  // switched on when it started
    // The ground falls away from a high camera, ahead and to the sides alike: at 2000 a point
    // 1000 away is drawn 3 lower, as the bent-position query of the lock markers answers.
    camObj->transform().setPosition({0.0f, 2000.0f, 0.0f});
    stepFrame();
    for (const Vec3 p : {Vec3(0.0f, 0.0f, 1000.0f), Vec3(1000.0f, 0.0f, 0.0f)}) {
        const Vec3 drawn = CurvedWorld::bend(p, camObj->transform().position(),
                                             camObj->transform().rotation(), cam->curveWorld->bendSize);
        EXPECT_NEAR(drawn.y, -3.0f, 1e-3f) << p.x;
        EXPECT_NEAR(CurvedWorld::bentPosition(p, *camObj->GetComponent<Camera>()).y, -3.0f, 1e-3f) << p.x;
    }
    // The curve eases in and out.
    EXPECT_LT(std::abs(cam->bendFor(400.0f)), 0.1f * 0.06f);
}

TEST_F(Bending, ResetCameraSetting) {
    GameObject* camObj = make("GameCamera");
    auto* camera = camObj->AddComponent<Camera>();
    auto* cam = camObj->AddComponent<GameCamera>();
    auto* splash = make("Splash")->AddComponent<ParticleSystem>();
    cam->waterSplash = splash;
    camera->fieldOfView = 30.0f;
    camera->farClipPlane = 100.0f;
    cam->resetCameraSetting();
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_EQ(camera->farClipPlane, 15000.0f);
    EXPECT_FALSE(splash->emissionEnabled());
}

}  // namespace

}  // namespace aero::test
