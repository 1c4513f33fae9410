// Projectiles: the launch turn of locked and enemy shots, the carrier's speed bonus, pausing,
// contacts (the carrier ignored, a target hit, terrain ending the shot with its impact effect),
// the fast shot that never passes through a target, homing and the flying axe.

#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "platform/math/Math.h"

namespace aero::test {
namespace {

class Projectiles : public CombatFixture {
protected:
    // The copy is only placed here, under the map. It gets its velocity from the init() or
    // lockTarget() call each test makes next, so an owner has to be set before that call.
    Bullet* launch(GameObject* templ, const Vec3& at, const Quat& rot = Quat(1, 0, 0, 0)) {
        return instantiate(*templ, at, rot, main->map.get())->GetComponent<Bullet>();
    }
};

struct TurnCase {
    std::string name;
    float distance;
    float expectedTurn;  // degrees
};

class LaunchTurn : public Projectiles, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LaunchTurn, ALockedShotTurnsAtMostFifteenDegreesAndOnlyBeyondAHundred) {
    const TurnCase& c = GetParam();
    // The target lies 60 degrees to the right of the muzzle.
    const Vec3 from(0, 2000, 0);
    // At distance 300 this puts the target at about (260, 2000, 150). The 60 degrees it lies off
    // the muzzle are well past the turn limit, so the limit, not the target's bearing, decides the
    // result.
    FireTarget* t =
        target(from + c.distance * Vec3(std::sin(glm::radians(60.0f)), 0, std::cos(glm::radians(60.0f))));
    stepFrame();  // the target readies its lock point
    Bullet* b = launch(bulletTemplate(), from);
    b->lockTarget(t);
    EXPECT_NEAR(math::angleBetween(b->transform().forward(), Vec3(0, 0, 1)), c.expectedTurn, 0.01f);
    EXPECT_EQ(b->currentLockTarget.get(), &t->transform());
    // The turn changes direction only: the speed stays the template's default, with no bonus
    // because the shot has no owner.
    EXPECT_NEAR(glm::length(b->vel), 1500.0f, 0.01f);
}

// The two distances lie on either side of the 100-unit threshold.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchTurn,
                         ::testing::Values(TurnCase{"at_80_keeps_the_muzzle_direction", 80.0f, 0.0f},
                                           TurnCase{"at_300_turns_15_degrees", 300.0f, 15.0f}),
                         ByName());

TEST_F(Projectiles, TheCarriersSpeedIsAddedOnlyWithAnOwner) {
    GameObject* templ = bulletTemplate();
    templ->GetComponent<Bullet>()->addSpeed = true;
    // The fixture leaves the aircraft kinematic; it becomes a dynamic body here before it is given
    // a velocity for the owned shot to pick up.
    aircraft->rBody->isKinematic = false;
    aircraft->rBody->setVelocity(Vec3(0, 0, 120));
    Bullet* owned = launch(templ, Vec3(0, 2000, 0));
    owned->owner = &aircraft->gameObject();
    owned->init();
    // Carrier and shot both head along +z, so the speeds simply add: 1500 + 120. The second shot
    // has the same addSpeed flag but no owner, and stays at 1500.
    EXPECT_NEAR(glm::length(owned->vel), 1620.0f, 0.01f);
    Bullet* enemy = launch(templ, Vec3(0, 2000, 0));
    enemy->init();
    EXPECT_NEAR(glm::length(enemy->vel), 1500.0f, 0.01f);
}

TEST_F(Projectiles, PauseFreezesBulletsAndTheirAgeAndResumesTheSameVelocity) {
    Bullet* b = launch(bulletTemplate(100.0f), Vec3(0, 3000, 0));
    b->init();
    stepFrame();
    const Vec3 at = b->transform().position();
    const float life = b->life;
    handler->isPaused = true;
    runFrames(10);
    EXPECT_NEAR(glm::length(b->transform().position() - at), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->life, life);
    handler->isPaused = false;
    runFrames(10);
    // Distance and age are both measured from the values taken before the pause, so the ten paused
    // frames must add nothing to either.
    EXPECT_NEAR(b->transform().position().z - at.z, 100.0f * 10 * kFrame, 0.5f);
    EXPECT_NEAR(b->life, life - 10 * kFrame, 1e-4f);
}

TEST_F(Projectiles, AShotTouchingItsCarrierLivesAndOneHittingTerrainEndsWithItsEffect) {
    GameObject* templ = bulletTemplate(200.0f);
    templ->layer = 0;  // so that it could touch the carrier
    GameObject* spark = makeTemplate("Spark");
    templ->GetComponent<Bullet>()->destroyedParticle = spark;
    Bullet* b = launch(templ, aircraft->transform().position());
    b->owner = &aircraft->gameObject();
    b->init();
    // The bullet may be destroyed during the frames below, so its survival is read through a Ref,
    // which turns false, and not through the raw pointer.
    Ref<GameObject> shot(&b->gameObject());
    runFrames(3);
    EXPECT_TRUE(shot);
    // The rock appears only after the carrier check, so nothing else can account for a shot lost
    // in the first three frames. It has no FireTarget and stands for terrain.
    GameObject* rock = make("Rock");
    rock->transform().setPosition(aircraft->transform().position() + Vec3(0, 0, 60));
    rock->AddComponent<BoxCollider>()->size = Vec3(20, 20, 2);
    runFrames(20);
    EXPECT_FALSE(shot);
    bool sparked = false;
    for (GameObject* g : engine().roots())
        if (g->name == "Spark") sparked = true;
    EXPECT_TRUE(sparked);
}

TEST_F(Projectiles, AFastShotNeverPassesThroughAThinTarget) {
    // 1500 units a second cross 30 units per physics step; the target is 1 unit thick.
    FireTarget* t = target(Vec3(0, 2000, 400));
    // Counting 30-unit steps from z = 0, the shot would be at 390 and then 420, on either side of
    // a box spanning 399.5 to 400.5, so checking end positions alone would miss it.
    t->GetComponent<BoxCollider>()->size = Vec3(4, 4, 1);
    Bullet* b = launch(bulletTemplate(), Vec3(0, 2000, 0));
    b->init();
    Ref<GameObject> shot(&b->gameObject());
    runFrames(30);
    EXPECT_FALSE(shot);
    // One hit takes 15 of the fixture's default 16 health; a hit counted twice would not leave 1.
    EXPECT_FLOAT_EQ(t->health, 1.0f);
}

TEST_F(Projectiles, AHomingBulletReAimsEveryStepAndFliesOnWhenItsTargetGoes) {
    GameObject* templ = bulletTemplate(300.0f);
    templ->GetComponent<Bullet>()->chase = true;
    // The target is 45 degrees to the right, more than the launch turn can cover, so the remaining
    // angle must be closed by the homing step.
    FireTarget* t = target(Vec3(400, 2000, 400));
    stepFrame();
    Bullet* b = launch(templ, Vec3(0, 2000, 0));
    b->lockTarget(t);
    stepFrame();
    const Vec3 toTarget = glm::normalize(t->transform().position() - b->transform().position());
    EXPECT_NEAR(glm::dot(glm::normalize(b->vel), toTarget), 1.0f, 1e-3f);
    const Vec3 last = b->vel;
    destroy(&t->gameObject());
    runFrames(3);
    // Comparing whole vectors checks that both speed and heading are kept once the target is gone.
    EXPECT_NEAR(glm::length(b->vel - last), 0.0f, 1e-3f);
}

TEST_F(Projectiles, AFlyingAxeSpinsSteersWhilePausedButDoesNotAge) {
    GameObject* templ = makeTemplate("Axe");
    templ->AddComponent<SphereCollider>()->radius = 0.5f;
    templ->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* model = makeTemplate("Model", templ);
    auto* axe = templ->AddComponent<FlyingAxe>();
    axe->display = &model->transform();
    FireTarget* t = target(Vec3(500, 2000, 0));
    stepFrame();
    auto* a =
        instantiate(*templ, Vec3(0, 2000, 0), Quat(1, 0, 0, 0), main->map.get())->GetComponent<FlyingAxe>();
    a->lockTarget(t);
    EXPECT_TRUE(a->locked);
    stepFrame();
    // The spin is read from the model's local rotation, so steering the axe itself cannot pass for
    // it.
    EXPECT_GT(math::angleBetween(a->display->localRotation * Vec3(1, 0, 0), Vec3(1, 0, 0)), 1.0f);
    const float life = a->life;
    handler->isPaused = true;
    const Vec3 before = a->transform().forward();
    runFrames(5);
    EXPECT_FLOAT_EQ(a->life, life);
    // The lower bound shows that steering goes on during the pause; the upper bound holds it to
    // the turn rate over five frames.
    EXPECT_GT(math::angleBetween(a->transform().forward(), before), 5.0f);  // 180 degrees a second
    EXPECT_LE(math::angleBetween(a->transform().forward(), before), 180.0f * 5 * kFrame + 0.01f);
}

}  // namespace
}  // namespace aero::test
