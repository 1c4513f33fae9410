// Shots in flight: see Projectile.h.

#include "combat/Projectile.h"

#include "combat/FireTarget.h"
#include "core/AudioManager.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

// Flies a shot from launch to its end. The launcher spawns it, sets its owner and makes one launch
// call, which aims it and, except for FlyingAxe::lockPlayer, runs init to set the velocity and
// play the sound. After that fixedUpdate keeps up or steers the velocity. A collision and an
// expired life both end in destroyed, where ended_ makes sure that the effect and the removal
// happen once.
AERO_REGISTER_COMPONENT(Projectile)
AERO_REGISTER_COMPONENT(Bullet)
AERO_REGISTER_COMPONENT(FlyingAxe)

namespace {

// Exists for its initializer, which registers the reset during static initialization.
const bool registered = registerStaticReset([] { Projectile::resetInFlight(); });

// Where the player's aircraft is aimed at: its centre-of-mass point.
Transform* playerAimPoint() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return nullptr;
    return a->centerOfMass ? a->centerOfMass.get() : &a->transform();
}

}  // namespace

void Projectile::fields(FieldVisitor& v) {
    v.field("target", target, Use::State);
    v.field("life", life);
    v.field("damage", damage);
    v.field("currentLockTarget", currentLockTarget, Use::State);
    v.field("isPlayer", isPlayer);
    v.field("owner", owner, Use::State);
    v.field("destroyedParticle", destroyedParticle);
    v.field("fireAudio", fireAudio);
}

Rigidbody* Projectile::body() const {
    return GetComponent<Rigidbody>();
}

void Projectile::init() {
    if (fireAudio.empty()) return;
    if (AudioManager* audio = AudioManager::manager.get()) audio->playSfx(fireAudio, transform().position());
}

void Projectile::lockTarget(FireTarget* t) {
    // A null target clears the aim point too, so nothing is left to home on.
    target = t;
    currentLockTarget = t ? t->lockTarget : Ref<Transform>();
}

void Projectile::turnToward(const Vec3& p) {
    const Vec3 d = p - transform().position();
    // Too close to give a usable direction, so the shot keeps the rotation it was spawned with.
    // Otherwise the turn is capped at kLaunchTurn, and a target far to the side is not fully
    // faced.
    if (glm::length(d) <= kNoTurnDistance) return;
    transform().setRotation(math::rotateToward(transform().rotation(), math::lookRotation(d), kLaunchTurn));
}

void Projectile::onCollisionEnter(const Collision& c) {
    if (ended_ || shared::flightPaused()) return;
    // The collider may sit on a child of the body, so both objects are compared with the owner;
    // otherwise a shot could hit the aircraft that fired it.
    GameObject* struck = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
    if (owner && (struck == owner.get() || c.gameObject == owner.get())) return;
    if (!c.gameObject) return;
    // A target is looked for on the struck object itself, an aircraft's control also among its
    // parents. A shot that finds neither still ends here.
    if (auto* t = c.gameObject->GetComponent<FireTarget>())
        t->hitByProjectile(this);
    else if (auto* control = c.gameObject->GetComponentInParent<AircraftControl>())
        control->hit(this);
    destroyed();
}

void Projectile::destroyed() {
    if (ended_) return;
    ended_ = true;
    if (destroyedParticle)
        destroy(Engine::get().spawn(*destroyedParticle, transform().position(), transform().rotation()),
                kEffectLife);
    destroy(&gameObject());
}

void Projectile::updateLife() {
    if (shared::flightPaused()) return;
    // Life is tested before it is reduced, so the shot ends on the update after the one that uses
    // it up.
    if (life <= 0.0f)
        destroyed();
    else
        life -= Time::deltaTime;
}

// --- Bullet.

void Bullet::fields(FieldVisitor& v) {
    Projectile::fields(v);
    v.field("addSpeed", addSpeed);
    v.field("velocity", velocity);
    v.field("spread", spread);
    v.field("chase", chase);
    v.field("vel", vel, Use::State);
}

void Bullet::init() {
    // The carrier's speed is added to the field itself: 300 with a carrier at 80 gives 380. Each
    // init adds it again, so a launch must call init once.
    if (addSpeed && owner)
        if (auto* carrier = owner->GetComponent<Rigidbody>()) velocity += glm::length(carrier->velocity());
    vel = transform().forward() * velocity;
    // The offset lies within a sphere of radius spread: at velocity 300, a spread of 3 bends the
    // path by up to about 0.6 degrees.
    if (spread > 0.0f) vel += Random::insideUnitSphere() * spread;
    if (Rigidbody* rb = body()) rb->setVelocity(vel);
    life = kBulletLife;
    Projectile::init();
}

void Bullet::lockPlayer() {
    if (Transform* p = playerAimPoint()) turnToward(p->position());
    init();
}

void Bullet::lockTarget(FireTarget* t) {
    // Turning comes before init, which takes the velocity from the forward direction.
    if (t) turnToward(t->transform().position());
    init();
    Projectile::lockTarget(t);
}

void Bullet::lockToPoint(const Vec3& p) {
    // A shot can't look at its own position, so in that case it flies straight ahead.
    if (p != transform().position()) transform().LookAt(p);
    init();
}

void Bullet::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) return;
    if (shared::flightPaused()) {
        // Only the body is stopped; vel keeps the flight velocity, and the first step after the
        // pause restores it.
        rb->setVelocity(Vec3(0.0f));
        return;
    }
    if (chase && currentLockTarget) {
        const Vec3 d = currentLockTarget->position() - transform().position();
        // A chasing bullet faces its target at once, with no turn limit. Rebuilding vel from
        // forward also drops the spread given at launch.
        if (glm::length(d) > 0.0f) transform().setRotation(math::lookRotation(d));
        vel = transform().forward() * velocity;
    }
    rb->setVelocity(vel);
}

// --- FlyingAxe.

void FlyingAxe::fields(FieldVisitor& v) {
    Projectile::fields(v);
    v.field("locked", locked, Use::State);
    v.field("display", display);
}

void FlyingAxe::init() {
    // The small downward part lasts only until homing starts, since fixedUpdate sets a velocity
    // straight along forward.
    if (Rigidbody* rb = body()) rb->setVelocity(transform().forward() * kSpeed + Vec3(0.0f, -0.3f, 0.0f));
    Projectile::init();
}

void FlyingAxe::lockPlayer() {
    // init is not called here, so this launch plays no sound and gets its first velocity from
    // fixedUpdate.
    currentLockTarget = playerAimPoint();
    locked = true;
}

void FlyingAxe::lockTarget(FireTarget* t) {
    locked = true;
    init();
    Projectile::lockTarget(t);
}

void FlyingAxe::lockToPoint(const Vec3& p) {
    if (p != transform().position()) transform().LookAt(p);
    init();
}

void FlyingAxe::fixedUpdate() {
    if (!locked) return;
    // With no target left, homing ends for good and no further velocity is set here.
    if (!currentLockTarget) {
        locked = false;
        return;
    }
    const Vec3 d = currentLockTarget->position() - transform().position();
    // The turn is limited per step, so the axe flies a curve toward its target, unlike a chasing
    // bullet.
    if (glm::length(d) > 0.0f)
        transform().setRotation(math::rotateToward(transform().rotation(), math::lookRotation(d),
                                                   kTurnRate * Time::fixedDeltaTime));
    if (Rigidbody* rb = body()) rb->setVelocity(transform().forward() * kSpeed);
}

void FlyingAxe::update() {
    // The spin is applied to display alone, because turning the axe itself would disturb the
    // rotation that steering works on.
    if (display) display->Rotate(Vec3(0.0f, 0.0f, kSpin * Time::deltaTime));
    updateLife();
}

}  // namespace aero
