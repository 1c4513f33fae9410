// The machine gun: see MachineGun.h.

#include "combat/MachineGun.h"

#include "combat/FireTarget.h"
#include "combat/Projectile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "shell/GameLayers.h"
#include "shell/Shared.h"

namespace aero {

AERO_REGISTER_COMPONENT(MachineGun)

namespace {

void gradientFields(FieldVisitor& v, const char* times, const char* stops, ColorGradient& g) {
    std::vector<float> flat;
    for (const Color& c : g.colors) flat.insert(flat.end(), {c.r, c.g, c.b, c.a});
    v.field(times, g.times);
    v.field(stops, flat);
    g.colors.clear();
    for (std::size_t i = 0; i + 3 < flat.size(); i += 4) g.colors.emplace_back(flat[i], flat[i + 1], flat[i + 2], flat[i + 3]);
}

}  // namespace

void MachineGun::fields(FieldVisitor& v) {
    Weapon::fields(v);
    v.field("fireRate", fireRate);
    v.field("ammoMax", ammoMax);
    v.field("ammo", ammo, Use::State);
    v.field("ammoChargeTimer", ammoChargeTimer);
    v.field("overHeatDuration", overHeatDuration);
    gradientFields(v, "ammoReadyTimes", "ammoReadyColor", ammoReadyColor);
    gradientFields(v, "overheatTimes", "overheatColor", overheatColor);
    v.field("fireTimer", fireTimer, Use::State);
    v.field("ammoCharge", ammoCharge, Use::State);
    v.field("overheatTimer", overheatTimer, Use::State);
    v.field("firing", firing, Use::State);
    v.field("fireID", fireID, Use::State);
}

void MachineGun::init() {
    setEnabled(true);
    ammo = ammoMax;
    updateGreen();
    Weapon::init();
}

void MachineGun::updateGreen() {
    CircleProgressbar* r = ring();
    if (!r) return;
    r->color = ammoReadyColor;
    r->progress = ammoMax > 0 ? static_cast<float>(ammo) / static_cast<float>(ammoMax) : 0.0f;
}

void MachineGun::update() {
    if (!isPlayer || shared::flightPaused()) return;
    const float dt = Time::deltaTime;
    if (overheatTimer > 0.0f) {
        overheatTimer -= dt;
        if (CircleProgressbar* r = ring()) r->progress = 1.0f - overheatTimer / overHeatDuration;
        if (overheatTimer <= 0.0f) {
            ammo = ammoMax;
            updateGreen();
        }
        return;
    }
    updateLock();
    if (!firing && ammo < ammoMax) {
        if (ammoCharge <= 0.0f) {
            ammo += 1;
            updateGreen();
            ammoCharge = ammoChargeTimer;
        } else {
            ammoCharge -= dt;
        }
    }
    if (firing && fireTimer <= 0.0f) {
        if (ammo > 0) {
            shoot();
        } else {
            if (CircleProgressbar* r = ring()) r->color = overheatColor;
            overheatTimer = overHeatDuration;
        }
        fireTimer = fireRate;
    }
    fireTimer -= dt;
}

Projectile* MachineGun::launch(Transform* parent) {
    if (!projectile) return nullptr;
    GameObject* copy = instantiate(*projectile, transform().position(), transform().rotation(), parent);
    return copy->GetComponent<Projectile>();
}

void MachineGun::shoot() {
    Projectile* p = launch(shared::worldRoot());
    if (p) {
        p->owner = owner;
        if (!validTargets.empty()) {
            const std::size_t n = validTargets.size();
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
    ammo -= 1;
    updateGreen();
}

void MachineGun::enemyLockFire() {
    Projectile* p = launch(nullptr);
    if (!p) return;
    p->gameObject().layer = GameLayers::kEnemyProjectile;
    for (Transform* c : p->transform().children()) c->gameObject().layer = GameLayers::kEnemyProjectile;
    p->isPlayer = false;
    p->lockPlayer();
}

}  // namespace aero
