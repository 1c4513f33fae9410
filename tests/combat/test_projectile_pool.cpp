// Spawned shots and effects come back from the pool clean: whatever ended a shot's last life
// (its age, a hit, its own destruction or its parent's), the copy the next gun shot gets holds
// exactly what a new copy of the template holds, reads as a new object to old references, flies
// and hits again; a copy whose shape changed is freed instead; an effect plays again from the start.

#include <gtest/gtest.h>

#include <functional>

#include "combat/CombatFixture.h"
#include "platform/engine/Serialize.h"
#include "platform/render/ParticleSystem.h"

namespace aero::test {
namespace {

class ProjectilePool : public CombatFixture {
protected:
    // Every component's fields, name, layer, activity and pose of a copy, as one value.
    static nlohmann::json state(GameObject& o) {
        nlohmann::json out = {{"name", o.name}, {"layer", o.layer}, {"active", o.activeInHierarchy()}};
        for (auto& c : o.components()) out["components"].push_back({c->typeName(), dumpFields(*c)});
        for (Transform* t : o.transform().children()) out["children"].push_back(state(t->gameObject()));
        return out;
    }
    // An enemy's gun with the template, aimed from the enemy's place.
    MachineGun* enemyGun(GameObject* shot) {
        GameObject* enemy = make("Enemy", &handler->gameObject());
        enemy->transform().setPosition(Vec3(0.0f, 1000.0f, 600.0f));
        auto* gun = make("Gun", enemy)->AddComponent<MachineGun>();
        gun->projectile = shot;
        gun->isPlayer = false;
        return gun;
    }
    // The shot the enemy fired last.
    static Bullet* lastShot() {
        auto shots = ComponentRegistry::get().liveOfKind("Bullet");
        return shots.empty() ? nullptr : static_cast<Bullet*>(shots.back());
    }
};

struct EndCase {
    std::string name;
    // Ends the shot's first life; `t` is a target straight ahead of the enemy's shot.
    std::function<void(Bullet&, FireTarget& t)> end;
};

class PooledShotEnd : public ProjectilePool, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PooledShotEnd, TheNextShotGetsTheCopyBackHoldingWhatANewCopyHolds) {
    GameObject* templ = bulletTemplate(300.0f);
    templ->GetComponent<Bullet>()->addSpeed = true;  // a run-time change of an authored value
    FireTarget* wall = target(Vec3(0.0f, 1000.0f, 300.0f), FireTarget::enemyType::Building, 1000.0f);
    stepFrame();
    // First life: an enemy's shot, on the enemy layer, aimed at the player, carried by the enemy.
    MachineGun* enemy = enemyGun(templ);
    enemy->owner = &enemy->transform().parent()->gameObject();
    enemy->enemyLockFire();
    Bullet* first = lastShot();
    ASSERT_NE(first, nullptr);
    first->owner = enemy->owner;
    first->life = 0.7f;
    stepFrame();
    ASSERT_EQ(first->gameObject().layer, GameLayers::kEnemyProjectile);
    ASSERT_FALSE(first->isPlayer);
    const Ref<Bullet> old(first);
    const Ref<GameObject> oldObject(&first->gameObject());
    GetParam().end(*first, *wall);
    runFrames(10);
    ASSERT_FALSE(old) << "the shot's first life did not end";
    ASSERT_EQ(Engine::get().pooledCount(*templ), 1u);

    // Second life: the next copy of the template is the same memory, and a new copy to everyone.
    GameObject* again =
        Engine::get().spawn(*templ, Vec3(0.0f, 2000.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), main->map.get());
    EXPECT_EQ(again, static_cast<Object*>(&first->gameObject()));
    EXPECT_FALSE(old) << "an old reference reads the reused copy";
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(Engine::get().pooledCount(*templ), 0u);
    GameObject* fresh =
        instantiate(*templ, Vec3(0.0f, 2000.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), main->map.get());
    EXPECT_EQ(state(*again), state(*fresh));

    // It flies and strikes like a new shot.
    destroy(fresh);
    auto* shot = again->GetComponent<Bullet>();
    shot->transform().setPosition(Vec3(0.0f, 1000.0f, 150.0f));
    shot->init();
    EXPECT_NEAR(glm::length(again->GetComponent<Rigidbody>()->velocity()), 300.0f, 0.01f);
    const float before = wall->health;
    runFrames(60);
    EXPECT_EQ(wall->health, before - static_cast<float>(shot->damage)) << "the reused shot missed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PooledShotEnd,
    ::testing::Values(EndCase{"aged_out", [](Bullet& b, FireTarget&) { b.life = 0.01f; }},
                      EndCase{"hit_a_target",
                              [](Bullet& b, FireTarget& t) {
                                  // On a layer that meets the wall, straight at it from just in front.
                                  b.gameObject().layer = 0;
                                  b.transform().setPosition(t.transform().position() -
                                                            Vec3(0.0f, 0.0f, 12.0f));
                                  b.transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
                                  b.init();
                              }},
                      EndCase{"destroyed_in_flight",
                              [](Bullet& b, FireTarget&) { destroy(&b.gameObject()); }},
                      EndCase{"destroyed_with_its_parent",
                              [](Bullet& b, FireTarget&) {
                                  GameObject* carrier = Engine::get().createObject("Carrier");
                                  b.transform().SetParent(&carrier->transform());
                                  destroy(carrier);
                              }}),
    ByName());

TEST_F(ProjectilePool, ACopyThatChangedShapeIsFreedAndTheNextOneIsWhole) {
    GameObject* templ = bulletTemplate(100.0f);
    GameObject* grown = Engine::get().spawn(*templ, Vec3(0.0f, 3000.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    grown->AddComponent<BoxCollider>();
    make("Extra", grown);
    destroy(grown);
    stepFrame();
    EXPECT_EQ(Engine::get().pooledCount(*templ), 0u);
    GameObject* next = Engine::get().spawn(*templ, Vec3(0.0f, 3000.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(next->components().size(), templ->components().size());
    EXPECT_EQ(next->transform().childCount(), 0u);
}

TEST_F(ProjectilePool, AReusedEffectPlaysItsBurstAgainFromTheStart) {
    GameObject* spark = makeTemplate("Spark");
    auto* ps = spark->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->duration = 0.1f;
    ps->burstCount = 12;
    ps->emissionRate = 0.0f;
    ps->startLifetime = MinMax(0.5f);
    ps->maxParticles = 20;
    auto particlesAfterAFrame = [&] {
        GameObject* fx = Engine::get().spawn(*spark, Vec3(0.0f, 3000.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        stepFrame();
        const int n = fx->GetComponent<ParticleSystem>()->particleCount();
        runFrames(20);  // the first burst is dying away when it goes
        destroy(fx);
        stepFrame();
        return n;
    };
    const int first = particlesAfterAFrame();
    ASSERT_EQ(Engine::get().pooledCount(*spark), 1u);
    EXPECT_EQ(particlesAfterAFrame(), first);
    EXPECT_EQ(first, 12);
}

}  // namespace
}  // namespace aero::test
