#pragma once
// What the aircraft asks of the arms around it without knowing the combat folder: the weapon fitted
// at its mount, and the shots that hit it. The combat folder's Weapon and Projectile are the kinds;
// an aircraft finds them on objects as these bases (GetComponent<FittedWeapon>, <Shot>).

#include "platform/engine/GameObject.h"

namespace aero {

class FittedWeapon : public Component {
public:
    // Takes the weapon into use on `carrier`, showing its state on the HUD ring `ring` (may be
    // null), once the weapon's copy sits at the mount.
    virtual void fitTo(GameObject& carrier, GameObject* ring) = 0;
    // Fired through the context action button only: the HUD shows no fire button for it.
    virtual bool firedByActionOnly() const = 0;
    virtual void fire() = 0;
    virtual void stopFire() = 0;
};

class Shot : public Component {
public:
    // The damage taken by what the shot hits.
    virtual int hitDamage() const = 0;
};

}  // namespace aero
