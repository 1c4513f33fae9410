#pragma once
// Shots in flight. A Projectile is a short-lived rigid body launched by a machine gun: it ages out
// after its life, and its first contact with anything but its carrier reports the hit to the
// target or aircraft struck and ends it, leaving its impact effect. A Bullet flies at a constant,
// re-imposed velocity (with spread, the carrier's speed added, and optional homing); a FlyingAxe
// spins and steers onto its lock at a limited turn rate.

#include <string>

#include "core/Armament.h"
#include "platform/engine/GameObject.h"

namespace aero {

class FireTarget;
class Rigidbody;

class Projectile : public Shot {
    AERO_COMPONENT(Projectile)
public:
    // The farthest a locked or enemy shot turns at launch, and the distance within which it keeps
    // its muzzle direction.
    static constexpr float kLaunchTurn = 15.0f;
    static constexpr float kNoTurnDistance = 100.0f;
    // Seconds the impact effect plays before it is removed.
    static constexpr float kEffectLife = 1.5f;

    Ref<FireTarget> target;             // the target this shot was locked on
    float life = 7.0f;                  // seconds left
    int damage = 15;                    // taken from what it hits
    Ref<Transform> currentLockTarget;   // the point a homing shot steers to
    bool isPlayer = true;               // false for an enemy's shot
    Ref<GameObject> owner;              // the carrier: contacts with it are ignored
    Ref<GameObject> destroyedParticle;  // impact effect template
    std::string fireAudio;              // launch sound clip

    void fields(FieldVisitor& v) override;
    int hitDamage() const override { return damage; }
    void onEnable() override { ++flying_; }
    void onDisable() override { --flying_; }
    void onCollisionEnter(const Collision& c) override;

    // Shots in flight: enabled projectiles on active objects.
    static int inFlight() { return flying_; }
    static void resetInFlight() { flying_ = 0; }

    virtual void init();
    virtual void lockTarget(FireTarget* t);
    virtual void lockToPoint(const Vec3& /*p*/) {}
    virtual void destroyed();
    virtual void updateLife();
    virtual void lockPlayer() {}

protected:
    Rigidbody* body() const;
    // Turns toward looking at `p` by at most kLaunchTurn degrees, when p is beyond kNoTurnDistance.
    void turnToward(const Vec3& p);
    bool ended_ = false;

private:
    static inline int flying_ = 0;
};

class Bullet : public Projectile {
    AERO_COMPONENT(Bullet)
public:
    static constexpr float kBulletLife = 5.0f;

    bool addSpeed = false;     // the carrier's speed is added to the muzzle speed
    float velocity = 1500.0f;  // muzzle speed
    float spread = 0.0f;       // radius of the random scatter of the velocity
    bool chase = false;        // homes onto currentLockTarget on every physics step
    Vec3 vel{0.0f};            // the velocity the body is held at

    void fields(FieldVisitor& v) override;
    void fixedUpdate() override;
    void update() override { updateLife(); }

    void init() override;
    void lockTarget(FireTarget* t) override;
    void lockToPoint(const Vec3& p) override;
    void lockPlayer() override;
};

class FlyingAxe : public Projectile {
    AERO_COMPONENT(FlyingAxe)
public:
    static constexpr float kSpeed = 250.0f;
    static constexpr float kTurnRate = 180.0f;  // degrees per second
    static constexpr float kSpin = 1200.0f;     // degrees per second

    bool locked = false;
    Ref<Transform> display;  // the spinning model

    void fields(FieldVisitor& v) override;
    void fixedUpdate() override;
    void update() override;

    void init() override;
    void lockTarget(FireTarget* t) override;
    void lockToPoint(const Vec3& p) override;
    void lockPlayer() override;
};

}  // namespace aero
