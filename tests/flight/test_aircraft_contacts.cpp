// What a contact means to the aircraft: a touchdown, a scrape or a crash. The exact amounts come
// from contacts handed to the handlers directly (surfaces of the development world, a chosen
// drawn pitch, point and impact speed); the rest from real descents onto the world.

#include <cmath>

#include "FlightFixture.h"
#include "combat/Projectile.h"
#include "core/AudioManager.h"
#include "platform/physics/Collider.h"

namespace aero::test {
namespace {

enum class Surface { Runway, Grass, Water, Obstacle, Shot };

enum class Outcome { Touchdown, Damage, Destroyed, Ignored };

struct EnterCase {
    const char* name;
    Surface surface;
    float pitch;      // the pitch estimate, 0 to 90; negative: exactly landingAngle
    float aboveGear;  // height of the contact point over the landing gear
    float impact;     // relative speed
    bool landOnWater = false;
    bool wheelDown = true;
    float armor = 1000.0f;
    Outcome outcome = Outcome::Damage;
    float damage = 0.0f;
};

std::ostream& operator<<(std::ostream& o, const EnterCase& c) {
    return o << c.name;
}

class AircraftContactCase : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        inAir(0.0f, 500.0f, -2000.0f);
        seconds(0.5f);
        shot = Engine::get().createObject("Shot");
        shot->AddComponent<Projectile>()->damage = 15;
    }

    GameObject* surface(Surface s) const {
        switch (s) {
            case Surface::Runway:
                return mapObject("Runway");
            case Surface::Grass:
                return mapObject("Ground/GroundWest");
            case Surface::Water:
                return mapObject("Sea");
            case Surface::Obstacle:
                return mapObject("Tower");
            case Surface::Shot:
                return shot;
        }
        return nullptr;
    }
    // The drawn pitch that gives this pitch estimate (nose up).
    void pitchTo(float estimate) const {
        const float degrees = std::asin(estimate / 90.0f) * math::kRad2Deg;
        a->model->localRotation = math::angleAxis(-degrees, Vec3(1, 0, 0));
    }
    Collision contact(GameObject* other, float aboveGear, float impact) const {
        Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        c.relativeVelocity = Vec3(0.0f, -0.3f, 1.0f) * (impact / glm::length(Vec3(0.0f, -0.3f, 1.0f)));
        ContactPoint p;
        p.point = a->landingGear->position() + Vec3(0.0f, aboveGear, 0.0f);
        p.normal = Vec3(0.0f, 1.0f, 0.0f);
        c.contacts.push_back(p);
        return c;
    }

    GameObject* shot = nullptr;
};

class AircraftContactEnter : public AircraftContactCase, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(AircraftContactEnter, DecidesTouchdownScrapeOrCrash) {
    const EnterCase c = GetParam();
    a->armorMax = a->armor = c.armor;
    a->landOnWater = c.landOnWater;
    a->wheelIsDown = c.wheelDown;
    a->currentLandArea = nullptr;
    a->groundTimer = 0.0f;
    if (c.pitch < 0.0f) {
        pitchTo(15.0f);
        a->landingAngle = a->pitchEstimate();  // exactly at the limit
    } else {
        pitchTo(c.pitch);
    }
    GameObject* other = surface(c.surface);
    a->onCollisionEnter(contact(other, c.aboveGear, c.impact));

    switch (c.outcome) {
        case Outcome::Touchdown:
            EXPECT_TRUE(a->onGround);
            EXPECT_FLOAT_EQ(a->groundTimer, 0.7f);
            EXPECT_EQ(a->recoverTime, 0.0f);
            EXPECT_TRUE(body().useGravity);
            EXPECT_EQ(a->armor, c.armor);
            EXPECT_EQ(a->currentLandArea.get(), other->GetComponent<LandingArea>());
            break;
        case Outcome::Damage:
            EXPECT_FALSE(a->onGround);
            EXPECT_FLOAT_EQ(a->recoverTime, 0.3f);
            EXPECT_NEAR(c.armor - a->armor, c.damage, 1e-2f);
            EXPECT_TRUE(a->gameObject().activeSelf());
            break;
        case Outcome::Destroyed:
            EXPECT_EQ(a->armor, 0.0f);
            EXPECT_FALSE(a->gameObject().activeSelf());
            EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
            break;
        case Outcome::Ignored:
            break;
    }
}

// landingAngle 15. Damage: touchdown too steep (q - 15) v / 400 + 10 on a runway and
// (q - 15) v / 100 + 60 elsewhere, q = 999 for a contact away from the wheels; water v / 60 + 60;
// an obstacle v / 30 + 90; a shot its damage; gear up or grass 9999.
INSTANTIATE_TEST_SUITE_P(
    AircraftContacts, AircraftContactEnter,
    ::testing::Values(
        EnterCase{"runwayAt14_9", Surface::Runway, 14.9f, 0.0f, 20.0f, false, true, 1000.0f,
                  Outcome::Touchdown},
        EnterCase{"runwayAtTheLimit", Surface::Runway, -1.0f, 0.0f, 20.0f, false, true, 1000.0f,
                  Outcome::Damage, 10.0f},
        EnterCase{"runwayWheelsJustTouch", Surface::Runway, 5.0f, 0.149f, 20.0f, false, true, 1000.0f,
                  Outcome::Touchdown},
        EnterCase{"runwayFuselage", Surface::Runway, 0.0f, 1.0f, 50.0f, false, true, 1000.0f, Outcome::Damage,
                  (999.0f - 15.0f) * 50.0f / 400.0f + 10.0f},
        EnterCase{"runwayJustAboveTheWheels", Surface::Runway, 0.0f, 0.151f, 50.0f, false, true, 1000.0f,
                  Outcome::Damage, 133.0f},
        EnterCase{"grassFuselage", Surface::Grass, 0.0f, 1.0f, 50.0f, false, true, 1000.0f, Outcome::Damage,
                  (999.0f - 15.0f) * 50.0f / 100.0f + 60.0f},
        EnterCase{"grassWheels", Surface::Grass, 5.0f, 0.0f, 20.0f, false, true, 100.0f, Outcome::Destroyed},
        EnterCase{"grassWheelsLandOnWater", Surface::Grass, 5.0f, 0.0f, 20.0f, true, true, 100.0f,
                  Outcome::Touchdown},
        EnterCase{"water", Surface::Water, 5.0f, 0.0f, 60.0f, false, true, 100.0f, Outcome::Damage, 61.0f},
        EnterCase{"waterLandOnWater", Surface::Water, 5.0f, 0.0f, 20.0f, true, true, 100.0f,
                  Outcome::Touchdown},
        EnterCase{"runwayGearUp", Surface::Runway, 0.0f, 0.0f, 5.0f, false, false, 100.0f,
                  Outcome::Destroyed},
        EnterCase{"obstacle", Surface::Obstacle, 0.0f, 1.0f, 30.0f, false, true, 1000.0f, Outcome::Damage,
                  91.0f},
        EnterCase{"obstacleGearUp", Surface::Obstacle, 0.0f, 1.0f, 30.0f, false, false, 1000.0f,
                  Outcome::Damage, 91.0f},
        EnterCase{"shot", Surface::Shot, 0.0f, 1.0f, 300.0f, false, false, 1000.0f, Outcome::Damage, 15.0f}),
    [](const ::testing::TestParamInfo<EnterCase>& i) { return std::string(i.param.name); });

// Too steep on a runway: (pitch - landingAngle) x v / 400 + 10, with the pitch estimate itself.
TEST_F(AircraftContactCase, AircraftContactTooSteepCostsByThePitch) {
    a->armorMax = a->armor = 1000.0f;
    a->wheelIsDown = true;
    pitchTo(20.0f);
    const float p = a->pitchEstimate();
    a->onCollisionEnter(contact(mapObject("Runway"), 0.0f, 40.0f));
    EXPECT_NEAR(1000.0f - a->armor, (p - 15.0f) * 40.0f / 400.0f + 10.0f, 1e-3f);
}

// Paused or on display in the hangar, contacts mean nothing.
TEST_F(AircraftContactCase, AircraftContactIgnoredWhilePausedOrInTheHangar) {
    a->wheelIsDown = false;
    a->recoverTime = 0.0f;
    scene.handler->isPaused = true;
    a->onCollisionEnter(contact(mapObject("Runway"), 0.0f, 50.0f));
    a->onCollisionStay(contact(mapObject("Runway"), 0.0f, 50.0f));
    scene.handler->isPaused = false;
    a->hangarMode = true;
    a->onCollisionEnter(contact(mapObject("Runway"), 0.0f, 50.0f));
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_EQ(a->recoverTime, 0.0f);
    EXPECT_TRUE(a->gameObject().activeSelf());
}

struct StayCase {
    bool wheelDown;
    float pitch, speed;
    bool grounded;
};

class AircraftContactStay : public AircraftContactCase, public ::testing::WithParamInterface<StayCase> {};

// A lasting contact keeps a rolling aircraft on the ground (gravity on, grace time 0.3) unless the
// gear is up or the nose is at landingAngle or steeper.
TEST_P(AircraftContactStay, KeepsTheAircraftOnTheGround) {
    const StayCase c = GetParam();
    a->wheelIsDown = c.wheelDown;
    a->speed = c.speed;
    a->groundTimer = 0.0f;
    body().useGravity = false;
    pitchTo(c.pitch);
    auto* control = static_cast<AirplaneControl*>(a->controller.get());
    control->currentMagnitude = 0.0f;
    a->onCollisionStay(contact(mapObject("Runway"), 0.0f, c.speed));
    EXPECT_EQ(a->onGround, c.grounded);
    EXPECT_EQ(body().useGravity, c.grounded);
    EXPECT_FLOAT_EQ(a->groundTimer, c.grounded ? 0.3f : 0.0f);
    EXPECT_FLOAT_EQ(control->currentMagnitude, c.grounded && c.speed >= 1.0f ? c.speed / 100.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AircraftContactStays, AircraftContactStay,
                         ::testing::Values(StayCase{true, 5.0f, 30.0f, true},
                                           StayCase{true, 0.0f, 0.5f, true},
                                           StayCase{true, 14.9f, 30.0f, true},
                                           StayCase{true, 15.1f, 30.0f, false},
                                           StayCase{false, 0.0f, 30.0f, false}));

// --- Real descents onto the development world.

class AircraftDescent : public FlightFixture {
protected:
    // A gentle glide at x, z from `height` above the surface, nose 3 degrees down, throttle off.
    void glide(float x, float z, float height, bool gearDown) {
        inAir(x, height + 1.6f, z);
        if (gearDown) a->ToggleWheel();
        ASSERT_EQ(a->wheelIsDown, gearDown);
        throttle(0.0f);
        a->verticalAngle = 3.0f;
    }
};

TEST_F(AircraftDescent, AircraftTouchdownOnTheRunway) {
    glide(0.0f, -500.0f, 3.0f, true);
    ASSERT_GE(until([&] { return a->onGround; }, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(a->groundTimer, 0.7f);
    EXPECT_EQ(a->recoverTime, 0.0f);
    EXPECT_EQ(a->currentLandArea.get(), mapObject("Runway")->GetComponent<LandingArea>());
    EXPECT_TRUE(body().useGravity);
    seconds(3.0f);
    EXPECT_TRUE(a->onGround);
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_EQ(a->verticalAngle, 0.0f);
}

TEST_F(AircraftDescent, AircraftTouchdownOnGrassDestroys) {
    glide(300.0f, -500.0f, 3.0f, true);
    ASSERT_GE(until([&] { return !a->gameObject().activeSelf(); }, 10.0f), 0.0f);
    EXPECT_EQ(a->armor, 0.0f);
    EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
}

TEST_F(AircraftDescent, AircraftGearUpOnTheRunwayDestroys) {
    glide(0.0f, -500.0f, 3.0f, false);
    ASSERT_GE(until([&] { return !a->gameObject().activeSelf(); }, 10.0f), 0.0f);
    EXPECT_EQ(a->armor, 0.0f);
}

// Each wheel that meets the water is a contact of its own: v / 60 + 60 for every one.
TEST_F(AircraftDescent, AircraftWaterHurts) {
    glide(0.0f, 4000.0f, 3.0f, true);
    a->armorMax = a->armor = 1000.0f;
    float impact = 0.0f;
    ASSERT_GE(until(
                  [&] {
                      if (a->armor < a->armorMax) return true;
                      impact = glm::length(body().velocity());
                      return false;
                  },
                  10.0f),
              0.0f);
    const float each = impact / 60.0f + 60.0f;
    const float contacts = (a->armorMax - a->armor) / each;
    EXPECT_NEAR(contacts, std::round(contacts), 0.02f);
    EXPECT_GE(std::round(contacts), 1.0f);
    EXPECT_LE(std::round(contacts), 3.0f);
}

// Gear hidden by ToggleWheel, then flipped down again by ToggleLandingGear without showing it:
// the fuselage meets the runway above the wheels' level and scrapes.
TEST_F(AircraftDescent, AircraftFuselageScrapesTheRunway) {
    glide(0.0f, -500.0f, 2.0f, false);
    a->ToggleLandingGear();
    ASSERT_TRUE(a->wheelIsDown);
    ASSERT_FALSE(a->landingGear->gameObject().activeSelf());
    a->armorMax = a->armor = 100000.0f;
    float impact = 0.0f;
    ASSERT_GE(until(
                  [&] {
                      if (a->armor < a->armorMax) return true;
                      impact = glm::length(body().velocity());
                      return false;
                  },
                  10.0f),
              0.0f);
    const float expected = (999.0f - a->landingAngle) * impact / 400.0f + 10.0f;
    EXPECT_NEAR(a->armorMax - a->armor, expected, 0.1f * expected);
}

// With the engine failed the aircraft sinks at 20 a second: a physics step of 0.02 takes it 0.4
// lower, so its first contact with the runway is found anywhere up to 0.4 into the surface.
// Whatever that depth (the start height sets it) and the frame step, a level glide with the gear
// down touches down unhurt, and one with the gear hidden scrapes its fuselage.
struct SinkCase {
    float depth;  // how far into the runway the wheels are at the first physics step that finds it
    float frameStep;
    bool gearShown;
};

std::ostream& operator<<(std::ostream& o, const SinkCase& c) {
    return o << "depth " << c.depth << " at 1/" << std::lround(1.0f / c.frameStep)
             << (c.gearShown ? " gear shown" : " gear hidden");
}

class AircraftSinkingTouchdown : public FlightFixture, public ::testing::WithParamInterface<SinkCase> {};

TEST_P(AircraftSinkingTouchdown, DependsOnTheGearNotOnTheStep) {
    const SinkCase c = GetParam();
    // 3 units and the chosen depth over the runway, in whole steps of 0.4.
    const float sinkPerStep = 20.0f * Time::fixedDeltaTime;
    inAir(0.0f, 1.6f + 8.0f * sinkPerStep - c.depth, -500.0f, 0.0f);
    a->ToggleWheel();
    ASSERT_TRUE(a->wheelIsDown);
    if (!c.gearShown) {
        a->ToggleWheel();
        a->ToggleLandingGear();  // down, but the wheels stay hidden
    }
    ASSERT_TRUE(a->wheelIsDown);
    ASSERT_EQ(a->landingGear->gameObject().activeSelf(), c.gearShown);
    a->armorMax = a->armor = 100000.0f;
    a->EngineFailInit();
    throttle(0.3f);
    a->verticalAngle = 0.0f;
    for (float t = 0.0f; t < 2.0f && !a->onGround && a->armor == a->armorMax; t += c.frameStep)
        Engine::get().step(c.frameStep);
    if (c.gearShown) {
        EXPECT_TRUE(a->onGround);
        EXPECT_EQ(a->armor, a->armorMax);
        EXPECT_EQ(a->currentLandArea.get(), mapObject("Runway")->GetComponent<LandingArea>());
    } else {
        EXPECT_GT(a->armorMax - a->armor, (999.0f - a->landingAngle) * 20.0f / 400.0f);
    }
}

std::vector<SinkCase> sinkCases() {
    std::vector<SinkCase> cases;
    for (const float step : {1.0f / 60.0f, 1.0f / 30.0f})
        for (const bool gear : {true, false})
            for (const float depth : {0.02f, 0.1f, 0.2f, 0.3f, 0.38f}) cases.push_back({depth, step, gear});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AircraftSinking, AircraftSinkingTouchdown, ::testing::ValuesIn(sinkCases()),
                         [](const ::testing::TestParamInfo<SinkCase>& i) {
                             return "Depth" + std::to_string(std::lround(i.param.depth * 100.0f)) + "At" +
                                    std::to_string(std::lround(1.0f / i.param.frameStep)) +
                                    (i.param.gearShown ? "GearShown" : "GearHidden");
                         });

TEST_F(AircraftDescent, AircraftObstacleHurts) {
    inAir(160.0f, 50.0f, 200.0f);  // heading for the tower
    throttle(0.0f);
    const float before = a->armor;
    ASSERT_GE(until([&] { return a->armor < before; }, 10.0f), 0.0f);
    EXPECT_NEAR(before - a->armor, a->speed / 30.0f + 90.0f, 1.0f);
}

}  // namespace
}  // namespace aero::test
