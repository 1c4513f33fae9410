// The autopilot in the development world: the frozen physics, the straight flight at its speed,
// the levelled model, the turn back beyond 3800 units, the climb within 200 units of the ground,
// the parked aircraft, the pause, and the body given back to the flight model.

#include "FlightFixture.h"
#include "flight/AutoAircraftControl.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

class Autopilot : public FlightFixture {
protected:
    // Over the runway strip, whose ground is at y 0, heading north; the autopilot takes over.
    void SetUp() override {
        FlightFixture::SetUp();
        inAir(0.0f, 800.0f, -2000.0f);
        a->speed = 40.0f;
        a->controller->disabled();
        autopilot = a->GetComponent<AutoAircraftControl>();
        ASSERT_NE(autopilot, nullptr);
    }
    // The heading of the aircraft's own rotation, in (-180, 180].
    float heading() const { return math::wrap180(math::eulerAngles(a->transform().rotation()).y); }
    Vec3 gear() const { return a->landingGear->position(); }
    // The height of the gear above the ground as the autopilot's ray sees it.
    float gearHeight() const {
        RaycastHit hit;
        if (!Physics::raycast(gear(), Vec3(0, -1, 0), Physics::kInfinity, Physics::kDefaultRaycastLayers,
                              &hit))
            return Physics::kInfinity;
        return gear().y - hit.point.y;
    }

    AutoAircraftControl* autopilot = nullptr;
};

// The hand-over freezes the body and keeps the speed; the autopilot flies along the drawn model's
// nose at that speed, and levels the model at 10 degrees a second.
TEST_F(Autopilot, AutopilotFreezesThePhysicsAndFliesStraightAtItsSpeed) {
    EXPECT_TRUE(autopilot->enabled());
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(autopilot->speed, 40.0f);
    EXPECT_FALSE(autopilot->parked);
    body().setAngularVelocity(Vec3(0.3f, 0.0f, 0.0f));
    frames(1);
    EXPECT_TRUE(body().isKinematic);
    EXPECT_EQ(body().angularVelocity(), Vec3(0.0f));

    a->model->localRotation = math::euler(20.0f, 0.0f, 0.0f);
    const Vec3 from = a->transform().position();
    frames(1);
    EXPECT_NEAR(math::angle(a->model->localRotation, Quat(1, 0, 0, 0)), 20.0f - 10.0f * kDt, 1e-3f);
    const Vec3 step = a->transform().position() - from;
    EXPECT_NEAR(glm::length(step), 40.0f * kDt, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(step), a->model->forward()), 0.99999f);

    // Levelled within two seconds; then ten seconds on, 400 units further on the same heading.
    seconds(2.0f);
    EXPECT_EQ(a->model->localRotation, Quat(1, 0, 0, 0));
    const Vec3 levelFrom = a->transform().position();
    seconds(10.0f);
    const Vec3 flown = a->transform().position() - levelFrom;
    EXPECT_NEAR(glm::length(flown), 40.0f * 10.0f, 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(flown), a->transform().forward()), 0.999999f);
    EXPECT_NEAR(heading(), 0.0f, 1e-4f);
}

struct TurnCase {
    const char* name;
    float distance;  // to where the autopilot was switched on, east (+) or west (-)
    float turn;      // degrees of heading in the first frame
};

std::ostream& operator<<(std::ostream& o, const TurnCase& c) {
    return o << c.name;
}

class AutopilotTurn : public Autopilot, public ::testing::WithParamInterface<TurnCase> {};

// At 3800 units or more from its start point (the height not counting) the autopilot turns back
// toward it at 30 degrees a second; closer it flies straight.
TEST_P(AutopilotTurn, AutopilotTurnsBackOnlyFrom3800Away) {
    const TurnCase c = GetParam();
    autopilot->center = a->transform().position() + Vec3(c.distance, 300.0f, 0.0f);
    frames(1);
    EXPECT_NEAR(heading(), c.turn, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(AutopilotTurns, AutopilotTurn,
                         ::testing::Values(TurnCase{"at3799", 3799.0f, 0.0f},
                                           TurnCase{"at3801", 3801.0f, 30.0f * 0.02f},
                                           TurnCase{"westAt3801", -3801.0f, -30.0f * 0.02f},
                                           TurnCase{"westAt3799", -3799.0f, 0.0f}),
                         ByName());

// Far away it turns at 30 degrees a second until it points back at its start point, and holds
// that heading.
TEST_F(Autopilot, AutopilotTurnEndsFacingTheStartPoint) {
    autopilot->center = a->transform().position() + Vec3(-5000.0f, 0.0f, 0.0f);
    seconds(1.0f);
    EXPECT_NEAR(heading(), -30.0f, 1e-2f);
    seconds(3.0f);
    const Vec3 home = autopilot->center - a->transform().position();
    const float homeHeading = std::atan2(home.x, home.z) * math::kRad2Deg;
    EXPECT_NEAR(heading(), homeHeading, 0.1f);
    frames(10);
    EXPECT_NEAR(heading(), homeHeading, 0.1f);
}

struct GroundCase {
    const char* name;
    float gearHeight;  // above the ground
    bool climbs;
};

std::ostream& operator<<(std::ostream& o, const GroundCase& c) {
    return o << c.name;
}

class AutopilotGround : public Autopilot, public ::testing::WithParamInterface<GroundCase> {};

// Less than 200 units above the ground it climbs straight up with the nose turning up at 90
// degrees a second; at 200 it flies level. The ground is a small block here: rays place their
// hits on the runway's long ground blocks only to within a unit.
TEST_P(AutopilotGround, AutopilotClimbsOnlyWithin200OfTheGround) {
    const GroundCase c = GetParam();
    frames(1);  // the body is frozen
    Transform& t = a->transform();
    GameObject* block = Engine::get().createObject("Block");
    block->transform().setPosition(Vec3(gear().x, 90.0f, gear().z));
    block->AddComponent<BoxCollider>()->size = Vec3(50.0f, 20.0f, 50.0f);
    t.setPosition(t.position() + Vec3(0.0f, 100.0f + c.gearHeight - gear().y, 0.0f));
    if (gear().y < 100.0f + c.gearHeight) t.setPosition(t.position() + Vec3(0.0f, 1e-4f, 0.0f));
    ASSERT_GE(gearHeight(), c.gearHeight);
    ASSERT_LT(gearHeight(), c.gearHeight + 1e-3f);
    const Vec3 from = t.position();
    frames(1);
    const Vec3 step = t.position() - from;
    const float noseUp = math::angle(a->model->localRotation, Quat(1, 0, 0, 0));
    if (c.climbs) {
        EXPECT_NEAR(step.y, 40.0f * kDt, 1e-3f);
        EXPECT_NEAR(glm::length(Vec2(step.x, step.z)), 0.0f, 1e-4f);
        EXPECT_NEAR(noseUp, 90.0f * kDt, 1e-3f);
        EXPECT_LT(a->model->forward().z, 1.0f);
        EXPECT_GT(a->model->forward().y, 0.0f);
    } else {
        EXPECT_NEAR(step.y, 0.0f, 1e-4f);
        EXPECT_NEAR(step.z, 40.0f * kDt, 1e-3f);
        EXPECT_EQ(noseUp, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(AutopilotGrounds, AutopilotGround,
                         ::testing::Values(GroundCase{"at199", 199.0f, true},
                                           GroundCase{"at200", 200.0f, false}),
                         ByName());

// Climbing out of the ground's reach it lowers the nose at 10 degrees a second, on the curve the
// nose draws, and flies on level above 200.
TEST_F(Autopilot, AutopilotLevelsOffAbove200) {
    Transform& t = a->transform();
    t.setPosition(t.position() + Vec3(0.0f, 150.0f - gearHeight(), 0.0f));
    const float up = until([&] { return gearHeight() >= 200.0f; }, 3.0f);
    EXPECT_NEAR(up, 50.0f / 40.0f, 2.0f * kDt);
    EXPECT_GT(a->model->forward().y, 0.999f);
    seconds(9.5f);
    EXPECT_EQ(a->model->localRotation, Quat(1, 0, 0, 0));
    const float y = gear().y;
    EXPECT_GT(gearHeight(), 200.0f + 40.0f * 5.0f);
    frames(10);
    EXPECT_NEAR(gear().y, y, 1e-3f);
}

// Paused, nothing moves; resumed, it flies on.
TEST_F(Autopilot, AutopilotStandsStillWhilePaused) {
    frames(1);
    scene.handler->togglePause();
    const Vec3 at = a->transform().position();
    a->model->localRotation = math::euler(20.0f, 0.0f, 0.0f);
    autopilot->center = at + Vec3(5000.0f, 0.0f, 0.0f);
    seconds(1.0f);
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_NEAR(heading(), 0.0f, 1e-5f);
    EXPECT_NEAR(math::angle(a->model->localRotation, Quat(1, 0, 0, 0)), 20.0f, 1e-3f);
    scene.handler->togglePause();
    frames(1);
    EXPECT_NEAR(glm::length(a->transform().position() - at), 40.0f * kDt, 1e-3f);
}

// Given back, the body is the flight model's again, on the heading the autopilot flew last, and
// the tilt flies it.
TEST_F(Autopilot, AutopilotGivesTheBodyBackToTheFlightModel) {
    autopilot->center = a->transform().position() + Vec3(4000.0f, 0.0f, 0.0f);
    seconds(1.0f);
    const float turned = heading();
    ASSERT_GT(turned, 25.0f);
    a->controller->init();
    EXPECT_FALSE(autopilot->enabled());
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(a->enabled());
    tilt(0.0f, 0.3f);
    const float y = height();
    seconds(3.0f);
    EXPECT_NEAR(heading(), turned, 0.5f);
    EXPECT_GT(height(), y + 5.0f);
    EXPECT_LT(a->verticalAngle, 0.0f);
}

// Switched on while standing on the ground, the autopilot is parked and leaves the physics alone.
TEST_F(FlightFixture, AutopilotParkedOnTheGround) {
    onRunway();
    frames(50);
    a->controller->disabled();
    auto* autopilot = a->GetComponent<AutoAircraftControl>();
    EXPECT_TRUE(autopilot->parked);
    const Vec3 at = a->transform().position();
    seconds(2.0f);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_LT(glm::length(a->transform().position() - at), 0.05f);
    EXPECT_FALSE(autopilot->frozeBody);
}

}  // namespace
}  // namespace aero::test
