// The day-night sky: the light, the palettes and the discs over the time of day, the clock and its
// wrap, the dome that follows the camera, and the shooting stars.

#include <gtest/gtest.h>

#include <cmath>

#include "core/GameData.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "support/EngineFixture.h"
#include "world/SunHandler.h"

namespace aero::test {

namespace {

// Four palette steps with colours that tell each entry and each palette apart.
Vec3 entryColor(int palette, int i) {
    return {0.1f * static_cast<float>(i + 1), 0.05f * static_cast<float>(palette + 1), 0.5f};
}

std::vector<Vec3> palette(int p) {
    return {entryColor(p, 0), entryColor(p, 1), entryColor(p, 2), entryColor(p, 3)};
}

void expectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
    EXPECT_NEAR(glm::length(got - want), 0.0f, tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                                    << "), want (" << want.x << ", " << want.y << ", " << want.z
                                                    << ")";
}

class Sky : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* camObj = make("Camera");
        camObj->tag = "MainCamera";
        lens = camObj->AddComponent<Camera>();
        lens->farClipPlane = 10000.0f;
        camObj->transform().setPosition(cameraAt);
        horizon = make("Horizon");
        curve = make("World")->AddComponent<CurvedWorld>();
        GameObject* sunObj = make("Sun");
        light = sunObj->AddComponent<Light>();
        sky = sunObj->AddComponent<SunHandler>();
        sky->skies = palette(0);
        sky->lights = palette(1);
        sky->ambients = palette(2);
        sky->daySkyColor = palette(3);
        sky->nightSkyColor = palette(4);
        // Elevation 2t: the sun rises at 0, stands overhead at 0.25, sets at 0.5; the moon half a
        // turn behind it.
        sky->sunPosition = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
        sky->moonPosition = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
        sky->sun = &make("SunDisc")->transform();
        sky->moon = &make("MoonDisc")->transform();
        sky->flare = &make("Flare")->transform();
        sky->sky = &make("Dome")->transform();
        sky->horizon = &horizon->transform();
        GameObject* star = makeTemplate("ShootingStar");
        star->AddComponent<ShootingStarScript>();
        sky->shootingStar = star;
    }

    // The scene at time t with the clock stopped, after one frame.
    void at(float t, float dt) {
        sky->timeOfTheDay = t;
        sky->timeStep = 0.0f;
        sky->init();
        engine().step(dt);
    }

    Vec3 fog() const { return Vec3(curve->fogColor); }
    Vec3 ambient() const { return Vec3(RenderSettings::ambientLight); }

    const Vec3 cameraAt{100.0f, 500.0f, -200.0f};
    Camera* lens = nullptr;
    GameObject* horizon = nullptr;
    CurvedWorld* curve = nullptr;
    Light* light = nullptr;
    SunHandler* sky = nullptr;
};

struct TimeRow {
    std::string name;
    float t;
    Vec3 lightAt;    // the light's position
    int step;        // palette step
    float blend;     // within it
    Vec3 sunOffset;  // from the camera
    Vec3 moonOffset;
};

class SkyOverTheDay : public Sky, public ::testing::WithParamInterface<TimeRow> {};

// The rules' worked values: light (40000 cos 2πt, -4000 + 40000 |sin 2πt|, 0); the disc at
// 3 (cos eπ, sin eπ, 0) for the curve's elevation e; step floor(4t) with blend 4t - step.
const TimeRow kTimes[] = {
    {"Zero", 0.0f, {40000, -4000, 0}, 0, 0.0f, {3, 0, 0}, {-3, 0, 0}},
    {"Quarter", 0.25f, {0, 36000, 0}, 1, 0.0f, {0, 3, 0}, {0, -3, 0}},
    {"Half", 0.5f, {-40000, -4000, 0}, 2, 0.0f, {-3, 0, 0}, {3, 0, 0}},
    {"ThreeQuarters", 0.75f, {0, 36000, 0}, 3, 0.0f, {0, -3, 0}, {0, 3, 0}},
    {"InsideAStep", 0.3f, {40000 * std::cos(0.6f * 3.14159265f), -4000 + 40000 * std::sin(0.6f * 3.14159265f), 0}, 1,
     0.2f, {3 * std::cos(0.6f * 3.14159265f), 3 * std::sin(0.6f * 3.14159265f), 0},
     {3 * std::cos(1.6f * 3.14159265f), 3 * std::sin(1.6f * 3.14159265f), 0}},
    {"LastStepBlendsIntoTheFirst", 0.875f, {40000 * std::cos(1.75f * 3.14159265f),
                                            -4000 + 40000 * std::fabs(std::sin(1.75f * 3.14159265f)), 0},
     3, 0.5f, {3 * std::cos(1.75f * 3.14159265f), 3 * std::sin(1.75f * 3.14159265f), 0},
     {3 * std::cos(2.75f * 3.14159265f), 3 * std::sin(2.75f * 3.14159265f), 0}},
};

TEST_P(SkyOverTheDay, LightPalettesAndDiscsFollowTheTime) {
    const TimeRow& row = GetParam();
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        at(row.t, dt);
        EXPECT_EQ(sky->currentTargetLightID, row.step);
        EXPECT_NEAR(sky->lightElapsed / sky->lightDuration, row.blend, 1e-4f);
        expectNear(sky->transform().position(), row.lightAt, 0.5f, "light position");
        // It shines from where it stands toward the camera.
        expectNear(light->direction(), glm::normalize(cameraAt - row.lightAt), 1e-4f, "light direction");
        const int next = (row.step + 1) % 4;
        auto blended = [&](int p) { return glm::mix(entryColor(p, row.step), entryColor(p, next), row.blend); };
        expectNear(fog(), blended(0), 1e-5f, "fog");
        expectNear(Vec3(lens->backgroundColor), blended(0), 1e-5f, "background");
        expectNear(Vec3(light->color), blended(1), 1e-5f, "light colour");
        expectNear(ambient(), blended(2), 1e-5f, "ambient");
        expectNear(sky->sun->position() - cameraAt, row.sunOffset, 1e-4f, "sun disc");
        expectNear(sky->moon->position() - cameraAt, row.moonOffset, 1e-4f, "moon disc");
        // The flare lies toward the sun disc, near the far plane, and every one of them faces the camera.
        const Vec3 toFlare = sky->flare->position() - cameraAt;
        EXPECT_GT(glm::dot(glm::normalize(toFlare), glm::normalize(row.sunOffset)), 0.999f);
        EXPECT_NEAR(glm::length(toFlare), 0.95f * lens->farClipPlane, 1.0f);
        EXPECT_GT(glm::dot(sky->sun->forward(), -glm::normalize(row.sunOffset)), 0.9999f);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, SkyOverTheDay, ::testing::ValuesIn(kTimes), ByName());

TEST_F(Sky, TheClockWrapsToZeroAndTheNextStepShowsAFrameLater) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        at(0.999f, dt);
        ASSERT_EQ(sky->currentTargetLightID, 3);
        const Vec3 before = ambient();
        sky->timeStep = 0.1f;  // 0.1 × dt carries it past 1
        engine().step(dt);
        // Past 1 it becomes 0, not 1 less; the step moves on with its excess dropped ...
        EXPECT_EQ(sky->timeOfTheDay, 0.0f);
        EXPECT_EQ(sky->currentTargetLightID, 0);
        EXPECT_EQ(sky->lightElapsed, 0.0f);
        expectNear(Vec3(sky->currentAmbient), entryColor(2, 0), 0.0f, "current");
        expectNear(Vec3(sky->targetAmbient), entryColor(2, 1), 0.0f, "target");
        // ... and this frame shows no change.
        expectNear(ambient(), before, 0.0f, "ambient in the stepping frame");
        engine().step(dt);
        EXPECT_NEAR(sky->timeOfTheDay, 0.1f * dt, 1e-6f);
        expectNear(ambient(), glm::mix(entryColor(2, 0), entryColor(2, 1), 0.4f * dt), 1e-5f, "next frame");
    }
}

TEST_F(Sky, TheDayRunsWhileTheFlightIsPaused) {
    at(0.2f, 1.0f / 60.0f);
    sky->timeStep = 0.02f;
    Time::timeScale = 0.0f;
    engine().run(30, 1.0f / 30.0f);
    EXPECT_NEAR(sky->timeOfTheDay, 0.2f + 0.02f, 1e-5f);
    Time::timeScale = 1.0f;
}

TEST_F(Sky, AStoppedClockStillRefreshesTheSceneAndTheDomeFollows) {
    at(0.3f, 1.0f / 60.0f);
    RenderSettings::ambientLight = Color(0.0f);
    lens->transform().setPosition(cameraAt + Vec3(50.0f, 0.0f, 0.0f));
    engine().step(1.0f / 60.0f);
    EXPECT_EQ(sky->timeOfTheDay, 0.3f);
    expectNear(ambient(), glm::mix(entryColor(2, 1), entryColor(2, 2), 0.2f), 1e-5f, "ambient");
    expectNear(sky->sky->position(), cameraAt + Vec3(50.0f, 9.5f, 0.0f), 1e-3f, "dome");  // 500 up: 0.5 lower
}

struct DomeRow {
    std::string name;
    float height;  // over the horizon reference
    float lift;
};

class SkyDome : public Sky, public ::testing::WithParamInterface<DomeRow> {};

TEST_P(SkyDome, SinksOneUnitPerThousandOfHeightDownToThreeBelow) {
    const DomeRow& row = GetParam();
    EXPECT_NEAR(SunHandler::domeLift(row.height + 40.0f, 40.0f), row.lift, 1e-4f);
    horizon->transform().setPosition({0.0f, 40.0f, 0.0f});
    lens->transform().setPosition({7.0f, 40.0f + row.height, 9.0f});
    at(0.3f, 1.0f / 60.0f);
    expectNear(sky->sky->position(), Vec3(7.0f, 40.0f + row.height + row.lift, 9.0f), 1e-2f, "dome");
}

INSTANTIATE_TEST_SUITE_P(Heights, SkyDome,
                         ::testing::Values(DomeRow{"AtTheHorizon", 0.0f, 10.0f}, DomeRow{"At5000", 5000.0f, 5.0f},
                                           DomeRow{"At13000", 13000.0f, -3.0f},
                                           DomeRow{"At20000", 20000.0f, -3.0f},
                                           DomeRow{"BelowTheHorizon", -500.0f, 10.0f}),
                         ByName());

TEST_F(Sky, TheDomeTurnsWithTheClock) {
    at(0.3f, 1.0f / 60.0f);
    sky->timeStep = 0.5f;  // 10 degrees a second
    engine().run(30, 1.0f / 30.0f);
    const Vec3 turned = sky->sky->rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(std::atan2(turned.x, turned.z) * 180.0f / 3.14159265f, 10.0f, 0.05f);
}

struct StarRow {
    std::string name;
    float t;
    bool lowQuality;
    bool spawns;
};

class ShootingStars : public Sky, public ::testing::WithParamInterface<StarRow> {};

TEST_P(ShootingStars, FallOnlyInTheEveningAndNotInReducedDetail) {
    const StarRow& row = GetParam();
    Random::seed(7);
    GameData::lowQuality = row.lowQuality;
    at(row.t, 1.0f / 60.0f);
    int seen = 0;
    float lowest = 1e9f;
    for (int i = 0; i < 6000; ++i) {
        engine().step(1.0f / 60.0f);
        for (Transform* child : sky->sky->children()) {
            if (!child->gameObject().GetComponent<ShootingStarScript>()) continue;
            ++seen;
            lowest = std::min(lowest, child->localPosition.y);
        }
    }
    GameData::lowQuality = false;
    EXPECT_EQ(seen > 0, row.spawns);
    // Each one is gone once it has fallen to local height -60.
    if (row.spawns) {
        EXPECT_GT(lowest, -60.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Evenings, ShootingStars,
                         ::testing::Values(StarRow{"Evening", 0.7f, false, true},
                                           StarRow{"ReducedDetail", 0.7f, true, false},
                                           StarRow{"LateNight", 0.85f, false, false},
                                           StarRow{"Noon", 0.3f, false, false}),
                         ByName());

TEST_F(Sky, AShootingStarStartsOnItsRingAndFalls) {
    Random::seed(3);
    at(0.7f, 1.0f / 60.0f);
    GameObject* star = engine().instantiate(*sky->shootingStar, sky->sky.get());
    star->transform().setPosition(cameraAt + Vec3(0.0f, 70.0f, 100.0f));
    engine().step(1.0f / 60.0f);
    auto* s = star->GetComponent<ShootingStarScript>();
    EXPECT_GE(s->vertSpeed, 30.0f);
    EXPECT_LT(s->vertSpeed, 150.0f);
    EXPECT_GE(glm::length(s->horiSpeed), 5.0f);
    EXPECT_LE(glm::length(s->horiSpeed), s->vertSpeed);
    EXPECT_NEAR(s->horiSpeed.y, 0.0f, 1e-4f);  // sideways: it looked at the camera at its own height
}

struct CurveRow {
    std::string name;
    std::vector<float> samples;
    float t;
    float value;
};

class SkyCurve : public ::testing::TestWithParam<CurveRow> {};

TEST_P(SkyCurve, IsLinearBetweenEvenSamplesAndHeldOutside) {
    EXPECT_NEAR(SunHandler::curve(GetParam().samples, GetParam().t), GetParam().value, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Samples, SkyCurve,
                         ::testing::Values(CurveRow{"Between", {0, 1, 0}, 0.25f, 0.5f},
                                           CurveRow{"OnASample", {0, 1, 0}, 0.5f, 1.0f},
                                           CurveRow{"End", {0, 1, 3}, 1.0f, 3.0f},
                                           CurveRow{"PastTheEnd", {0, 1, 3}, 1.5f, 3.0f},
                                           CurveRow{"BeforeTheStart", {2, 1}, -0.5f, 2.0f},
                                           CurveRow{"Empty", {}, 0.5f, 0.0f}),
                         ByName());

TEST(SkyNight, LampsAreLitFromSixtyThreeToNinetyFiveHundredths) {
    for (const auto& [t, night] : std::vector<std::pair<float, bool>>{
             {0.62f, false}, {0.63f, true}, {0.8f, true}, {0.95f, true}, {0.96f, false}, {0.3f, false}})
        EXPECT_EQ(SunHandler::isNightAt(t), night) << t;
}

}  // namespace

}  // namespace aero::test
