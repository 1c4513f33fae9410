#pragma once
// A weapon that launches nothing: while the pilot holds the context action button (and for
// deployDuration seconds after), every target of the running mission inside a box around the
// aircraft loses weaponDamagePerSec health a second, and the spray or drop effect emits. The
// action button shows only while a target is in reach. A target it destroys fires the optional
// CustomAction on the same object first (the bomb's whistle and blast).

#include <string>
#include <vector>

#include "combat/Weapon.h"

namespace aero {

class CustomAction;
class FireTarget;
class ParticleSystem;

class DistanceBasedWeapon : public Weapon {
    AERO_COMPONENT(DistanceBasedWeapon)
public:
    std::vector<Ref<FireTarget>> targets;  // the running mission's targets
    std::string actionText;                // the action button's label
    float horiDistance = 300.0f;           // reach in the x-z plane
    float vertDistance = 300.0f;           // reach in height
    float deployDuration = 1.0f;
    float weaponDamagePerSec = 1.0f;
    Ref<ParticleSystem> effect;
    float weaponDeployedTimer = 0.0f;
    bool isFire = false;
    Ref<CustomAction> customAction;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    void init() override;
    void fire() override { isFire = true; }
    void stopFire() override { isFire = false; }

    // The box test: inclusive at both reaches.
    bool inReach(const Vec3& target) const;

private:
    void fetchTargets();
};

}  // namespace aero
