#pragma once
// A weapon that launches projectiles at a fixed rate from a rechargeable magazine. Firing on an
// empty magazine overheats it for a while, after which it is full again; while the button is up
// it recharges one shot at a time. Shots go in turn to the locked targets, else to the ground
// point aimed at, else straight ahead. The HUD ring shows the magazine (or the overheat filling
// up). An enemy's gun fires single shots at the player through enemyLockFire.

#include "combat/Weapon.h"
#include "ui/CircleProgressbar.h"

namespace aero {

class Projectile;

class MachineGun : public Weapon {
    AERO_COMPONENT(MachineGun)
public:
    float fireRate = 0.1f;  // seconds between shots
    int ammoMax = 90;
    int ammo = 0;
    float ammoChargeTimer = 0.15f;  // seconds per recharged shot
    float overHeatDuration = 5.0f;
    // The ring's gradients: stop times and their colours, four numbers (r, g, b, a) per stop.
    std::vector<float> ammoReadyTimes, ammoReadyColor;
    std::vector<float> overheatTimes, overheatColor;
    float fireTimer = 0.0f;
    float ammoCharge = 0.0f;
    float overheatTimer = 0.0f;
    bool firing = false;
    int fireID = 0;  // the next locked target to take a shot

    void fields(FieldVisitor& v) override;
    void update() override;

    void init() override;
    void fire() override { firing = true; }
    void stopFire() override { firing = false; }
    void enemyLockFire() override;

private:
    void shoot();
    Projectile* launch(Transform* parent);
    void updateGreen();
    static ColorGradient gradient(const std::vector<float>& times, const std::vector<float>& flat);

    struct Gradients {
        ColorGradient ready, heat;
    };
    Fresh<Gradients> gradients_;  // made from the stops at init
};

}  // namespace aero
