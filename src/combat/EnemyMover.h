#pragma once
// A computer-flown aircraft's mover: a small steering machine. Each frame the mode picks a heading
// (and in some modes a speed), the mover turns toward it at its turn rate and flies on; path mode
// steers along route points instead. Every fireRate seconds it fires its weapon once at the player
// when the player is within 500 ahead. Modes: idle (straight on), run away (flee within 700, come
// back beyond), chase (close in on the player, break away within 120), random (an occasional new
// heading), path, follow (a given transform), finished (as run away, never fires) and tail (ride
// a point fixed to the player's aircraft). Low movers (below 1400) never head downward.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class PathData;
class Weapon;

class EnemyMover : public Component {
    AERO_COMPONENT(EnemyMover)
public:
    enum class moveType {
        Idle = 0,
        runAway = 1,
        chase = 2,
        random = 3,
        path = 4,
        follow = 5,
        finished = 6,
        tail = 7
    };
    static constexpr float kLowHeight = 1400.0f;
    static constexpr float kFleeDistance = 700.0f;
    static constexpr float kBreakAway = 120.0f;
    static constexpr float kFireDistance = 500.0f;
    static constexpr float kRandomTurnChance = 0.005f;

    moveType AI = moveType::Idle;
    int intValue = 0;  // a counter for the mission that owns the mover (the furthest race ring)
    Quat lookTarget{1.0f, 0.0f, 0.0f, 0.0f};
    float baseSpeed = 10.0f;
    float randomSpeed = 10.0f;
    float baseTurn = 10.0f;
    float randomTurn = 10.0f;
    Ref<Weapon> weapon;
    float fireRate = 4.0f;
    Ref<Transform> follow;
    std::vector<Ref<PathData>> entryPaths;
    bool completePath = false;
    Vec3 localTailPos{0.0f};
    Ref<Transform> tailPos;
    Ref<PathData> activePath;
    float fireTimer = 0.0f;
    float speed = 0.0f;
    float turn = 0.0f;
    bool haveWeapon = false;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    void steer(const Vec3& player, const Vec3& self, bool low);
    void lookAlong(const Vec3& goal);
    void pathStep(const Vec3& self);
    void checkFire(const Vec3& player, const Vec3& self, bool playerActive);
    PathData* randomEntry() const;
};

}  // namespace aero
