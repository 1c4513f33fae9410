// The landing missions in a small flight, one frame of mission work at a time: the wait on the
// target after a stop, rolling, a start on the target, the engine-failure field landing, the
// checkpoint route with its lock marker and airport blip, completion in the air, and the tour.

#include <string>
#include <vector>

#include "missions/Checkpoints.h"
#include "missions/LandingMission.h"
#include "missions/MissionFixture.h"
#include "platform/physics/Collider.h"

namespace aero::test {
namespace {

// Drives the landing missions by hand: a test sets the aircraft's ground contact, speed and
// landing area, calls update() and reads the mission's timer, markers and the shared
// GameHandler::gameFinished. The fixture adds a second strip to the base fixture's runway, so that
// a stop can be in the wrong place. Destinations and checkpoints are set before init(); flying()
// and standing() then choose what the next updates see. One update stands for 0.1 s, so ten frames
// make a second.
constexpr float kDt = 0.1f;

class Landing : public MissionFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use its handler and aircraft; the
        // time step is set after it so that this value is the one in force.
        MissionFixture::SetUp();
        Time::deltaTime = kDt;
        cross = make("Cross", &handler->gameObject())->AddComponent<LandingArea>();
        cross->areaID = "cross";
        cross->areaName = "Cross Strip";
        cross->spawnPoint = &make("CrossSpawn", &cross->gameObject())->transform();
        cross->spawnPoint->setPosition(Vec3(900.0f, 0.0f, 0.0f));
        handler->landingAreas.emplace_back(cross);
        aircraft->setEnabled(false);  // the tests move it by hand
    }
    // Leaves init() to the test, which may first add checkpoints or a free mission.
    LandingMission* landingAt(const std::string& id) {
        auto* m = liveMission<LandingMission>();
        m->destinationID = id;
        return m;
    }
    // currentLandArea keeps its last value, so after a stop only onGround and speed tell the
    // mission that the aircraft has left.
    void flying() {
        aircraft->onGround = false;
        aircraft->speed = 30.0f;
    }
    void standing(LandingArea* on, float speed = 0.0f) {
        aircraft->onGround = true;
        aircraft->speed = speed;
        aircraft->currentLandArea = on;
    }
    // Frames of mission work until it completes (at most `limit`); the number run.
    template <class M>
    int runUntilDone(M* m, int limit) {
        // The flag is read after the update, so 1 means the very first frame completed the
        // mission. It is not cleared here: a call made with the flag already set would also return
        // 1.
        for (int i = 1; i <= limit; ++i) {
            m->update();
            if (GameHandler::gameFinished) return i;
        }
        return -1;
    }
    LandingArea* cross = nullptr;
};

TEST_F(Landing, CompletesTwoSecondsAfterStoppingOnTheTarget) {
    LandingMission* m = landingAt("runway");
    m->init();
    flying();
    // The timer counts up while the aircraft is not at rest: 100 frames of 0.1 s give 10 s.
    for (int i = 0; i < 100; ++i) m->update();
    EXPECT_NEAR(m->timer, 10.0f, 1e-3f);
    standing(runway);
    // The first still frame only sets the two second wait; the countdown starts with the next one.
    m->update();
    EXPECT_FLOAT_EQ(m->timer, 2.0f);
    EXPECT_TRUE(m->count);
    // 2.0 s in steps of 0.1 s is 20 frames; one more is allowed because the repeated float
    // subtraction may leave a tiny rest.
    const int frames = runUntilDone(m, 100);
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(GameData::star1[7], 1);
    EXPECT_FALSE(aircraft->enableControl);
}

TEST_F(Landing, RollingRestartsTheWait) {
    LandingMission* m = landingAt("runway");
    m->init();
    flying();
    for (int i = 0; i < 50; ++i) m->update();
    standing(runway);
    // The first of the ten frames sets 2.0 and the other nine take off 0.9, which leaves 1.1.
    for (int i = 0; i < 10; ++i) m->update();
    EXPECT_NEAR(m->timer, 1.1f, 1e-3f);
    standing(runway, 0.1f);
    // A speed of 0.1 already counts as moving, so the timer counts up again: 1.1 + 30 * 0.1 = 4.1.
    for (int i = 0; i < 30; ++i) m->update();
    EXPECT_FALSE(GameHandler::gameFinished);
    EXPECT_NEAR(m->timer, 4.1f, 1e-3f);
    standing(runway);
    m->update();
    EXPECT_FLOAT_EQ(m->timer, 2.0f);
}

TEST_F(Landing, AStartOnTheTargetCompletesAtOnce) {
    LandingMission* m = landingAt("runway");
    m->init();
    standing(runway);
    // No moving frame came between init() and this stop, so there is no wait to run out.
    m->update();
    EXPECT_TRUE(GameHandler::gameFinished);
}

TEST_F(Landing, AWreckStandingOnTheTargetNeverCompletes) {
    LandingMission* m = landingAt("runway");
    m->init();
    standing(runway);
    aircraft->armor = 0.0f;
    EXPECT_EQ(runUntilDone(m, 200), -1);
    EXPECT_EQ(GameData::star1[7], 0);
}

TEST_F(Landing, OnlyTheTargetOrAFailedEngineCounts) {
    LandingMission* m = landingAt("runway");
    m->init();
    standing(cross);
    // 200 frames are 20 s, ten times the wait, so time is not what holds the completion back.
    EXPECT_EQ(runUntilDone(m, 200), -1);
    aircraft->engineFail = true;
    standing(nullptr);
    // With the engine failed a stop outside every landing area counts too. More than 1 shows that
    // the wait still applies, and also rules out the -1 of a run that never completes.
    EXPECT_GT(runUntilDone(m, 200), 1);
}

TEST_F(Landing, TheRouteLeadsThroughTheCheckpointsToTheTarget) {
    LandingMission* m = landingAt("runway");
    std::vector<Ref<NormalCheckpoint>> cps;
    // The checkpoints are held as Refs so that one destroyed later reads as empty instead of
    // dangling.
    for (const char* name : {"CP1", "CP2"}) {
        cps.emplace_back(make(name, &m->gameObject())->AddComponent<NormalCheckpoint>());
        m->checkpoints.emplace_back(cps.back().get());
    }
    m->init();
    ASSERT_TRUE(m->lockObject);
    EXPECT_FALSE(m->lockObject->gameObject().activeSelf());
    EXPECT_TRUE(cps[0]->canTrigger);
    EXPECT_FALSE(cps[1]->gameObject().activeSelf());
    EXPECT_TRUE(blipsOf(runway->spawnPoint.get()).empty());

    standing(runway);  // landing before the route is flown does not count
    EXPECT_EQ(runUntilDone(m, 50), -1);

    m->collectObjective(&cps[0]->gameObject());
    EXPECT_TRUE(cps[1]->canTrigger);
    EXPECT_EQ(m->lockObject->target.get(), &cps[1]->transform());
    EXPECT_FALSE(m->lockObject->gameObject().activeSelf());
    // Between checkpoints the marker already follows the next one but stays hidden; passing the
    // last one shows it, now on the runway.
    m->collectObjective(&cps[1]->gameObject());
    EXPECT_TRUE(m->lockObject->gameObject().activeSelf());
    EXPECT_EQ(m->lockObject->target.get(), runway->spawnPoint.get());
    ASSERT_EQ(blipsOf(runway->spawnPoint.get()).size(), 1u);
    EXPECT_EQ(blipsOf(runway->spawnPoint.get())[0]->spriteID, RadarObject::Airport);
    EXPECT_TRUE(blipsOf(runway->spawnPoint.get())[0]->important);
    stepFrame();
    EXPECT_FALSE(cps[0]);
    // Set again after the whole frame so that the updates below count in 0.1 s steps.
    Time::deltaTime = kDt;
    EXPECT_GT(runUntilDone(m, 50), 1);
}

TEST_F(Landing, WithoutATargetTheLastCheckpointEndsInTheAir) {
    LandingMission* m = landingAt("");
    auto* cp = make("CP", &m->gameObject())->AddComponent<NormalCheckpoint>();
    m->checkpoints.emplace_back(cp);
    m->freeMission = liveMission(0);
    handler->activeMission = m;
    m->rewardStar1 = 40;
    m->init();
    EXPECT_EQ(m->lockObject->target.get(), &m->transform());
    flying();
    // The completion happens inside this trigger call: no update() runs and the aircraft never
    // lands.
    cp->onTriggerEnter(*aircraft->gameObject().GetComponentsInChildren<Collider>().front());
    EXPECT_EQ(GameData::currency, 40);
    EXPECT_EQ(handler->activeMission.get(), m->freeMission.get());
}

TEST_F(Landing, TheTourVisitsEachStopWithItsWait) {
    auto* m = liveMission<LandingMultipleMission>();
    m->destinationID = {"runway", "atlantis", "cross"};
    // The waits go with the stops that were found, not with the ids: cross is third in
    // destinationID but second in targets, and so gets the 3.0.
    m->waitTime = {0.0f, 3.0f};
    m->announcements = {"First stop: the runway", ""};
    m->init();
    ASSERT_EQ(m->targets.size(), 2u);  // the unknown stop is skipped
    EXPECT_EQ(hud->radioText->text, "FIRST STOP: THE RUNWAY");
    EXPECT_EQ(m->lockObject->target.get(), runway->spawnPoint.get());
    EXPECT_EQ(m->radar->spriteID, RadarObject::Airport);

    flying();
    for (int i = 0; i < 30; ++i) m->update();
    standing(runway);
    m->update();
    EXPECT_EQ(m->landingQueue, 0);
    m->update();  // waitTime 0: counted on the second still frame
    EXPECT_EQ(m->landingQueue, 1);
    EXPECT_EQ(m->current.get(), cross);
    EXPECT_EQ(m->lockObject->target.get(), cross->spawnPoint.get());
    EXPECT_EQ(m->radar->target.get(), cross->spawnPoint.get());
    EXPECT_EQ(m->lockObject->Name->text, "Cross Strip");
    EXPECT_FLOAT_EQ(m->idleTimer, 3.0f);
    EXPECT_TRUE(aircraft->enableControl);
    EXPECT_FALSE(GameHandler::gameFinished);

    flying();
    for (int i = 0; i < 50; ++i) m->update();
    standing(cross);
    // The count includes the first still frame, which only starts the wait: 1 + 30 frames for 3.0
    // s, with up to two more for rounding.
    const int frames = runUntilDone(m, 100);
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 33);
}

}  // namespace
}  // namespace aero::test
