// A computer-flown aircraft's mover: see EnemyMover.h.

#include "combat/EnemyMover.h"

#include <cmath>

#include "combat/PathData.h"
#include "combat/Weapon.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace aero {

// Turns a steering mode into motion once per frame. In path mode, pathStep does all the moving and
// turning; in the other modes steer only writes lookTarget and sometimes speed, and update then
// turns toward lookTarget by at most turn * dt and flies along the new forward. start must run
// first, because it rolls speed and turn and sets the first heading. The fire check comes last and
// uses the positions read at the start of the frame. With no player, steer is skipped, so the
// mover holds its last heading and fires nothing.
AERO_REGISTER_COMPONENT(EnemyMover)

void EnemyMover::fields(FieldVisitor& v) {
    v.field("AI", AI);
    v.field("intValue", intValue, Use::State);
    v.field("lookTarget", lookTarget, Use::State);
    v.field("baseSpeed", baseSpeed);
    v.field("randomSpeed", randomSpeed);
    v.field("baseTurn", baseTurn);
    v.field("randomTurn", randomTurn);
    v.field("weapon", weapon);
    v.field("fireRate", fireRate);
    v.field("follow", follow);
    v.field("entryPaths", entryPaths);
    v.field("completePath", completePath, Use::State);
    v.field("localTailPos", localTailPos);
    v.field("tailPos", tailPos, Use::State);
    v.field("activePath", activePath, Use::State);
    v.field("fireTimer", fireTimer, Use::State);
    v.field("speed", speed, Use::State);
    v.field("turn", turn, Use::State);
    v.field("haveWeapon", haveWeapon, Use::State);
}

// Null when there are no entries, which callers must allow for. The index relies on Random::range
// leaving out its upper bound.
PathData* EnemyMover::randomEntry() const {
    if (entryPaths.empty()) return nullptr;
    return entryPaths[static_cast<std::size_t>(Random::range(0, static_cast<int>(entryPaths.size())))].get();
}

void EnemyMover::start() {
    const float r1 = Random::value(), r2 = Random::value(), r3 = Random::value();
    // A random first wait keeps movers that start together from firing in step: with fireRate 4
    // and a roll of 0.25 the first chance comes after about 1 second.
    fireTimer = r1 * fireRate;
    speed = baseSpeed + r2 * randomSpeed;
    turn = baseTurn + r3 * randomTurn;
    // Starting from the current rotation lets a mode that has set no heading yet fly straight on.
    lookTarget = transform().rotation();
    if (weapon) {
        haveWeapon = true;
        weapon->isPlayer = false;
    }
    Aircraft* player = Aircraft::activeAircraft.get();
    if (AI == moveType::tail && player) {
        // The tail point is a child of the player's aircraft, so it follows every turn by itself.
        // Its local position must be set before its world position is read below, where the mover
        // jumps onto it.
        GameObject* point = Engine::get().createObject(gameObject().name + "TailPos", &player->transform());
        point->transform().localPosition = localTailPos;
        tailPos = &point->transform();
        transform().setPosition(point->transform().position());
        transform().setRotation(player->transform().rotation());
    }
    if (AI == moveType::path) activePath = randomEntry();
}

void EnemyMover::lookAlong(const Vec3& goal) {
    // A zero vector has no direction, so the previous heading stays.
    if (glm::length(goal) > 0.0f) lookTarget = math::lookRotation(goal);
}

void EnemyMover::steer(const Vec3& P, const Vec3& S, bool low) {
    switch (AI) {
        case moveType::runAway:
        case moveType::finished: {
            const Vec3 D = S - P;
            // At 500 away the goal points away from the player, at 900 back toward it. For a low
            // mover the height part is then made positive: at height 1000 with the player at 800,
            // the goal's y is 200, a climb.
            Vec3 goal = glm::length(D) < kFleeDistance ? D : -D;
            if (low) goal.y = std::abs(S.y - P.y);
            lookAlong(goal);
            break;
        }
        case moveType::chase: {
            // localTailPos is added along the world axes here, not turned with the player, so the
            // 120 break-away is measured to that offset point.
            Vec3 V = (P - S) + localTailPos;
            if (glm::length(V) < kBreakAway) V = -V;
            // The wider range while battleTimer is not negative stops battle mode from flickering
            // at the edge: an armed mover 600 away keeps a battle going but does not begin one.
            const float R = Aircraft::battleTimer >= 0.0f ? 800.0f : 500.0f;
            if (haveWeapon && glm::length(V) < R) Aircraft::InBattleMode();
            lookAlong(Vec3(V.x, low ? std::abs(P.y - S.y + localTailPos.y) : V.y, V.z));
            break;
        }
        case moveType::random:
            // The chance is per frame, so a new heading comes about every 200 frames, roughly 3.3
            // seconds at 60 frames a second. lookTarget holds in between.
            if (Random::value() < kRandomTurnChance) {
                const Vec3 u = Random::insideUnitSphere();
                lookAlong(Vec3(u.x, low ? std::abs(u.y) : u.y, u.z));
            }
            break;
        case moveType::follow:
            if (follow) {
                const Vec3 D = follow->position() - S;
                const float R = Aircraft::battleTimer >= 0.0f ? 800.0f : 500.0f;
                if (haveWeapon && glm::length(D) < R) Aircraft::InBattleMode();
                // Speed equals the distance, so the mover slows as it closes in: 50 per second at
                // 50 away. This overwrites the speed rolled in start.
                speed = glm::length(D);
                lookAlong(D);
            }
            break;
        case moveType::tail:
            if (tailPos) {
                const Vec3 D = tailPos->position() - S;
                lookAlong(D);
                // With both speeds at 10, the mover flies at 20 when 100 away and at 14 when 4
                // away; randomSpeed serves as the floor here.
                speed = randomSpeed + std::min(glm::length(D), baseSpeed);
            }
            break;
        default:
            break;
    }
}

void EnemyMover::pathStep(const Vec3& S) {
    PathData* current = activePath.get();
    if (!current) return;
    const float dt = Time::deltaTime;
    const Vec3 W = current->transform().position();
    const Vec3 toW = W - S;
    // The heading is taken before the active point can change, so on the frame of arrival the turn
    // still aims at the point just reached, at the next point's turnSpeed.
    const Quat Q = glm::length(toW) > 0.0f ? math::lookRotation(toW) : transform().rotation();
    const float m = current->targetSpeed + speed;
    // A point counts as reached within one frame's travel, so it can't be jumped over: at m = 120
    // and dt = 0.02 that is 2.4.
    if (glm::length(toW) <= m * dt) {
        // An exit marks the route complete and starts again at a random entry. A point that is
        // neither an exit nor has successors stays active. If no entry exists, activePath becomes
        // null and later frames return at the top.
        if (current->exit) {
            completePath = true;
            activePath = randomEntry();
        } else if (!current->nextPaths.empty()) {
            activePath = current->nextPaths[static_cast<std::size_t>(
                Random::range(0, static_cast<int>(current->nextPaths.size())))];
        }
    }
    transform().setPosition(S + transform().forward() * (m * dt));
    const float turnSpeed = activePath ? activePath->turnSpeed : current->turnSpeed;
    transform().setRotation(math::rotateToward(transform().rotation(), Q, turnSpeed * dt));
}

void EnemyMover::checkFire(const Vec3& P, const Vec3& S, bool playerActive) {
    // The timer restarts whether or not a shot was possible, so a missed chance costs a full
    // fireRate. The dot product accepts the whole half-space ahead, up to 90 degrees off the nose.
    if (fireTimer > 0.0f) {
        fireTimer -= Time::deltaTime;
        return;
    }
    const Vec3 toPlayer = P - S;
    if (haveWeapon && weapon && playerActive && glm::length(toPlayer) <= kFireDistance &&
        glm::dot(toPlayer, transform().forward()) > 0.0f)
        weapon->enemyLockFire();
    fireTimer = fireRate;
}

void EnemyMover::update() {
    if (shared::flightPaused()) return;
    Aircraft* player = Aircraft::activeAircraft.get();
    const Vec3 P = player ? player->transform().position() : transform().position();
    const Vec3 S = transform().position();
    const bool low = S.y < kLowHeight;
    if (AI == moveType::path) {
        pathStep(S);
    } else {
        if (player) steer(P, S, low);
        const float dt = Time::deltaTime;
        transform().setRotation(math::rotateToward(transform().rotation(), lookTarget, turn * dt));
        transform().setPosition(S + transform().forward() * (speed * dt));
    }
    if (shared::gameFinished()) {
        AI = moveType::finished;
        return;
    }
    checkFire(P, S, player && player->gameObject().activeInHierarchy());
}

}  // namespace aero
