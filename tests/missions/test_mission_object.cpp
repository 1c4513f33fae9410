// The mission base class in a small flight: the stars and coins of a completion (one table of the
// edge cases), where init places the aircraft and the gem, the automatic respawn save and the retry.

#include <string>
#include <vector>

#include "missions/MissionFixture.h"

namespace aero::test {
namespace {

struct RewardCase {
    std::string name;
    int star1Before, star2Before, star3Before;
    bool retried, gem;
    int rewardStar1;
    bool freeJob;
    int coins;  // coins added
    int star1After, star2After, star3After;
    int starsShown;  // the completion screen's highest star; 0 when not opened
    // Distinct from star 1's, so that each star's reward shows in the sum.
    int rewardStar2 = 40, rewardStar3 = 7;
};

class Rewards : public MissionFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, PaysAndRecords) {
    const RewardCase& c = GetParam();
    const std::size_t id = 7;
    GameData::currency = 50;
    GameData::star1[id] = c.star1Before;
    GameData::star2[id] = c.star2Before;
    GameData::star3[id] = c.star3Before;
    MissionObject* m = liveMission(7);
    m->hasRetry = c.retried;
    m->collectGem = c.gem;
    m->rewardStar1 = c.rewardStar1;
    m->rewardStar2 = c.rewardStar2;
    m->rewardStar3 = c.rewardStar3;
    m->isSpecial = true;
    if (c.freeJob) m->freeMission = liveMission(0);
    handler->activeMission = m;

    m->gameCompleted();

    EXPECT_EQ(GameData::currency, 50 + c.coins);
    EXPECT_EQ(GameData::star1[id], c.star1After);
    EXPECT_EQ(GameData::star2[id], c.star2After);
    EXPECT_EQ(GameData::star3[id], c.star3After);
    EXPECT_EQ(screen->gameObject().activeSelf(), c.starsShown > 0);
    if (c.starsShown > 0) {
        EXPECT_EQ(screen->numStarAppear, c.starsShown);
        EXPECT_EQ(screen->rewardText->text, "+" + std::to_string(c.coins));
        EXPECT_TRUE(GameHandler::gameFinished);
        EXPECT_TRUE(GameData::special[id]);
        EXPECT_FALSE(GameData::firstTry);
        EXPECT_FALSE(m->enabled());
        EXPECT_FALSE(hud->gameObject().activeSelf());
    } else {
        EXPECT_FALSE(GameHandler::gameFinished);
        EXPECT_EQ(hud->freeMissionCompleteRewardTxt->text, "$ " + std::to_string(c.rewardStar1));
        EXPECT_EQ(main->activeMission.get(), m->freeMission.get());
        EXPECT_EQ(handler->activeMission.get(), m->freeMission.get());
    }
    // What was paid is on the device.
    GameData::currency = 0;
    GameData::load();
    EXPECT_EQ(GameData::currency, 50 + c.coins);
}

INSTANTIATE_TEST_SUITE_P(
    Completion, Rewards,
    ::testing::Values(RewardCase{"FirstTimeAllStars", 0, 0, 0, false, true, 100, false, 147, 1, 1, 1, 3},
                      RewardCase{"FirstTimeNoGem", 0, 0, 0, false, false, 100, false, 140, 1, 1, 0, 2},
                      RewardCase{"SameReplay", 1, 1, 1, false, true, 100, false, 57, 1, 1, 1, 3},
                      RewardCase{"ReplayRetryNoGem", 1, 0, 0, true, false, 100, false, 10, 1, 0, 0, 1},
                      RewardCase{"ReplayRetryStar1Of9", 1, 0, 0, true, false, 9, false, 0, 1, 0, 0, 1},
                      RewardCase{"RetryKeepsEarlierStar2", 1, 1, 0, true, false, 100, false, 10, 1, 1, 0, 1},
                      RewardCase{"RetryWithGemShowsThree", 0, 0, 0, true, true, 100, false, 107, 1, 0, 1, 3},
                      RewardCase{"FreeJobPaysStar1Only", 0, 0, 0, false, true, 100, true, 100, 0, 0, 0, 0},
                      RewardCase{"FreeJobPaysAgain", 1, 1, 1, true, false, 70, true, 70, 1, 1, 1, 0}),
    ByName{});

TEST_F(MissionFixture, CompletionHandsTheAircraftToTheAutopilot) {
    MissionObject* m = liveMission();
    // Enabled first, because otherwise the check below could pass without gameCompleted() doing
    // anything.
    aircraft->setEnabled(true);
    m->gameCompleted();
    EXPECT_FALSE(aircraft->enabled());
    EXPECT_FALSE(handler->airplane->enabled());
}

TEST_F(MissionFixture, GroundStartPutsTheGearOnTheSpawnPoint) {
    MissionObject* m = liveMission();
    m->LandingAreaID = "runway";
    // Starts far from the runway so that init() has to move it.
    aircraft->transform().setPosition(Vec3(0.0f, 900.0f, 0.0f));
    m->init();
    EXPECT_EQ(m->landSpawnPoint.get(), runway);
    EXPECT_TRUE(aircraft->onGround);
    // The landing gear, not the aircraft's own origin, has to meet the spawn point; otherwise the
    // aircraft would start sunk into the ground or above it.
    const Vec3 gear = aircraft->landingGear->position();
    EXPECT_NEAR(gear.x, 100.0f, 1e-3f);
    EXPECT_NEAR(gear.y, 0.0f, 1e-3f);
    EXPECT_NEAR(gear.z, 200.0f, 1e-3f);
    EXPECT_NEAR(aircraft->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(MissionFixture, UnknownAreaStartsInTheAirAtTheAirSpawn) {
    MissionObject* m = liveMission();
    m->LandingAreaID = "nowhere";
    m->airSpawnPoint = &make("AirSpawn")->transform();
    m->airSpawnPoint->setPosition(Vec3(5.0f, 1200.0f, -40.0f));
    m->airSpawnPoint->setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    // A leftover ground state must not survive a start in the air, so init() has to clear it.
    aircraft->onGround = true;
    m->init();
    EXPECT_FALSE(aircraft->onGround);
    EXPECT_NEAR(aircraft->transform().position().y, 1200.0f, 1e-3f);
    EXPECT_NEAR(aircraft->transform().eulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(MissionFixture, TheBriefingCameraAndTheSkyFollowTheMission) {
    MissionObject* m = liveMission();
    m->premissionCamPosition = &make("BriefingCam")->transform();
    m->premissionCamPosition->setPosition(Vec3(3.0f, 4.0f, 5.0f));
    m->timeOfTheDay = 0.7f;
    m->init();
    EXPECT_EQ(cam->transform().parent(), m->premissionCamPosition.get());
    // A zero local position puts the camera exactly on the briefing point, since that point is now
    // its parent.
    EXPECT_EQ(cam->transform().localPosition, Vec3(0.0f));
    EXPECT_FLOAT_EQ(handler->sun->timeOfTheDay, 0.7f);
    EXPECT_FLOAT_EQ(handler->sun->timeStep, 0.003f);
}

TEST_F(MissionFixture, AGemIsPlacedOnceEvenWhenInitRunsTwice) {
    MissionObject* m = liveMission();
    m->gemLocation = &make("GemSpot")->transform();
    m->gemLocation->setPosition(Vec3(10.0f, 300.0f, 20.0f));
    m->init();
    // The first init() empties gemLocation once the gem is placed, so the second finds no spot for
    // another. Without that, each restart would add a gem.
    m->init();
    std::vector<Transform*> gems;
    for (Transform* c : m->transform().children())
        if (c->gameObject().name == "Gem") gems.push_back(c);
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_EQ(gems[0]->position(), Vec3(10.0f, 300.0f, 20.0f));
    EXPECT_FALSE(m->gemLocation);
}

TEST_F(MissionFixture, AGeneratedJobCanAlwaysRetry) {
    MissionObject* free = liveMission(0);
    MissionObject* job = liveMission(3);
    job->freeMission = free;
    inAir(Vec3(0.0f, 500.0f, 0.0f), 500.0f);
    job->init();
    // No checkpoint was saved: init() itself gives the job a respawn point, above the aircraft's
    // place and raised from 500 to 900.
    EXPECT_TRUE(job->canRetry());
    EXPECT_EQ(job->respawnPos, Vec3(0.0f, 900.0f, 0.0f));

    free->haveCheckPoint = true;
    free->respawnPos = Vec3(1.0f, 2.0f, 3.0f);
    // Once the free mission has a saved point, the job takes that over unchanged in place of the
    // one made from the aircraft's position.
    job->init();
    EXPECT_EQ(job->respawnPos, Vec3(1.0f, 2.0f, 3.0f));
}

// The first try 15 s after the update starts, then every saveTimerDelay; low or broken aircraft
// store nothing and wait a full delay.
TEST_F(MissionFixture, AutomaticSavesWaitAndNeedHeight) {
    MissionObject* m = liveMission();
    m->saveTimerDelay = 5.0f;
    Time::deltaTime = 0.5f;
    inAir(Vec3(0.0f, 300.0f, 0.0f), 300.0f);
    auto run = [&](float seconds) {
        // The small margin keeps float drift from adding a call: 15 s at 0.5 s a step is exactly
        // 30 calls.
        for (float t = 0.0f; t < seconds - 1e-4f; t += Time::deltaTime) m->checkSaveDelay();
    };
    run(15.0f);
    m->checkSaveDelay();  // the countdown is out: too low, nothing stored
    EXPECT_FALSE(m->haveCheckPoint);
    inAir(Vec3(7.0f, 450.0f, 0.0f), 450.0f);
    // The failed try started a full delay of 5 s, so at 4.5 s nothing is stored although the
    // aircraft is now high enough.
    run(4.5f);
    EXPECT_FALSE(m->haveCheckPoint);
    run(0.5f);
    // The ten calls since the failed try only run the countdown out; the one after them makes the
    // save.
    m->checkSaveDelay();
    EXPECT_TRUE(m->haveCheckPoint);
    EXPECT_EQ(m->respawnPos, Vec3(7.0f, 450.0f, 0.0f));

    MissionObject* off = liveMission();
    off->saveTimerDelay = 0.0f;
    run(100.0f);
    // 400 calls are 200 s of game time, yet with a delay of 0 the countdown does not even start
    // and stays at its first 15 s.
    for (int i = 0; i < 400; ++i) off->checkSaveDelay();
    EXPECT_FALSE(off->haveCheckPoint);
    EXPECT_FLOAT_EQ(off->saveDuration, 15.0f);
}

TEST_F(MissionFixture, RetryFliesOnLevelFromTheRespawnPoint) {
    MissionObject* m = liveMission();
    m->haveCheckPoint = true;
    m->respawnPos = Vec3(50.0f, 800.0f, -60.0f);
    // Points 45 degrees down, as in a dive; the retry must level it, or the aircraft would come
    // back heading for the ground.
    m->respawnFwd = glm::normalize(Vec3(1.0f, -1.0f, 0.0f));
    aircraft->armor = 0.0f;
    GameHandler::gameFinished = true;
    // The second pass starts from a direction that is already level and must give the same result,
    // so levelling may not change it further.
    for (int retry = 0; retry < 2; ++retry) {
        m->retryGame();
        EXPECT_TRUE(m->hasRetry);
        EXPECT_FALSE(GameHandler::gameFinished);
        EXPECT_EQ(aircraft->transform().position(), m->respawnPos);
        EXPECT_FLOAT_EQ(m->respawnFwd.y, 0.0f);
        const Vec3 fwd = aircraft->transform().forward();
        EXPECT_NEAR(fwd.x, 1.0f, 1e-4f);
        EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
        EXPECT_GT(aircraft->armor, 0.0f);
        EXPECT_EQ(cam->transform().parent(), &aircraft->transform());
    }
}

}  // namespace
}  // namespace aero::test
