#pragma once
// Everything the player can shoot at: enemy aircraft, ground buildings, fires. A FireTarget has
// health; an important one gets a lock marker and a radar blip at start. Hits cost health and
// play a hit sound; at zero it reports itself to a running destroy mission, plays a destruction
// sound, shows its remains and is removed 0.1 s later. ParticleFireTarget adds the explosion
// effect, the shattering of its model parts and the flight reflex of a wounded enemy aircraft.

#include <string>
#include <vector>

#include "flight/RadarObject.h"
#include "platform/engine/GameObject.h"

namespace aero {

class ExplodeObjectTrigger;
class LockObject;
class Projectile;

class FireTarget : public Component {
    AERO_COMPONENT(FireTarget)
public:
    enum class enemyType { BasicEnemy = 0, Building = 1, Fire = 2 };
    static constexpr float kRemoveDelay = 0.1f;

    bool bendObject = true;  // the lock marker sits on the curved-world position
    Ref<LockObject> lockObject;
    enemyType uid = enemyType::BasicEnemy;
    float weight = 0.0f;        // lock priority, written by the lock scan
    Ref<Transform> lockTarget;  // where markers and homing shots aim
    bool importantTarget = true;
    float health = 16.0f;
    std::string Name;
    std::vector<std::string> destroyAudio;  // clip names; one at random on destruction
    std::vector<std::string> hitAudio;      // one at random on a hit that leaves it standing
    Ref<GameObject> showOnDestroy;
    RadarObject::radarIcon radarIcon = RadarObject::EnemyAircraft;
    bool addRadar = true;

    void fields(FieldVisitor& v) override;
    void start() override { init(); }

    virtual void init();
    virtual void hitByProjectile(Projectile* p);
    virtual void destroyed();
    void initLock();
    void endLock();

private:
    void addLockObject();
};

class ParticleFireTarget : public FireTarget {
    AERO_COMPONENT(ParticleFireTarget)
public:
    static constexpr float kRunAwayHealth = 5.0f;
    static constexpr float kEffectLife = 0.9f;

    Ref<GameObject> particle;                               // explosion effect template
    std::vector<Ref<ExplodeObjectTrigger>> objectsExplode;  // model parts that shatter

    void fields(FieldVisitor& v) override;
    void hitByProjectile(Projectile* p) override;
    void destroyed() override;
};

}  // namespace aero
