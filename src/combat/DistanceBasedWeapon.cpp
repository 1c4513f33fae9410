// The distance weapon: see DistanceBasedWeapon.h.

#include "combat/DistanceBasedWeapon.h"

#include <cmath>

#include "combat/CustomAction.h"
#include "combat/FireTarget.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/toolkit/TextMesh.h"
#include "ui/ButtonSignal.h"

namespace aero {

// Wears down mission targets near the weapon while it is deployed. update() does the work each
// frame: it tests reach, applies damage, runs the timer that isFire refills, and switches the
// effect and action button. fetchTargets() supplies the list at start and whenever update() finds
// it empty or holding a dead reference.
AERO_REGISTER_COMPONENT(DistanceBasedWeapon)

void DistanceBasedWeapon::fields(FieldVisitor& v) {
    Weapon::fields(v);
    v.field("targets", targets, Use::State);
    v.field("actionText", actionText);
    v.field("horiDistance", horiDistance);
    v.field("vertDistance", vertDistance);
    v.field("deployDuration", deployDuration);
    v.field("weaponDamagePerSec", weaponDamagePerSec);
    v.field("effect", effect);
    v.field("weaponDeployedTimer", weaponDeployedTimer, Use::State);
    v.field("isFire", isFire, Use::State);
    v.field("customAction", customAction, Use::State);
}

void DistanceBasedWeapon::fetchTargets() {
    targets.clear();
    GameObject* mission = shared::runningMissionObject();
    if (!mission) return;
    for (FireTarget* t : mission->GetComponentsInChildren<FireTarget>()) targets.emplace_back(t);
}

void DistanceBasedWeapon::start() {
    fetchTargets();
    customAction = GetComponent<CustomAction>();
}

void DistanceBasedWeapon::init() {
    if (GameControl* hud = shared::hud()) {
        if (hud->actionButton) hud->actionButton->ID = "fire weapon 1";
        if (hud->actionButtonText) hud->actionButtonText->setText(actionText);
    }
    setEnabled(true);
    Weapon::init();
}

bool DistanceBasedWeapon::inReach(const Vec3& p) const {
    const Vec3 w = transform().position();
    // The reach is an upright cylinder: with horiDistance 100, a target 60 along x and 80 along z
    // is just inside, provided its height differs by at most vertDistance.
    return std::abs(p.y - w.y) <= vertDistance && std::hypot(p.x - w.x, p.z - w.z) <= horiDistance;
}

void DistanceBasedWeapon::update() {
    const float dt = Time::deltaTime;
    bool reached = false;
    bool refresh = targets.empty();
    for (const Ref<FireTarget>& ref : targets) {
        FireTarget* t = ref.get();
        if (!t) {
            refresh = true;
            continue;
        }
        if (t->health <= 0.0f || !inReach(t->transform().position())) continue;
        // Set before the timer test, so the button appears for a target in reach even when nothing
        // is deployed.
        reached = true;
        if (weaponDeployedTimer <= 0.0f) continue;
        t->health -= dt * weaponDamagePerSec;
        // The hook runs before destroyed(), and the health test above keeps a finished target from
        // triggering it again.
        if (t->health <= 0.0f) {
            if (customAction) customAction->trigger();
            t->destroyed();
        }
    }
    // Refilled after the damage loop, so firing takes effect next frame. Once isFire clears, a
    // deployDuration of 2 leaves about two more seconds of damage.
    weaponDeployedTimer = isFire ? deployDuration : weaponDeployedTimer - dt;
    if (ParticleSystem* fx = effect.get()) {
        const bool on = weaponDeployedTimer >= 0.0f;
        fx->setEmission(on);
        if (on && !fx->isPlaying()) fx->play();
    }
    if (!reached) isFire = false;
    GameControl* hud = shared::hud();
    if (hud && hud->actionButton) hud->actionButton->gameObject().SetActive(reached);
    // Delayed until here because refilling the list inside the loop would invalidate its
    // iterators.
    if (refresh) fetchTargets();
}

}  // namespace aero
