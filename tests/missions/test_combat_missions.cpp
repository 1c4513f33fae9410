// The destroy, survive and follow missions: the destroy tally by kind, reports after completion
// and of unlisted kinds, the survive countdown in real time (not shortened by the time speed,
// stopped by the pause) and on the HUD, checkpoints before it, and the follow range, counting
// height.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatFixture.h"
#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "missions/Checkpoints.h"
#include "missions/CombatMissions.h"

namespace aero::test {
namespace {

using Kind = FireTarget::enemyType;

// Builds destroy missions whose targets are in place before the mission is enabled. The tests then
// report kills by calling destroyed() on a target, so no weapon has to be aimed or fired.
class CombatMissions : public CombatFixture {
protected:
    // One target per listed kind, each a child of the mission's object, in a row at height 1000:
    // two kinds stand at z 300 and z 350.
    DestroyMission* destroyMission(std::initializer_list<Kind> kinds) {
        auto* m = liveMission<DestroyMission>();
        m->gameMode = MissionObject::MissionType::Destroy;
        float z = 300.0f;
        for (Kind k : kinds) {
            m->targets.emplace_back(target(Vec3(0, 1000, z), k, 16.0f, &m->gameObject()));
            z += 50.0f;
        }
        // liveMission() hands the component over disabled, so the target list is full before the
        // mission is enabled and gets its first frame.
        m->setEnabled(true);
        stepFrame();
        return m;
    }
    // A target that never enters the mission's own list, so only its kind can make it count.
    FireTarget* extra(Kind k) { return target(Vec3(200, 1000, 300), k); }
};

TEST_F(CombatMissions, TheTallyCountsKindsNotParticularTargets) {
    DestroyMission* m = destroyMission({Kind::Building, Kind::Building, Kind::BasicEnemy});
    // The two lists run in parallel, one entry per distinct kind: three targets give two kinds,
    // with counts 2 and 1.
    ASSERT_EQ(m->targetUIDs, (std::vector<Kind>{Kind::Building, Kind::BasicEnemy}));
    EXPECT_EQ(m->targetUIDsCount, (std::vector<int>{2, 1}));
    m->targets[0]->destroyed();
    m->targets[2]->destroyed();
    // The only BasicEnemy is down, so its kind leaves the list; Building stays because one of its
    // two is still owed.
    EXPECT_EQ(m->targetUIDs, (std::vector<Kind>{Kind::Building}));
    EXPECT_FALSE(GameHandler::gameFinished);
    extra(Kind::Fire)->destroyed();  // unlisted: does not count
    EXPECT_FALSE(GameHandler::gameFinished);
    extra(Kind::Building)->destroyed();  // any building will do
    EXPECT_TRUE(GameHandler::gameFinished);
    EXPECT_TRUE(screen->gameObject().activeSelf());
}

TEST_F(CombatMissions, AReportAfterCompletionChangesNothingAndPaysNothingMore) {
    DestroyMission* m = destroyMission({Kind::Building});
    m->targets[0]->destroyed();
    ASSERT_TRUE(GameHandler::gameFinished);
    // Read after the completion reward is paid, so the comparison below catches only a second
    // payment.
    const int coins = GameData::currency;
    extra(Kind::Building)->destroyed();
    EXPECT_EQ(GameData::currency, coins);
    EXPECT_TRUE(m->targetUIDs.empty());
}

TEST_F(CombatMissions, AnEmptyListCompletesOnTheFirstTargetOfAnyKind) {
    destroyMission({});
    extra(Kind::Fire)->destroyed();
    EXPECT_TRUE(GameHandler::gameFinished);
}

TEST_F(CombatMissions, TheObjectiveViewListsTheStandingTargetsOfCountedKinds) {
    DestroyMission* m = destroyMission({Kind::Building, Kind::Building});
    // Standing, but of a kind the mission does not count, so the view still lists two targets.
    extra(Kind::Fire);
    auto objective = combatObjective(m);
    EXPECT_EQ(objective.targets.size(), 2u);
    m->targets[0]->destroyed();
    runFrames(6);  // removed 0.1 s later
    objective = combatObjective(m);
    ASSERT_EQ(objective.targets.size(), 1u);
    EXPECT_EQ(objective.targets[0], m->targets[1].get());
}

TEST_F(CombatMissions, SurvivalIsRealTimeAndThePauseStopsIt) {
    auto* m = liveMission<SurviveMission>();
    m->surviveDuration = 1.0f;
    // With no checkpoints to pass first, init() turns the countdown on at once.
    m->init();
    EXPECT_TRUE(m->count);
    m->MissionStarted();
    // A countdown in scaled time would use 1.2 s in the 30 frames below and finish the 1 s mission
    // too early.
    Time::timeScale = 2.0f;
    engine().run(30, 0.02f);  // 0.6 s of real time at twice the speed
    EXPECT_FALSE(GameHandler::gameFinished);
    handler->isPaused = true;
    engine().run(100, 0.02f);
    // 1.0 s less the 0.6 s flown leaves 0.4 s. The 100 paused frames make 2 s, enough to end a
    // countdown that kept running.
    EXPECT_NEAR(m->surviveTimer, 0.4f, 1e-3f);
    handler->isPaused = false;
    // These 21 frames bring the unpaused total to 51 and the mission must still be open; the two
    // after them must close it.
    engine().run(21, 0.02f);
    EXPECT_FALSE(GameHandler::gameFinished);
    engine().run(2, 0.02f);
    EXPECT_TRUE(GameHandler::gameFinished);
    EXPECT_FALSE(m->count);
}

TEST_F(CombatMissions, CheckpointsComeBeforeTheCountdown) {
    auto* m = liveMission<SurviveMission>();
    m->surviveDuration = 5.0f;
    GameObject* finalObj = make("Final", &m->gameObject());
    finalObj->SetActive(false);
    m->finalCheckPoint = finalObj;
    for (int i = 0; i < 2; ++i) {
        GameObject* c = make("Checkpoint" + std::to_string(i), &m->gameObject());
        // Inactive from the start, so that init() is seen to switch on even the second checkpoint,
        // which is not yet the current one.
        c->SetActive(false);
        m->checkpoints.emplace_back(c->AddComponent<NormalCheckpoint>());
    }
    m->init();
    EXPECT_FALSE(m->count);
    EXPECT_TRUE(m->checkpoints[1]->gameObject().activeSelf());
    EXPECT_EQ(combatObjective(m).checkpoint, &m->checkpoints[0]->transform());
    // Called directly in place of a flown pass; progress here does not depend on which object is
    // reported.
    m->collectObjective(nullptr);
    EXPECT_EQ(combatObjective(m).checkpoint, &m->checkpoints[1]->transform());
    m->collectObjective(nullptr);
    // The second report uses up the checkpoints, which starts the countdown and shows the final
    // object.
    EXPECT_TRUE(m->count);
    EXPECT_TRUE(finalObj->activeSelf());
    EXPECT_TRUE(combatObjective(m).surviving);
}

// The HUD reads the time left while the countdown runs, at the game's frame step and a coarser
// one: each second from 0:03 down to 0:00, then it goes with the completion.
class SurviveCountdown : public CombatMissions, public ::testing::WithParamInterface<float> {};

TEST_P(SurviveCountdown, TheHudShowsTheTimeLeftUntilTheMissionIsDone) {
    const float dt = GetParam();
    auto* m = liveMission<SurviveMission>();
    m->surviveDuration = 3.0f;
    hud->init();
    m->init();
    runFrames(3, dt);  // the briefing: the countdown is armed, not running
    EXPECT_FALSE(hud->countdown->activeSelf());
    m->MissionStarted();
    std::vector<std::string> shown;
    int frames = 0;
    while (!GameHandler::gameFinished && frames++ < 1000) {
        stepFrame(dt);
        if (!m->count) break;
        ASSERT_TRUE(hud->countdown->activeSelf()) << "frame " << frames;
        EXPECT_EQ(hud->countdownText->text, GameControl::countdownLabel(m->surviveTimer));
        if (shown.empty() || shown.back() != hud->countdownText->text)
            shown.push_back(hud->countdownText->text);
    }
    EXPECT_TRUE(GameHandler::gameFinished);
    EXPECT_EQ(shown, (std::vector<std::string>{"0:03", "0:02", "0:01", "0:00"}));
    EXPECT_FALSE(hud->countdown->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Steps, SurviveCountdown, ::testing::Values(1.0f / 60.0f, 0.1f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return i.param < 0.05f ? std::string("GameStep") : std::string("TenthSecond");
                         });

TEST_F(CombatMissions, TheCountdownShowsOnlyOnceTheCheckpointsArePassed) {
    auto* m = liveMission<SurviveMission>();
    m->surviveDuration = 30.0f;
    GameObject* c = make("Checkpoint", &m->gameObject());
    m->checkpoints.emplace_back(c->AddComponent<NormalCheckpoint>());
    hud->init();
    m->init();
    m->MissionStarted();
    runFrames(10);
    EXPECT_FALSE(hud->countdown->activeSelf());
    m->collectObjective(c);
    stepFrame();
    EXPECT_TRUE(hud->countdown->activeSelf());
    EXPECT_EQ(hud->countdownText->text, "0:30");
}

// A new flight starts without it, and another kind of mission never shows it.
TEST_F(CombatMissions, OtherMissionsShowNoCountdown) {
    auto* survive = liveMission<SurviveMission>();
    hud->init();
    survive->init();
    survive->MissionStarted();
    stepFrame();
    ASSERT_TRUE(hud->countdown->activeSelf());
    destroy(&survive->gameObject());  // the flight is over
    stepFrame();
    hud->init();
    EXPECT_FALSE(hud->countdown->activeSelf());
    DestroyMission* other = destroyMission({Kind::Building});
    other->MissionStarted();
    runFrames(30);
    EXPECT_FALSE(hud->countdown->activeSelf());
}

struct RangeCase {
    std::string name;
    Vec3 offset;
    bool completed;
};

class FollowRange : public CombatMissions, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(FollowRange, CompletesAtMinRangeCountingHeight) {
    auto* m = liveMission<FollowMission>();
    GameObject* leader = make("Leader", &m->gameObject());
    auto* mover = leader->AddComponent<EnemyMover>();
    // With no speed of its own the leader should stay at the case's offset while the range is
    // checked.
    mover->baseSpeed = mover->randomSpeed = 0.0f;
    m->followObject = mover;
    auto* p = make("Route", &m->gameObject())->AddComponent<PathData>();
    m->paths.emplace_back(p);
    leader->transform().setPosition(aircraft->transform().position() + GetParam().offset);
    m->init();
    EXPECT_FALSE(leader->activeSelf());
    EXPECT_EQ(combatObjective(m).leader, &leader->transform());
    m->MissionStarted();
    EXPECT_TRUE(leader->activeSelf());
    handler->isPaused = true;  // the check goes on while paused
    stepFrame();
    // The route's speed follows the player's aircraft: a top air speed of 100 would give 65.
    EXPECT_FLOAT_EQ(p->targetSpeed, aircraft->topAirSpeed * 0.65f);
    EXPECT_EQ(GameHandler::gameFinished, GetParam().completed);
}

// The limit is inclusive and measured in three dimensions: 200 straight up completes, while (120,
// 0, 160.5) is about 200.4 away and does not.
INSTANTIATE_TEST_SUITE_P(Cases, FollowRange,
                         ::testing::Values(RangeCase{"exactly_200_above", Vec3(0, 200, 0), true},
                                           RangeCase{"200_and_a_bit_diagonally", Vec3(120, 0, 160.5f), false},
                                           RangeCase{"far_behind", Vec3(0, 0, -3000), false}),
                         ByName());

}  // namespace
}  // namespace aero::test
