// The weapons: the machine gun's magazine, overheat and recharge with the HUD ring, the lock-on
// scan (range, the central box, the best targets in turn), ground aiming with its marker (also
// from an aircraft whose pitch is drawn on its model), the enemy's gun, and the distance weapon's
// reach, damage and deployment.

#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "combat/CustomAction.h"
#include "combat/DistanceBasedWeapon.h"
#include "flight/LockObject.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"
#include "ui/ButtonSignal.h"

namespace aero::test {
namespace {

class Weapons : public CombatFixture {};

TEST_F(Weapons, HoldingFireEmptiesTheMagazineThenOverheatsAndRefills) {
    MachineGun* gun = mountGun();
    EXPECT_EQ(gun->ammo, 90);
    EXPECT_FLOAT_EQ(ringBar->progress, 1.0f);
    gun->fire();
    int shots = 0, lastShotFrame = -100, minGap = 1000;
    for (int f = 0; f < 1000 && gun->overheatTimer <= 0.0f; ++f) {
        const int before = gun->ammo;
        stepFrame();
        if (gun->ammo < before) {
            ++shots;
            minGap = std::min(minGap, f - lastShotFrame);
            lastShotFrame = f;
        }
    }
    EXPECT_EQ(shots, 90);
    EXPECT_GE(minGap * kFrame, 0.1f - 1e-4f);  // never faster than the fire rate
    EXPECT_EQ(gun->ammo, 0);
    EXPECT_FLOAT_EQ(gun->overheatTimer, 5.0f);
    // Overheated: no shot, no recharge; the ring fills back up.
    runFrames(100);
    EXPECT_EQ(gun->ammo, 0);
    EXPECT_NEAR(ringBar->progress, 2.0f / 5.0f, 0.01f);
    gun->stopFire();
    runFrames(151);
    EXPECT_EQ(gun->ammo, 90);
    EXPECT_FLOAT_EQ(ringBar->progress, 1.0f);
}

TEST_F(Weapons, ReleasedFireRechargesOneShotPerChargeTimePlusAFrame) {
    MachineGun* gun = mountGun();
    gun->fire();
    while (gun->ammo > 10) stepFrame();
    gun->stopFire();
    // 0.15 s counts down in eight frames of 0.02; the shot comes on the ninth.
    runFrames(1 + 9 * 78);
    EXPECT_EQ(gun->ammo, 89);
    runFrames(9);
    EXPECT_EQ(gun->ammo, 90);
    EXPECT_FLOAT_EQ(ringBar->progress, 1.0f);
    gun->fire();
    stepFrame();
    EXPECT_EQ(gun->ammo, 89);  // the fire timer ran down while the button was up
}

TEST_F(Weapons, LockOnSharesShotsOverTheTwoBestTargetsInTheCentralBox) {
    MachineGun* gun = mountGun(2);
    // Weight is cos(angle) * (range - distance): nearer and more central is better.
    const float sturdy = 1000.0f;  // the shots must not bring them down here
    FireTarget* best = target(Vec3(0, 1000, 100), FireTarget::enemyType::Building, sturdy);
    FireTarget* second = target(Vec3(5, 1000, 200), FireTarget::enemyType::Building, sturdy);
    FireTarget* third = target(Vec3(0, 1000, 350));
    const Vec3 edge = camera->viewportToWorldPoint(Vec3(0.81f, 0.5f, 150.0f));
    FireTarget* outside = target(edge);
    FireTarget* atRange = target(Vec3(0, 1000, -20 + 500));
    stepFrame();
    stepFrame();
    ASSERT_EQ(gun->validTargets.size(), 2u);
    EXPECT_EQ(gun->validTargets[0].get(), best);
    EXPECT_EQ(gun->validTargets[1].get(), second);
    ASSERT_TRUE(best->lockObject && third->lockObject && outside->lockObject);
    EXPECT_TRUE(best->lockObject->locked);
    EXPECT_TRUE(second->lockObject->locked);
    EXPECT_FALSE(third->lockObject->locked);
    EXPECT_FALSE(outside->lockObject->locked);
    EXPECT_FALSE(atRange->lockObject->locked);  // exactly at lockRange: strict less-than
    // Shots alternate between the two.
    gun->fire();
    std::vector<FireTarget*> aimed;
    for (int f = 0; f < 40 && aimed.size() < 4; ++f) {
        stepFrame();
        for (Component* c : ComponentRegistry::get().liveOfKind("Bullet")) {
            auto* b = static_cast<Bullet*>(c);
            if (b->target && b->life == Bullet::kBulletLife) aimed.push_back(b->target.get());
        }
    }
    ASSERT_GE(aimed.size(), 4u);
    EXPECT_EQ(aimed[0], best);
    EXPECT_EQ(aimed[1], second);
    EXPECT_EQ(aimed[2], best);
    EXPECT_EQ(aimed[3], second);
}

// The weight's two factors each decide an order: off the axis a nearer target loses to a farther
// one on it, and the lock range is a strict limit even with a slot free.
TEST_F(Weapons, TheLockWeightsTheAngleAndTheRangeIsStrict) {
    MachineGun* gun = mountGun(3);
    const Vec3 c = camera->transform().position();
    const float range = static_cast<float>(gun->lockRange);
    // Near the edge of the lock box: about 19 degrees off the axis, 140 ahead.
    const Vec3 offAxis = camera->viewportToWorldPoint(Vec3(0.77f, 0.5f, 140.0f));
    const float dOff = glm::length(offAxis - c);
    const float cosOff = glm::dot(offAxis - c, camera->transform().forward()) / dOff;
    ASSERT_LT(cosOff, 0.97f);
    // On the axis, at the distance whose weight lies between the off-axis target's weight with
    // the angle and without it.
    const float between = 0.5f * (cosOff * (range - dOff) + (range - dOff));
    const Vec3 onAxis = c + camera->transform().forward() * (range - between);
    const float sturdy = 1000.0f;
    FireTarget* near = target(offAxis, FireTarget::enemyType::Building, sturdy);
    FireTarget* central = target(onAxis, FireTarget::enemyType::Building, sturdy);
    // The camera sees along +z, so this one lies exactly at the range.
    FireTarget* atRange = target(c + Vec3(0.0f, 0.0f, range), FireTarget::enemyType::Building, sturdy);
    stepFrame();
    stepFrame();
    // The game camera follows the aircraft during a frame; the scan is judged from where it stood.
    cam->transform().setPosition(c);
    gun->updateLock();
    ASSERT_EQ(gun->validTargets.size(), 2u);
    EXPECT_EQ(gun->validTargets[0].get(), central);
    EXPECT_EQ(gun->validTargets[1].get(), near);
    ASSERT_TRUE(atRange->lockObject);
    EXPECT_FALSE(atRange->lockObject->locked);
}

TEST_F(Weapons, GroundAimingShowsTheMarkerAndAimsShotsAtTheHit) {
    GameObject* ground = make("Ground");
    ground->transform().setPosition(Vec3(0, 0, 0));
    ground->AddComponent<BoxCollider>()->size = Vec3(10000, 2, 10000);
    MachineGun* gun = mountGun();
    gun->raycast = true;
    gun->init();
    EXPECT_TRUE(hud->manualTarget->activeSelf());
    // Nose down 45 degrees: the ground lies ahead.
    gun->transform().setRotation(math::euler(45, 0, 0));
    Physics::syncTransforms();
    stepFrame();
    EXPECT_TRUE(gun->raycastGround);
    EXPECT_NEAR(gun->raycastPos.y, 1.0f, 0.01f);
    EXPECT_NEAR(gun->raycastPos.z, 999.0f, 1.0f);
    gun->fire();
    stepFrame();
    auto shots = ComponentRegistry::get().liveOfKind("Bullet");
    ASSERT_EQ(shots.size(), 1u);
    const Vec3 dir = static_cast<Bullet*>(shots[0])->vel / 1500.0f;
    EXPECT_NEAR(glm::dot(dir, glm::normalize(gun->raycastPos - gun->transform().position())), 1.0f, 1e-3f);
    // Looking up: nothing is hit, the marker hides, shots fly straight.
    gun->stopFire();
    gun->transform().setRotation(math::euler(-45, 0, 0));
    stepFrame();
    EXPECT_FALSE(gun->raycastGround);
    EXPECT_FALSE(hud->manualTarget->activeSelf());
}

// The aircraft pitched as flight pitches it: the drawn pitch on its model, the body (and the gun
// mounted on it) level on its heading. The ground ray and the shots follow the model's nose.
struct PitchCase {
    std::string name;
    float pitch;    // the model's pitch, degrees, positive nose down
    float heading;  // the body's heading, degrees
    bool hits;
    Vec3 at;  // the ground hit
};
void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << c.name;
}

class PitchedAim : public CombatFixture, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchedAim, TheGroundRayFollowsTheModelsNoseNotTheLevelMount) {
    const PitchCase& c = GetParam();
    GameObject* ground = make("Ground");
    ground->AddComponent<BoxCollider>()->size = Vec3(20000, 2, 20000);
    aircraft->transform().setRotation(math::euler(0, c.heading, 0));
    MachineGun* gun = mountGun();
    gun->raycast = true;
    gun->init();
    aircraft->verticalAngle = c.pitch;
    aircraft->model->localRotation = math::angleAxis(c.pitch, Vec3(1, 0, 0));
    Physics::syncTransforms();
    stepFrame();
    EXPECT_NEAR(gun->transform().forward().y, 0.0f, 1e-5f);  // the mount itself stays level
    EXPECT_EQ(gun->raycastGround, c.hits);
    EXPECT_EQ(hud->manualTarget->activeSelf(), c.hits);
    if (c.hits) {
        EXPECT_NEAR(gun->raycastPos.x, c.at.x, 1.0f);
        EXPECT_NEAR(gun->raycastPos.y, c.at.y, 0.01f);
        EXPECT_NEAR(gun->raycastPos.z, c.at.z, 1.0f);
    }
    // A shot leaves along the nose (at the hit when there is one).
    gun->fire();
    stepFrame();
    auto shots = ComponentRegistry::get().liveOfKind("Bullet");
    ASSERT_EQ(shots.size(), 1u);
    const Vec3 dir = static_cast<Bullet*>(shots[0])->vel / 1500.0f;
    EXPECT_NEAR(glm::dot(dir, aircraft->model->forward()), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Dives, PitchedAim,
    ::testing::Values(PitchCase{"steep_dive", 45.0f, 0.0f, true, {0.0f, 1.0f, 999.0f}},
                      PitchCase{"shallow_dive", 20.0f, 0.0f, true, {0.0f, 1.0f, 2744.7f}},
                      PitchCase{"dive_turned_east", 45.0f, 90.0f, true, {999.0f, 1.0f, 0.0f}},
                      PitchCase{"level", 0.0f, 0.0f, false, {}}, PitchCase{"climb", -30.0f, 0.0f, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Weapons, AnEnemyGunNeverScansNorSpendsAndItsShotsAreOnTheEnemyLayer) {
    MachineGun* gun = mountGun(3);
    gun->owner = nullptr;
    gun->isPlayer = false;
    target(Vec3(0, 1000, 100));
    const int ammo = gun->ammo;
    gun->fire();
    runFrames(5);
    EXPECT_TRUE(gun->validTargets.empty());
    EXPECT_EQ(liveBullets(), 0);
    gun->enemyLockFire();
    auto shots = ComponentRegistry::get().liveOfKind("Bullet");
    ASSERT_EQ(shots.size(), 1u);
    auto* shot = static_cast<Bullet*>(shots[0]);
    EXPECT_EQ(shot->gameObject().layer, GameLayers::kEnemyProjectile);
    EXPECT_FALSE(shot->isPlayer);
    EXPECT_FALSE(shot->owner);
    EXPECT_EQ(shot->transform().parent(), nullptr);
    EXPECT_EQ(gun->ammo, ammo);
}

// --- The distance weapon.

class DistanceWeapon : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        mission = liveMission();
        hud->actionButton = make("Action", &hud->gameObject())->AddComponent<ButtonSignal>();
        GameObject* g = make("Hose", &aircraft->gameObject());
        g->AddComponent<BombTriggerObject>();
        weapon = g->AddComponent<DistanceBasedWeapon>();
        weapon->horiDistance = 300.0f;
        weapon->vertDistance = 200.0f;
        weapon->weaponDamagePerSec = 10.0f;
        weapon->effect = make("Spray", g)->AddComponent<ParticleSystem>();
        weapon->actionText = "DROP";
    }
    FireTarget* fire(const Vec3& offset, float health = 16.0f) {
        return target(aircraft->transform().position() + offset, FireTarget::enemyType::Fire, health,
                      &mission->gameObject());
    }
    MissionObject* mission = nullptr;
    DistanceBasedWeapon* weapon = nullptr;
};

struct ReachCase {
    std::string name;
    Vec3 offset;
    bool reached;
};

class DistanceReach : public DistanceWeapon, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(DistanceReach, TheBoxIsInclusiveAtBothReaches) {
    const ReachCase& c = GetParam();
    FireTarget* t = fire(c.offset);
    weapon->init();
    stepFrame();
    EXPECT_EQ(hud->actionButton->gameObject().activeSelf(), c.reached);
    weapon->fire();
    runFrames(10);
    EXPECT_EQ(t->health < 16.0f, c.reached);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceReach,
                         ::testing::Values(ReachCase{"exactly_at_both_reaches", Vec3(300, 200, 0), true},
                                           ReachCase{"diagonal_inside", Vec3(200, -150, 200), true},
                                           ReachCase{"just_beyond_horizontally", Vec3(300.5f, 0, 0), false},
                                           ReachCase{"just_beyond_vertically", Vec3(0, -200.5f, 0), false}),
                         ByName());

TEST_F(DistanceWeapon, DamageFlowsWhileDeployedAndTheKillFiresTheCustomAction) {
    FireTarget* t = fire(Vec3(0, -100, 50), 1.0f);
    weapon->init();
    EXPECT_EQ(hud->actionButton->ID, "fire weapon 1");
    stepFrame();
    weapon->fire();
    stepFrame();  // deploys
    EXPECT_FLOAT_EQ(t->health, 1.0f);
    for (int i = 0; i < 4; ++i) stepFrame();
    EXPECT_NEAR(t->health, 1.0f - 4 * kFrame * 10.0f, 1e-4f);
    runFrames(2);
    EXPECT_LE(t->health, 0.0f);
    EXPECT_EQ(engine().routineCount(), 1u);  // the bomb's landing shake is on its way
}

TEST_F(DistanceWeapon, HeldAwayFromTargetsTheButtonDropsAndTheEffectStopsAfterTheDeployTime) {
    fire(Vec3(2000, 0, 0));
    weapon->init();
    weapon->fire();
    stepFrame();
    EXPECT_FALSE(weapon->isFire);
    EXPECT_TRUE(weapon->effect->emissionEnabled());
    EXPECT_FALSE(hud->actionButton->gameObject().activeSelf());
    runFrames(49);
    EXPECT_TRUE(weapon->effect->emissionEnabled());
    runFrames(2);
    EXPECT_FALSE(weapon->effect->emissionEnabled());
}

}  // namespace
}  // namespace aero::test
