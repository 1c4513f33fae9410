#pragma once
// A weapon carried at an aircraft's fire mount (or by an enemy). The base holds the shared settings
// and the aiming: the lock-on scan that picks the best targets in the central part of the game
// camera's view (maxLock > 0), or free aim at the ground point ahead or at a point lockRange ahead,
// with the HUD's aiming marker placed over it. The mount sits on the aircraft's level body while
// the pitch is drawn on its model, so the weapon aims as if it were carried by the pitched model.
// MachineGun and DistanceBasedWeapon do the firing.

#include <vector>

#include "core/Armament.h"
#include "platform/engine/GameObject.h"

namespace aero {

class CircleProgressbar;
class FireTarget;

class Weapon : public FittedWeapon {
    AERO_COMPONENT(Weapon)
public:
    // The lock box: targets whose viewport position lies within this of the centre on both axes.
    static constexpr float kLockBox = 0.3f;

    Ref<GameObject> projectile;                 // what a machine gun spawns per shot
    int lockRange = 500;                        // lock radius from the camera; free-aim distance
    int maxLock = 0;                            // targets locked at once; 0 aims freely
    bool onlyTriggerByAction = false;           // fired through the context action button only
    bool raycast = false;                       // aims at the ground point straight ahead
    bool raycastGround = false;                 // the last ground ray hit something
    bool isPlayer = true;                       // false on an enemy's weapon
    Vec3 raycastPos{0.0f};                      // the last ground hit
    std::vector<Ref<FireTarget>> validTargets;  // locked now, best first
    Ref<GameObject> owner;                      // the carrier
    Ref<GameObject> indicator;                  // the HUD ammunition ring
    int bombLayerMask = 0;                      // the "Landing" layer and the default layer

    void fields(FieldVisitor& v) override;

    virtual void init();
    void fire() override {}
    void stopFire() override {}
    void fitTo(GameObject& carrier, GameObject* ring) override;
    bool firedByActionOnly() const override { return onlyTriggerByAction; }
    // One shot at the player's aircraft (an enemy's weapon).
    virtual void enemyLockFire() {}
    // The lock-on scan, or the free aim and its marker.
    virtual void updateLock();

    // Where the weapon points: its own rotation carried by the owner's pitched model, if it has one.
    Quat aimRotation() const;

    // The objective a pilot aims at: the locked targets, best first (read-only view).
    const std::vector<Ref<FireTarget>>& locked() const { return validTargets; }

protected:
    CircleProgressbar* ring() const;

private:
    // Lists the lock scan refills every frame, kept for their memory.
    struct Scan {
        std::vector<FireTarget*> all, candidates;
    };
    Fresh<Scan> scan_;

    void scanTargets();
    void freeAim();
    static bool sortWeights(const FireTarget* a, const FireTarget* b);
};

}  // namespace aero
