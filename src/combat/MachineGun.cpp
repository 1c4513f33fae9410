// The machine gun: see MachineGun.h.

#include "combat/MachineGun.h"

#include "combat/FireTarget.h"
#include "combat/Projectile.h"
#include "core/GameLayers.h"
#include "core/Shared.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"

namespace aero {

// Runs the player's gun from update, in a fixed order: overheat, lock scan, recharge, then at most
// one shot. init must come first, since it builds the ring's gradients and fills the magazine. An
// enemy's gun skips update altogether; enemyLockFire launches directly and touches neither ammo
// nor timers, so its pace is set by the caller.
AERO_REGISTER_COMPONENT(MachineGun)

void MachineGun::fields(FieldVisitor& v) {
    Weapon::fields(v);
    v.field("fireRate", fireRate);
    v.field("ammoMax", ammoMax);
    v.field("ammo", ammo, Use::State);
    v.field("ammoChargeTimer", ammoChargeTimer);
    v.field("overHeatDuration", overHeatDuration);
    v.field("ammoReadyTimes", ammoReadyTimes);
    v.field("ammoReadyColor", ammoReadyColor);
    v.field("overheatTimes", overheatTimes);
    v.field("overheatColor", overheatColor);
    v.field("fireTimer", fireTimer, Use::State);
    v.field("ammoCharge", ammoCharge, Use::State);
    v.field("overheatTimer", overheatTimer, Use::State);
    v.field("firing", firing, Use::State);
    v.field("fireID", fireID, Use::State);
}

ColorGradient MachineGun::gradient(const std::vector<float>& times, const std::vector<float>& flat) {
    ColorGradient g;
    // A stop needs all four of its numbers; 3 times with 10 numbers give two stops.
    for (std::size_t i = 0; i < times.size() && 4 * i + 3 < flat.size(); ++i) {
        g.times.push_back(times[i]);
        g.colors.emplace_back(flat[4 * i], flat[4 * i + 1], flat[4 * i + 2], flat[4 * i + 3]);
    }
    return g;
}

void MachineGun::init() {
    gradients_.ready = gradient(ammoReadyTimes, ammoReadyColor);
    gradients_.heat = gradient(overheatTimes, overheatColor);
    setEnabled(true);
    ammo = ammoMax;
    updateGreen();
    Weapon::init();
}

void MachineGun::updateGreen() {
    CircleProgressbar* r = ring();
    if (!r) return;
    r->color = gradients_.ready;
    r->progress = ammoMax > 0 ? static_cast<float>(ammo) / static_cast<float>(ammoMax) : 0.0f;
}

void MachineGun::update() {
    if (!isPlayer || shared::flightPaused()) return;
    const float dt = Time::deltaTime;
    if (overheatTimer > 0.0f) {
        overheatTimer -= dt;
        // The ring fills as the gun cools: with 2 of 5 seconds left it shows 0.6.
        if (CircleProgressbar* r = ring()) r->progress = 1.0f - overheatTimer / overHeatDuration;
        if (overheatTimer <= 0.0f) {
            ammo = ammoMax;
            updateGreen();
        }
        // Nothing below runs during an overheat, so there is no lock scan, recharge or shot.
        return;
    }
    updateLock();
    // Holding the button pauses the recharge countdown without resetting it.
    if (!firing && ammo < ammoMax) {
        if (ammoCharge <= 0.0f) {
            ammo += 1;
            updateGreen();
            ammoCharge = ammoChargeTimer;
        } else {
            ammoCharge -= dt;
        }
    }
    // An empty magazine overheats on the next attempt, not on the last round: with 90 rounds, the
    // 91st try does it.
    if (firing && fireTimer <= 0.0f) {
        if (ammo > 0) {
            shoot();
        } else {
            if (CircleProgressbar* r = ring()) r->color = gradients_.heat;
            overheatTimer = overHeatDuration;
        }
        // The timer restarts from fireRate without carrying over the remainder, so intervals round
        // up to whole frames: 0.1 at 0.03 a frame gives a shot every fourth frame, 0.12 apart.
        fireTimer = fireRate;
    }
    fireTimer -= dt;
}

Projectile* MachineGun::launch(Transform* parent) {
    if (!projectile) return nullptr;
    GameObject* copy = Engine::get().spawn(*projectile, transform().position(), aimRotation(), parent);
    return copy->GetComponent<Projectile>();
}

void MachineGun::shoot() {
    Projectile* p = launch(shared::worldRoot());
    if (p) {
        // The owner must be set before the launch calls below, because a Bullet reads its
        // carrier's speed in init.
        p->owner = owner;
        if (!validTargets.empty()) {
            const std::size_t n = validTargets.size();
            // The list can shrink between shots, so the index is wrapped on reading as well; three
            // targets are served 0, 1, 2, 0.
            FireTarget* t = validTargets[static_cast<std::size_t>(fireID) % n].get();
            if (t)
                p->lockTarget(t);
            else
                p->init();
            fireID = static_cast<int>((static_cast<std::size_t>(fireID) + 1) % n);
        } else if (raycast && raycastGround) {
            p->lockToPoint(raycastPos);
        } else {
            p->init();
        }
    }
    // The round is spent even when no projectile was made.
    ammo -= 1;
    updateGreen();
}

void MachineGun::enemyLockFire() {
    Projectile* p = launch(nullptr);
    if (!p) return;
    // Only the shot and its direct children change layer; deeper descendants keep theirs.
    p->gameObject().layer = GameLayers::kEnemyProjectile;
    for (Transform* c : p->transform().children()) c->gameObject().layer = GameLayers::kEnemyProjectile;
    p->isPlayer = false;
    p->lockPlayer();
}

}  // namespace aero
