// Targets and enemies: health against bullets, the wounded enemy that runs away, destruction
// (the destroy mission told, the effect, the debris that really shatters and falls, none in
// reduced detail), and the mover's modes (the tail among them), firing and paths.

#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "combat/EnemyMover.h"
#include "combat/ExplodeObject.h"
#include "combat/PathData.h"
#include "missions/CombatMissions.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShatter.h"
#include "platform/render/Primitives.h"

namespace aero::test {
namespace {

// Runs targets, their destruction and EnemyMover against the handler, aircraft, camera map and
// main controller that CombatFixture sets up. Damage goes straight into hitByProjectile or
// destroyed, so no bullet has to fly and collide, while movers get their random terms zeroed so
// that their steering can be predicted. The tests then step frames of 0.02 s and read public state
// such as health, AI, lookTarget and the registry's live components. Setup order matters:
// templates, modes and weapons are in place before the frame or hit that uses them.
class Targets : public CombatFixture {
protected:
    // The shot is handed to a target by the caller, so only its damage counts and its position is
    // left alone.
    Projectile* shotOf(int damage) {
        auto* p = make("Shot")->AddComponent<Projectile>();
        p->damage = damage;
        return p;
    }
    // With randomSpeed and randomTurn at zero, the goal a mover picks depends only on where it and
    // the player stand. The mode is set before the first frame, so that frame already steers by
    // it.
    EnemyMover* mover(const Vec3& at, EnemyMover::moveType mode, const Vec3& facing = Vec3(0, 0, 1)) {
        GameObject* o = make("Enemy", &handler->gameObject());
        o->transform().setPosition(at);
        o->transform().setRotation(math::lookRotation(facing));
        auto* m = o->AddComponent<EnemyMover>();
        m->AI = mode;
        m->randomSpeed = 0.0f;
        m->randomTurn = 0.0f;
        m->baseTurn = 90.0f;
        return m;
    }
};

TEST_F(Targets, ADefaultTargetSurvivesOneBulletAndFallsToTheSecond) {
    FireTarget* t = target(Vec3(0, 1000, 300));
    // The Ref turns false when the object goes, which the raw pointer t cannot show.
    Ref<GameObject> obj(&t->gameObject());
    t->hitByProjectile(shotOf(15));
    // The default health is 16: the first 15 leaves 1, the second leaves -14. Had the third hit
    // counted, the result would be -29.
    EXPECT_FLOAT_EQ(t->health, 1.0f);
    t->hitByProjectile(shotOf(15));
    t->hitByProjectile(shotOf(15));  // the same frame: ignored
    EXPECT_FLOAT_EQ(t->health, -14.0f);
    runFrames(6);
    EXPECT_FALSE(obj);
}

TEST_F(Targets, AWoundedEnemyRunsAwayEvenWhenTheSameHitDestroysIt) {
    struct Case {
        float health;
        int damage;
        bool survives;
    };
    // The first case drops from 4 to 3 and flees, the second from 4 to -11 and must still switch
    // to runAway, and the third from 6 to exactly 5 and keeps chasing, because the limit is
    // strict.
    for (const Case c : {Case{4.0f, 1, true}, Case{4.0f, 15, false}, Case{6.0f, 1, true}}) {
        SCOPED_TRACE(c.health + c.damage);
        auto* t = target<ParticleFireTarget>(Vec3(0, 1000, 300), FireTarget::enemyType::BasicEnemy, c.health);
        auto* m = t->gameObject().AddComponent<EnemyMover>();
        m->AI = EnemyMover::moveType::chase;
        // No frame runs between this hit and the checks, so the state read is the one the hit
        // itself left, even when it destroys the target.
        t->hitByProjectile(shotOf(c.damage));
        EXPECT_EQ(m->AI == EnemyMover::moveType::runAway, c.health < 5.0f);
        EXPECT_EQ(t->health > 0.0f, c.survives);
    }
}

TEST_F(Targets, DestructionTellsTheDestroyMissionAndShattersTheModelIntoFallingPieces) {
    // The drop measured near the end relies on this pull.
    Physics::gravity = Vec3(0, -9.81f, 0);
    GameObject* debris = makeTemplate("Debris");
    debris->AddComponent<ExplodeObject>();
    debris->AddComponent<MeshShatter>()->life = 2.0f;
    main->explodeObject = debris;
    GameObject* effect = makeTemplate("Boom");
    auto* mission = liveMission<DestroyMission>();
    mission->gameMode = MissionObject::MissionType::Destroy;
    auto* t = target<ParticleFireTarget>(Vec3(0, 1000, 300), FireTarget::enemyType::Building, 16.0f);
    t->particle = effect;
    GameObject* part = make("Hangar", &t->gameObject());
    part->AddComponent<MeshRenderer>(primitives::box(Vec3(20, 10, 30)), nullptr);
    auto* trigger = part->AddComponent<ExplodeObjectTrigger>();
    // At 0.02 s a frame the part stays whole for about five frames, long enough to look at it
    // before the burst.
    trigger->delay = 0.1f;
    t->objectsExplode.emplace_back(trigger);
    mission->targets.emplace_back(t);
    mission->setEnabled(true);
    // The mission needs a frame to start before the hit; the assertion below makes sure it already
    // counts the building.
    stepFrame();
    ASSERT_TRUE(mission->counts(FireTarget::enemyType::Building));
    // 20 damage against 16 health destroys the target in one hit.
    t->hitByProjectile(shotOf(20));
    EXPECT_TRUE(GameHandler::gameFinished);  // the only target: the mission is complete
    auto live = [](const char* cls) { return ComponentRegistry::get().liveOfKind(cls); };
    // Exactly one is live: the spawned copy counts, the template does not.
    ASSERT_EQ(live("ExplodeObject").size(), 1u);
    auto shatters = live("MeshShatter");
    ASSERT_EQ(shatters.size(), 1u);
    auto* pieces = static_cast<MeshShatter*>(shatters[0]);
    auto* whole = pieces->GetComponent<MeshRenderer>();
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->enabled());  // the part as it stood, until the delay is over
    EXPECT_FALSE(pieces->exploded());
    // Eight frames are 0.16 s, past the 0.1 s delay, so the whole model has given way to its
    // fragments.
    runFrames(8);
    EXPECT_FALSE(whole->enabled());
    ASSERT_GE(pieces->fragmentCount(), 6);
    std::vector<Vec3> start;
    for (int i = 0; i < pieces->fragmentCount(); ++i) start.push_back(pieces->fragmentPosition(i));
    // Another 1.5 s, which still ends inside the fragments' life of 2 s.
    runFrames(75);
    float spread0 = 0.0f, spread1 = 0.0f, drop = 0.0f;
    for (int i = 0; i < pieces->fragmentCount(); ++i) {
        // Distances are taken from fragment 0, so a movement shared by all the pieces cancels out
        // and only their flying apart makes the sum grow.
        spread0 += glm::length(start[static_cast<std::size_t>(i)] - start[0]);
        spread1 += glm::length(pieces->fragmentPosition(i) - pieces->fragmentPosition(0));
        drop += start[static_cast<std::size_t>(i)].y - pieces->fragmentPosition(i).y;
    }
    EXPECT_GT(spread1, spread0 * 1.5f);                        // flying apart
    // The mean drop must pass 1 unit. A free fall of 1.5 s would cover about 11, so pieces thrown
    // upwards at first still leave plenty of room.
    EXPECT_GT(drop / static_cast<float>(start.size()), 1.0f);  // and falling
    Ref<GameObject> burst(&pieces->gameObject());
    // This makes 113 frames since the hit, or 2.26 s, just beyond the 0.1 s delay plus the 2 s of
    // life.
    runFrames(30);
    EXPECT_FALSE(burst);  // gone once their life is over
}

// Debris is spawned: once its fragments have flown it waits for the next destruction, which gets the
// same object back looking like the new part until its own burst.
TEST_F(Targets, DebrisComesBackFromThePoolForTheNextTargetAndBurstsThere) {
    GameObject* debris = makeTemplate("Debris");
    debris->AddComponent<ExplodeObject>();
    debris->AddComponent<MeshRenderer>();
    debris->AddComponent<MeshShatter>()->life = 0.5f;
    main->explodeObject = debris;
    struct Blast {
        GameObject* copy;
        std::shared_ptr<Mesh> look;
    };
    // Builds a target with one part of the given size, destroys it at once and returns the live
    // debris with the mesh it should look like. It takes the first live ExplodeObject, so the
    // debris of an earlier blast must be gone before the next call.
    auto blowUp = [&](const Vec3& at, const Vec3& size) {
        auto* t = target<ParticleFireTarget>(at);
        t->particle = makeTemplate("Boom");
        GameObject* part = make("Dome", &t->gameObject());
        auto mesh = primitives::box(size);
        part->AddComponent<MeshRenderer>(mesh, nullptr);
        part->AddComponent<ExplodeObjectTrigger>()->delay = 0.1f;
        t->objectsExplode.emplace_back(part->GetComponent<ExplodeObjectTrigger>());
        t->destroyed();
        auto copies = ComponentRegistry::get().liveOfKind("ExplodeObject");
        return Blast{copies.empty() ? nullptr : &copies[0]->gameObject(), mesh};
    };
    const Blast first = blowUp(Vec3(0, 1000, 300), Vec3(20, 10, 30));
    ASSERT_NE(first.copy, nullptr);
    // 60 frames are 1.2 s, twice the 0.1 s delay plus 0.5 s of life.
    runFrames(60);  // the delay and the fragments' life
    EXPECT_TRUE(ComponentRegistry::get().liveOfKind("MeshShatter").empty());
    // The copy must be waiting in the pool here, or the second blast could not get it back.
    ASSERT_EQ(Engine::get().pooledCount(*debris), 1u);

    const Blast second = blowUp(Vec3(500, 1000, 300), Vec3(6, 6, 6));
    ASSERT_EQ(second.copy, first.copy) << "the same object again";
    auto* whole = second.copy->GetComponent<MeshRenderer>();
    // The first burst switched this renderer off and left it with the larger box, so reuse has to
    // turn it on again and give it the new part's mesh.
    EXPECT_TRUE(whole->enabled());
    EXPECT_EQ(whole->mesh, second.look);
    auto* pieces = second.copy->GetComponent<MeshShatter>();
    // The flag from the first burst must be cleared, or the reused debris would count as already
    // shattered.
    EXPECT_FALSE(pieces->exploded());
    runFrames(8);
    EXPECT_FALSE(whole->enabled());
    ASSERT_GE(pieces->fragmentCount(), 6);
    // The two blasts lie 500 units apart, so a fragment still placed by the first one would fall
    // far outside the 20 units allowed here.
    for (int i = 0; i < pieces->fragmentCount(); ++i)
        EXPECT_LT(glm::length(pieces->fragmentPosition(i) - Vec3(500, 1000, 300)), 20.0f) << i;
}

TEST_F(Targets, InReducedDetailNoDebrisIsMadeButTheEffectStillPlays) {
    GameData::lowQuality = true;
    GameObject* debris = makeTemplate("Debris");
    debris->AddComponent<ExplodeObject>();
    main->explodeObject = debris;
    auto* t = target<ParticleFireTarget>(Vec3(0, 1000, 300));
    t->particle = makeTemplate("Boom");
    GameObject* part = make("Dome", &t->gameObject());
    t->objectsExplode.emplace_back(part->AddComponent<ExplodeObjectTrigger>());
    t->destroyed();
    // The part does carry a trigger and the debris template is set, so the reduced detail alone
    // keeps the debris from being made.
    EXPECT_TRUE(ComponentRegistry::get().liveOfKind("ExplodeObject").empty());
    bool boom = false;
    // The effect is spawned under the map and keeps its template's name, which is how it is found.
    for (Transform* c : main->map->children()) boom |= c->gameObject().name == "Boom";
    EXPECT_TRUE(boom);
}

// --- The mover.

TEST_F(Targets, RunAwayFleesWithin700ComesBackBeyondAndNeverHeadsDownWhenLow) {
    struct Case {
        float distance;
        float height;
        bool away;
    };
    for (const Case c : {Case{699, 2000, true}, Case{701, 2000, false}, Case{699, 1000, true}}) {
        SCOPED_TRACE(c.distance);
        aircraft->transform().setPosition(Vec3(0, c.height + 300, 0));
        // The player is 300 units higher, so the forward offset is worked out to make the straight
        // distance come to c.distance: for 699 it is about 631.
        const float ahead = std::sqrt(c.distance * c.distance - 300.0f * 300.0f);
        EnemyMover* m = mover(Vec3(0, c.height, ahead), EnemyMover::moveType::runAway);
        stepFrame();
        // lookTarget is a rotation; turning the forward axis by it gives the direction the mover
        // wants to fly.
        const Vec3 goal = m->lookTarget * Vec3(0, 0, 1);
        const Vec3 fromPlayer = m->transform().position() - aircraft->transform().position();
        EXPECT_EQ(glm::dot(goal, fromPlayer) > 0.0f, c.away);
        // With the player above, straight away from him points downwards, so near the ground the
        // climb or level flight has to come from the height rule.
        if (c.height < EnemyMover::kLowHeight) {
            EXPECT_GE(goal.y, 0.0f);
        }
        // The mover is removed, with a frame for it to go, so that it plays no part in the next
        // case.
        destroy(&m->gameObject());
        stepFrame();
    }
}

TEST_F(Targets, ChaseBreaksAwayInsideA120UnitsGapAndClosesInBeyond) {
    for (const float gap : {100.0f, 130.0f}) {
        SCOPED_TRACE(gap);
        aircraft->transform().setPosition(Vec3(0, 2000, gap));
        EnemyMover* m = mover(Vec3(0, 2000, 0), EnemyMover::moveType::chase);
        stepFrame();
        const Vec3 goal = m->lookTarget * Vec3(0, 0, 1);
        // The player is straight ahead on +Z, so a positive z closes in and a negative one turns
        // away: 100 breaks off, 130 chases.
        EXPECT_EQ(goal.z > 0.0f, gap > 120.0f);
        destroy(&m->gameObject());
        stepFrame();
    }
}

TEST_F(Targets, AMoverFiresOncePerCheckAtAPlayerAheadWithin500AndNeverBehind) {
    for (const float z : {400.0f, -400.0f}) {
        SCOPED_TRACE(z);
        aircraft->transform().setPosition(Vec3(0, 2000, z));
        EnemyMover* m = mover(Vec3(0, 2000, 0), EnemyMover::moveType::Idle);
        // Standing still keeps the player at 400 units, ahead or behind, for the whole count.
        m->baseSpeed = 0.0f;
        m->fireRate = 4.0f;
        GameObject* gunObj = make("EnemyGun", &m->gameObject());
        auto* gun = gunObj->AddComponent<MachineGun>();
        gun->projectile = bulletTemplate(1.0f);
        m->weapon = gun;
        // The first frame lets the mover and its gun start. Bullets from it are then removed and
        // the timer is zeroed, so the count begins from a known moment.
        stepFrame();
        for (Component* b : ComponentRegistry::get().liveOfKind("Bullet")) destroy(&b->gameObject());
        m->fireTimer = 0.0f;
        int shots = 0;
        for (int f = 0; f < 600; ++f) {  // 12 seconds
            const int before = liveBullets();
            stepFrame();
            // Counts the frames in which the number of live bullets grew, so bullets that vanish
            // in between do not disturb it.
            if (liveBullets() > before) ++shots;
        }
        EXPECT_TRUE(m->haveWeapon);
        EXPECT_FALSE(gun->isPlayer);
        // A fireRate of 4 is a wait of 4 s, so 12 s give 3 shots at a player ahead.
        EXPECT_EQ(shots, z > 0.0f ? 3 : 0);
        for (Component* b : ComponentRegistry::get().liveOfKind("Bullet")) destroy(&b->gameObject());
        destroy(&m->gameObject());
        stepFrame();
    }
}

// The tail: a point fixed in the aircraft's own frame, so that it swings round with every turn;
// the mover starts on it with the aircraft's heading, cruises while on it and closes a gap at
// most baseSpeed faster.
TEST_F(Targets, TailRidesAPointFixedBehindTheAircraftAndSwingsRoundWithItsTurns) {
    EnemyMover* m = mover(Vec3(500, 1000, 500), EnemyMover::moveType::tail, Vec3(1, 0, 0));
    m->localTailPos = Vec3(0, 10, -200);
    m->baseSpeed = 80.0f;
    m->randomSpeed = 95.0f;
    stepFrame();
    ASSERT_TRUE(m->tailPos);
    const Vec3 behind(0, 1010, -200);
    EXPECT_NEAR(glm::length(m->tailPos->position() - behind), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m->speed, 95.0f);  // on the point: the cruise
    EXPECT_NEAR(glm::length(m->transform().position() - behind), 95.0f * Time::deltaTime, 1e-2f);
    EXPECT_GT(glm::dot(m->transform().forward(), Vec3(0, 0, 1)), 0.999f);

    // The aircraft turns to +x: the point swings to its new tail, the mover turns for it at full speed.
    aircraft->transform().setRotation(math::lookRotation(Vec3(1, 0, 0)));
    const Vec3 before = m->transform().position();
    stepFrame();
    const Vec3 swung(-200, 1010, 0);
    EXPECT_NEAR(glm::length(m->tailPos->position() - swung), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m->speed, 95.0f + 80.0f);
    const Vec3 goal = m->lookTarget * Vec3(0, 0, 1);
    EXPECT_GT(glm::dot(goal, glm::normalize(swung - before)), 0.999f);
}

TEST_F(Targets, PathModeLoopsBackToAnEntryAfterAnExitAndKeepsCompletePath) {
    auto point = [&](const char* name, const Vec3& at, bool exit) {
        GameObject* o = make(name, &handler->gameObject());
        o->transform().setPosition(at);
        auto* p = o->AddComponent<PathData>();
        p->exit = exit;
        p->targetSpeed = 100.0f;
        return p;
    };
    PathData* entry = point("Entry", Vec3(0, 2000, 50), false);
    PathData* exitPoint = point("Exit", Vec3(0, 2000, 150), true);
    // The exit has no next point of its own, so after it the mover can only go on through
    // entryPaths.
    entry->nextPaths.emplace_back(exitPoint);
    EnemyMover* m = mover(Vec3(0, 2000, 0), EnemyMover::moveType::path);
    m->baseSpeed = 0.0f;
    m->entryPaths.emplace_back(entry);
    stepFrame();
    EXPECT_EQ(m->activePath.get(), entry);
    bool sawExit = false;
    // At 100 units a second the 150 units to the exit take 1.5 s, or 75 frames; 200 leave room and
    // still end the loop if the path is never completed.
    for (int f = 0; f < 200 && !m->completePath; ++f) {
        stepFrame();
        // The exit is the active point only for a while, so it is noted in passing.
        sawExit |= m->activePath.get() == exitPoint;
    }
    EXPECT_TRUE(sawExit);
    EXPECT_TRUE(m->completePath);
    EXPECT_EQ(m->activePath.get(), entry);
    runFrames(20);
    // Flying the loop again must not clear the flag.
    EXPECT_TRUE(m->completePath);
}

TEST_F(Targets, TheEndOfTheGameSendsEveryMoverIntoFinished) {
    EnemyMover* m = mover(Vec3(0, 2000, 0), EnemyMover::moveType::chase);
    // The mover runs one normal frame first, so the change to finished is a real switch out of
    // chase.
    stepFrame();
    GameHandler::gameFinished = true;
    stepFrame();
    EXPECT_EQ(m->AI, EnemyMover::moveType::finished);
}

}  // namespace
}  // namespace aero::test
