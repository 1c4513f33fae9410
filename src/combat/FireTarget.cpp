// Targets: see FireTarget.h.

#include "combat/FireTarget.h"

#include "combat/EnemyMover.h"
#include "combat/ExplodeObject.h"
#include "combat/Projectile.h"
#include "core/AudioManager.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"

namespace aero {

// Carries a target from setup through hits to removal. init prepares the marker, blip and hidden
// remains; each hit goes through the virtual hitByProjectile, which calls the virtual destroyed
// once health reaches zero. ParticleFireTarget adds its own step before each of these two and then
// calls the base version, which does the health arithmetic and schedules the removal.
AERO_REGISTER_COMPONENT(FireTarget)
AERO_REGISTER_COMPONENT(ParticleFireTarget)

namespace {

void playOneOf(const std::vector<std::string>& clips, const Vec3& at) {
    if (clips.empty()) return;
    const std::string& clip =
        clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))];
    if (AudioManager* audio = AudioManager::manager.get()) audio->playSfx(clip, at);
}

}  // namespace

void FireTarget::fields(FieldVisitor& v) {
    v.field("bendObject", bendObject);
    v.field("lockObject", lockObject, Use::State);
    v.field("uid", uid);
    v.field("weight", weight, Use::State);
    v.field("lockTarget", lockTarget);
    v.field("importantTarget", importantTarget);
    v.field("health", health);
    v.field("Name", Name);
    v.field("destroyAudio", destroyAudio);
    v.field("hitAudio", hitAudio);
    v.field("showOnDestroy", showOnDestroy);
    v.field("radarIcon", radarIcon);
    v.field("addRadar", addRadar);
}

void FireTarget::init() {
    if (importantTarget) {
        addLockObject();
        // addRadar is cleared only when the blip was accepted, so a repeated init adds no second
        // one, while a refused one is tried again.
        if (addRadar && shared::addRadarBlip(&transform(), radarIcon, true)) addRadar = false;
    }
    if (showOnDestroy) showOnDestroy->SetActive(false);
}

void FireTarget::addLockObject() {
    // An existing marker is kept, so init may run more than once. Without a HUD lockObject stays
    // null, which initLock and endLock both accept.
    if (lockObject) return;
    if (!lockTarget) lockTarget = &transform();
    GameControl* hud = shared::hud();
    lockObject = hud ? hud->addLockObject(lockTarget.get(), Name) : nullptr;
    if (lockObject) lockObject->bendObject = bendObject;
}

void FireTarget::initLock() {
    if (!lockObject) return;
    lockObject->gameObject().SetActive(true);
    lockObject->setLockActive();
}

void FireTarget::endLock() {
    if (!lockObject) return;
    if (lockObject->locked) {
        lockObject->state = LockObject::init;
        lockObject->locked = false;
    }
    // An important target keeps its marker on show after the lock ends; for others it is hidden
    // until the next initLock.
    if (!importantTarget) lockObject->gameObject().SetActive(false);
}

void FireTarget::hitByProjectile(Projectile* p) {
    // The object lives on for kRemoveDelay after its destruction, and a hit in that time must not
    // report or play it twice. With health 16 and damage 6 the values run 10, 4, -2, and the third
    // hit destroys.
    if (health <= 0.0f) return;
    health -= static_cast<float>(p ? p->damage : 0);
    if (health <= 0.0f)
        destroyed();
    else
        playOneOf(hitAudio, transform().position());
}

void FireTarget::destroyed() {
    shared::reportTargetDestroyed(&gameObject());
    playOneOf(destroyAudio, transform().position());
    if (showOnDestroy) showOnDestroy->SetActive(true);
    destroy(&gameObject(), kRemoveDelay);
}

void ParticleFireTarget::fields(FieldVisitor& v) {
    FireTarget::fields(v);
    v.field("particle", particle);
    v.field("objectsExplode", objectsExplode);
}

void ParticleFireTarget::hitByProjectile(Projectile* p) {
    // Health is tested before this hit's damage, so the reflex comes one hit late: from 6 with
    // damage 2, the first hit leaves 4 and the second one triggers it.
    if (health < kRunAwayHealth)
        if (auto* mover = GetComponent<EnemyMover>()) mover->AI = EnemyMover::moveType::runAway;
    FireTarget::hitByProjectile(p);
}

void ParticleFireTarget::destroyed() {
    // Debris and effect are placed under the world root, not under this object, because they must
    // outlast it: the effect lives 0.9 seconds, the target only 0.1.
    Transform* world = shared::worldRoot();
    for (std::size_t i = objectsExplode.size(); i-- > 0;)
        if (ExplodeObjectTrigger* part = objectsExplode[i].get())
            shared::createExplodeObject(&part->gameObject(), world);
    if (particle) {
        GameObject* fx =
            Engine::get().spawn(*particle, transform().position(), transform().rotation(), world);
        fx->transform().localScale = transform().localScale;
        destroy(fx, kEffectLife);
    }
    FireTarget::destroyed();
}

}  // namespace aero
