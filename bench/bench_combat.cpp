// The busiest fight: time per frame and heap allocations per frame with 20 enemy aircraft in
// chase and tail modes firing at the player, 200 projectiles in flight and 30 ground targets,
// while the player's lock-on gun scans and fires; and debris, a part bursting into fragments twice
// a second. Simulation only, headless, over the development world.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "combat/EnemyMover.h"
#include "combat/ExplodeObject.h"
#include "combat/FireTarget.h"
#include "combat/MachineGun.h"
#include "combat/Projectile.h"
#include "content/FlightScene.h"
#include "core/GameLayers.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/SpeedControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShatter.h"
#include "platform/render/Primitives.h"
#include "shell/GameHandler.h"

namespace {

using namespace aero;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemies = 20, kProjectiles = 200, kTargets = 30;

// An enemy fighter: a kinematic box that can be shot, flying `mode` with a gun.
void enemy(content::FlightScene& s, int i, EnemyMover::moveType mode) {
    GameObject* o = Engine::get().createObject("Enemy", &s.handler->transform());
    o->layer = GameLayers::kAI;
    o->transform().setPosition(Vec3(-400.0f + 40.0f * i, 900.0f, -1200.0f + 30.0f * i));
    o->AddComponent<BoxCollider>()->size = Vec3(10.0f, 3.0f, 9.0f);
    o->AddComponent<Rigidbody>()->isKinematic = true;
    o->AddComponent<ParticleFireTarget>()->health = 1e6f;
    auto* mover = o->AddComponent<EnemyMover>();
    mover->AI = mode;
    mover->baseSpeed = 60.0f;
    mover->localTailPos = Vec3(20.0f * (i % 5) - 40.0f, 15.0f, -150.0f - 10.0f * i);
    mover->fireRate = 1.0f;
    auto* gun = Engine::get().createObject("Gun", &o->transform())->AddComponent<MachineGun>();
    gun->projectile = s.combat.enemyProjectile;
    mover->weapon = gun;
}

// Keeps the sky holding kProjectiles shots (every shot of this scene is a Bullet): slow ones, each
// living its five seconds, launched the way a gun launches them.
void topUpShots(const content::FlightScene& s) {
    const int live = Projectile::inFlight();
    GameObject* shot = s.combat.projectile("Tracer");
    for (int i = live; i < kProjectiles; ++i) {
        const float f = static_cast<float>(i);
        GameObject* b =
            Engine::get().spawn(*shot, Vec3(3000.0f + f, 3000.0f + f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f),
                                s.map ? &s.map->transform() : nullptr);
        if (auto* bullet = b->GetComponent<Bullet>()) {
            bullet->velocity = 100.0f;
            bullet->init();
        }
    }
}

void BM_CombatBusiest(benchmark::State& state) {
    resetStatics();
    Input::reset();
    content::FlightScene scene = content::FlightScene::build(content::contentDir(), "devworld.json");
    if (const content::CatalogueWeapon* w = scene.combat.find("gun2"))
        scene.handler->selectedAircraftWeapon = w->weapon();
    scene.fly("plane11",
              content::FlightStart{std::nullopt, std::array<float, 4>{0.0f, 900.0f, -2000.0f, 0.0f}});
    scene.throttle->setValue(1.0f);
    Input::acceleration = Input::kRestingTilt + Vec3(0.15f, 0.0f, 0.0f);
    for (int i = 0; i < kEnemies; ++i)
        enemy(scene, i, i % 2 ? EnemyMover::moveType::tail : EnemyMover::moveType::chase);
    for (int i = 0; i < kTargets; ++i) {
        GameObject* t = Engine::get().createObject("Target", &scene.handler->transform());
        t->transform().setPosition(Vec3(-600.0f + 40.0f * i, 850.0f, 800.0f));
        t->AddComponent<BoxCollider>()->size = Vec3(20.0f);
        t->AddComponent<FireTarget>()->health = 1e6f;
    }
    Engine& engine = Engine::get();
    Aircraft::activeAircraft->FireWeapon1();
    // Six seconds, longer than a shot lives: the fight has reached its steady state (every kind of
    // short-lived copy has died and been spawned again) before the frames are measured.
    for (int i = 0; i < 360; ++i) {
        topUpShots(scene);
        engine.step(kFrame);
    }

    long long frames = 0;
    const long long before = allocationCount();
    for (auto _ : state) {
        topUpShots(scene);
        engine.step(kFrame);
        ++frames;
    }
    const long long allocations = allocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["shots"] =
        benchmark::Counter(static_cast<double>(ComponentRegistry::get().liveOfKind("Bullet").size()));
    resetStatics();
    Input::reset();
}
BENCHMARK(BM_CombatBusiest)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A part of 72 triangles shattering every half second beside the flying player: each burst's copy
// comes from the debris template, waits its delay, flies its fragments for their life and goes.
// Measured once every copy the rain needs at a time has been made; time and allocations per frame
// and per burst.
void BM_DebrisBursts(benchmark::State& state) {
    resetStatics();
    Input::reset();
    content::FlightScene scene = content::FlightScene::build(content::contentDir(), "devworld.json");
    scene.fly("plane11",
              content::FlightStart{std::nullopt, std::array<float, 4>{0.0f, 900.0f, -2000.0f, 0.0f}});
    GameObject* part = Engine::get().createObject("Part", &scene.handler->transform());
    part->transform().setPosition(Vec3(0.0f, 850.0f, 800.0f));
    part->AddComponent<MeshRenderer>(primitives::plane(Vec2(30.0f), 6), nullptr);
    part->AddComponent<ExplodeObjectTrigger>()->delay = 0.2f;
    Engine& engine = Engine::get();
    long long frame = 0, bursts = 0;
    auto next = [&] {
        if (frame++ % 30 == 0 && shared::createExplodeObject(part, shared::worldRoot())) ++bursts;
        engine.step(kFrame);
    };
    for (int i = 0; i < 600; ++i) next();

    const long long before = allocationCount(), burstsBefore = bursts;
    long long frames = 0;
    for (auto _ : state) {
        next();
        ++frames;
    }
    const double allocations = static_cast<double>(allocationCount() - before);
    const auto measuredBursts = static_cast<double>(bursts - burstsBefore);
    state.counters["allocs_per_frame"] = benchmark::Counter(frames ? allocations / static_cast<double>(frames) : 0.0);
    state.counters["allocs_per_burst"] = benchmark::Counter(measuredBursts > 0 ? allocations / measuredBursts : 0.0);
    state.counters["fragments"] =
        benchmark::Counter(static_cast<double>(ComponentRegistry::get().liveOfKind("MeshShatter").size()));
    resetStatics();
    Input::reset();
}
BENCHMARK(BM_DebrisBursts)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
