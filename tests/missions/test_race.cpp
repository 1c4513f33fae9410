// Races: the rules alone (where the rings go, how a racer is scored, the place the HUD shows), a race
// in a small flight (the course and the racers' route it builds, the standings, the finish that
// completes or fails it, the racers passing rings through the physics), the closing fly-through,
// the race content (every ring clear of the terrain and off the racers' way to an earlier ring,
// racers that a player at full throttle beats and at half throttle does not), and a straight race flown by a script at full and at half
// throttle in the whole game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "content/FlightScene.h"
#include "content/Terrain.h"
#include "missions/FlyThrough.h"
#include "missions/MissionFixture.h"
#include "missions/RaceGuide.h"
#include "missions/RaceMission.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using nlohmann::json;
using testing::copyContent;
using testing::GameRun;
using testing::readContent;
using testing::runGame;
using testing::TempDir;

// --- The rules alone.

TEST(RaceRules, RingsFollowTheCourseAtTheirSpacing) {
    struct Case {
        const char* name;
        std::vector<Vec3> corners;
        float spacing;
        std::vector<Vec3> rings;
    };
    const Vec3 o(0.0f);
    const std::vector<Case> cases = {
        {"one leg of 100", {o, Vec3(0, 0, 100)}, 30.0f, {o, Vec3(0, 0, 30), Vec3(0, 0, 60)}},
        {"a corner carries 20 over",
         {o, Vec3(0, 0, 100), Vec3(100, 0, 100)},
         30.0f,
         {o, Vec3(0, 0, 30), Vec3(0, 0, 60), Vec3(20, 0, 100), Vec3(50, 0, 100), Vec3(80, 0, 100)}},
        // The short leg gets no ring; the carry-over after it comes from it alone (30 - 10).
        {"a leg shorter than the spacing",
         {o, Vec3(0, 0, 100), Vec3(0, 0, 110), Vec3(0, 0, 210)},
         30.0f,
         {o, Vec3(0, 0, 30), Vec3(0, 0, 60), Vec3(0, 0, 130), Vec3(0, 0, 160), Vec3(0, 0, 190)}},
        {"a climbing leg", {o, Vec3(0, 60, 80)}, 50.0f, {o, Vec3(0, 30, 40)}},
        {"a leg of no length", {o, o, Vec3(0, 0, 40)}, 30.0f, {Vec3(0, 0, 30)}},
        {"one corner", {o}, 30.0f, {}},
        {"no spacing", {o, Vec3(0, 0, 100)}, 0.0f, {}},
    };
    for (const Case& c : cases) {
        const auto rings = RaceMission::layRings(c.corners, c.spacing);
        ASSERT_EQ(rings.size(), c.rings.size()) << c.name;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            EXPECT_NEAR(glm::length(rings[i].position - c.rings[i]), 0.0f, 1e-3f) << c.name << ", ring " << i;
            if (glm::length(rings[i].direction) > 0.0f) {
                EXPECT_NEAR(glm::length(rings[i].direction), 1.0f, 1e-5f);
            }
        }
    }
}

TEST(RaceRules, MoreRingsAlwaysRankHigherThenTheNearerToTheNext) {
    EXPECT_DOUBLE_EQ(RaceMission::score(3, 12, 250.0f), 29999750.0);
    EXPECT_DOUBLE_EQ(RaceMission::score(12, 12, 250.0f), 120000000.0);  // finished: no distance
    EXPECT_GT(RaceMission::score(4, 12, 9000.0f), RaceMission::score(3, 12, 0.0f));
    // Deep into a long race a unit nearer still ranks ahead.
    EXPECT_GT(RaceMission::score(60, 80, 100.0f), RaceMission::score(60, 80, 101.0f));
    EXPECT_GT(RaceMission::score(60, 80, 100.0f), RaceMission::score(60, 80, 100.25f));
    const std::vector<std::pair<int, std::string>> places = {{1, "1st"},  {2, "2nd"},   {3, "3rd"},  {4, "4th"},
                                                             {6, "6th"},  {11, "11th"}, {12, "12th"}, {21, "21th"}};
    for (const auto& [n, text] : places) EXPECT_EQ(RaceMission::positionText(n), text) << n;
}

// --- A race in a small flight: two corners 100 apart, rings every 30, four racers.

class RaceFlight : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        hud->racePosObject = make("RacePosition", &hud->gameObject());
        hud->racePosText = make("Text", hud->racePosObject.get())->AddComponent<TextMesh>();
        hud->racePosObject->SetActive(false);
        race = liveMission<RaceMission>(30);
        GameObject* ring = make("Ring", &race->gameObject());
        ring->SetActive(false);
        auto* guide = ring->AddComponent<RaceGuide>();
        guide->display = make("Display", ring);
        auto* trigger = ring->AddComponent<SphereCollider>();
        trigger->radius = 10.0f;
        trigger->isTrigger = true;
        race->raceGuide = guide;
        race->ringDistance = 30.0f;
        race->ringScale = 1.0f;
        GameObject* course = make("Course", &race->gameObject());
        for (const Vec3& p : {Vec3(0.0f, 500.0f, 0.0f), Vec3(0.0f, 500.0f, 100.0f)}) {
            GameObject* point = make("P", course);
            point->transform().setPosition(p);
            race->paths.emplace_back(point->AddComponent<PathData>());
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* obj = make("Racer" + std::to_string(i + 1), &race->gameObject());
            obj->layer = GuideHandler::kAiLayer;
            obj->transform().setPosition(Vec3(40.0f * static_cast<float>(i - 2), 500.0f, -60.0f));
            auto* body = obj->AddComponent<SphereCollider>();
            body->radius = 3.0f;
            body->isTrigger = true;
            auto* rb = obj->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            auto* mover = obj->AddComponent<EnemyMover>();
            mover->AI = EnemyMover::moveType::path;
            mover->entryPaths = {race->paths.front()};
            race->AIPlanes.emplace_back(mover);
        }
        inAir(Vec3(0.0f, 500.0f, -80.0f), 500.0f);
        aircraft->topAirSpeed = 60.0f;
    }
    // The race set up and started, the racers' own movers held still, for the standings alone.
    void startStill() {
        race->init();
        race->MissionStarted();
        for (const Ref<EnemyMover>& m : race->AIPlanes) m->setEnabled(false);
        stepFrame();
    }
    EnemyMover& racer(std::size_t i) { return *race->AIPlanes.at(i); }
    RaceGuide& ring(std::size_t i) { return *race->guides.at(i); }
    void passRing(std::size_t i) {
        ring(i).onTriggerEnter(*aircraft->gameObject().GetComponentsInChildren<Collider>().front());
    }

    RaceMission* race = nullptr;
};

TEST_F(RaceFlight, SetUpLaysTheRingsAndTurnsTheCornersIntoTheRacersLoop) {
    race->init();
    ASSERT_EQ(race->guides.size(), 3u);
    EXPECT_EQ(race->numRingsAll, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring(i).pos, static_cast<int>(i) + 1);
        EXPECT_NEAR(ring(i).transform().position().z, 30.0f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(ring(i).nextGuide.get(), i < 2 ? &ring(i + 1) : nullptr);
    }
    EXPECT_TRUE(ring(0).needPass);
    EXPECT_FALSE(ring(1).needPass);
    // The route: one point per ring plus one, each at its ring's middle but the last, which keeps
    // the first corner's place; a closed loop.
    ASSERT_EQ(race->paths.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(race->paths[k]->transform().parent(), &ring(k).transform()) << k;
        EXPECT_NEAR(glm::length(race->paths[k]->transform().position() - ring(k).transform().position()), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(glm::length(race->paths[3]->transform().position() - Vec3(0.0f, 500.0f, 0.0f)), 0.0f, 1e-3f);
    for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_EQ(race->paths[k]->nextPaths.size(), 1u);
        EXPECT_EQ(race->paths[k]->nextPaths[0].get(), race->paths[(k + 1) % 4].get());
    }
    // The leg's racer speed, within its share of the player's top speed.
    const float s = race->paths[0]->targetSpeed;
    EXPECT_GE(s, 60.0f * race->minSpeed);
    EXPECT_LE(s, 60.0f * race->maxSpeed);
    for (const Ref<EnemyMover>& m : race->AIPlanes) EXPECT_FALSE(m->gameObject().activeSelf());
    ASSERT_TRUE(race->lockObject);
    EXPECT_EQ(race->lockObject->target.get(), &racer(0).transform());
}

TEST_F(RaceFlight, StartedTheRacersShowWithThePlayersAircraftAndTheirOwnPace) {
    race->racerPace = {-0.05f, 0.0f, 0.05f};
    race->racerColours = {Vec3(1.0f, 0.0f, 0.0f)};
    race->init();
    race->MissionStarted();
    stepFrame();
    EXPECT_TRUE(hud->racePosObject->activeSelf());
    for (std::size_t i = 0; i < 4; ++i) {
        EnemyMover& m = racer(i);
        EXPECT_TRUE(m.gameObject().activeSelf());
        const float pace = i < 3 ? race->racerPace[i] : 0.0f;
        EXPECT_NEAR(m.speed, 60.0f * pace, 1e-4f) << i;
        // The body, without anything to collide with: the racer's own trigger counts the rings.
        ASSERT_EQ(m.transform().childCount(), 1u) << i;
        EXPECT_EQ(m.gameObject().GetComponentsInChildren<Collider>(true).size(), 1u) << i;
    }
}

TEST_F(RaceFlight, TheStandingsCountEveryRacerAheadAndMarkTheNearestOfThem) {
    startStill();
    passRing(0);  // the player heads for ring 2, 30 away
    ASSERT_EQ(race->playerPos, 1);
    aircraft->transform().setPosition(Vec3(0.0f, 500.0f, 0.0f));
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> racers;  // rings passed, z (x 0)
        int place;
        int marked;  // the racer the lock marker rides, -1 for the first one
    };
    const std::vector<Case> cases = {
        {"all behind", {{0, -10.0f}, {1, -5.0f}, {1, -1.0f}, {0, 0.0f}}, 1, 0},
        {"one nearer the next ring", {{1, 10.0f}, {1, -5.0f}, {0, 0.0f}, {0, 0.0f}}, 2, 0},
        {"the nearest ahead is marked", {{2, 40.0f}, {1, 10.0f}, {1, 20.0f}, {0, 0.0f}}, 4, 1},
        {"finished racers count", {{3, 0.0f}, {3, 0.0f}, {1, 20.0f}, {0, 0.0f}}, 4, 2},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) {
            racer(i).intValue = c.racers[i].first;
            racer(i).transform().setPosition(Vec3(0.0f, 500.0f, c.racers[i].second));
        }
        race->lockObject->target = &racer(0).transform();
        race->update();
        EXPECT_EQ(race->racePosition, c.place) << c.name;
        EXPECT_EQ(hud->racePosText->text, RaceMission::positionText(c.place)) << c.name;
        EXPECT_EQ(race->lockObject->target.get(), &racer(static_cast<std::size_t>(c.marked)).transform()) << c.name;
    }
    EXPECT_EQ(race->finishBeforePlayer.size(), 2u);  // each counted once
}

// Height does not count: on the same ring a racer far above but nearer the next ring is ahead.
TEST_F(RaceFlight, OnlyTheHorizontalDistanceRanks) {
    startStill();
    for (std::size_t i = 0; i < 4; ++i) racer(i).transform().setPosition(Vec3(0.0f, 500.0f, -200.0f));
    aircraft->transform().setPosition(Vec3(0.0f, 500.0f, -20.0f));
    racer(0).transform().setPosition(Vec3(0.0f, 2500.0f, -10.0f));
    race->update();
    EXPECT_EQ(race->racePosition, 2);
}

TEST_F(RaceFlight, FiveRacersAheadShowSixth) {
    GameObject* obj = make("Racer5", &race->gameObject());
    race->AIPlanes.emplace_back(obj->AddComponent<EnemyMover>());
    startStill();
    for (const Ref<EnemyMover>& m : race->AIPlanes) m->intValue = 1;
    race->update();
    EXPECT_EQ(hud->racePosText->text, "6th");
}

// The race ends at the last ring: completed with two racers in first, failed with three; the
// ring times kept for each ring; later finishers no longer counted.
TEST_F(RaceFlight, TheLastRingCompletesTheRaceOnlyInTheTopThree) {
    for (const int before : {0, 2, 3}) {
        SCOPED_TRACE(before);
        TearDown();
        SetUp();
        startStill();
        for (int i = 0; i < before; ++i) racer(static_cast<std::size_t>(i)).intValue = 3;
        for (std::size_t r = 0; r < 3; ++r) {
            race->update();
            stepFrame();
            passRing(r);
        }
        EXPECT_FALSE(race->inRace);
        EXPECT_EQ(race->ringTimes.size(), 3u);
        EXPECT_TRUE(std::is_sorted(race->ringTimes.begin(), race->ringTimes.end()));
        EXPECT_EQ(static_cast<int>(race->finishBeforePlayer.size()), before);
        const bool won = before < 3;
        EXPECT_EQ(GameData::star1[30], won ? 1 : 0);
        EXPECT_EQ(main->failedReason, won ? "" : RaceMission::kLostReason);
        EXPECT_EQ(aircraft->gameObject().activeSelf(), won);
        racer(3).intValue = 3;
        race->update();
        EXPECT_EQ(static_cast<int>(race->finishBeforePlayer.size()), before);
    }
}

// The racers fly the route through the rings' middles and the rings count them through the
// physics' own trigger contacts, at the game's step and at 1/30.
TEST_F(RaceFlight, TheRacersFlyTheRingsAndTheRingsCountThem) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        TearDown();
        SetUp();
        race->init();
        race->MissionStarted();
        // Through all three rings and a little more, at the slowest leg speed.
        const int frames = static_cast<int>(200.0f / (60.0f * race->minSpeed) / dt);
        runFrames(frames, dt);
        for (const Ref<EnemyMover>& m : race->AIPlanes) EXPECT_EQ(m->intValue, 3) << m->gameObject().name;
        EXPECT_EQ(race->finishBeforePlayer.size(), 4u);
        EXPECT_EQ(race->racePosition, 5);
    }
}

// --- The fly-through.

TEST(FlyThroughRules, TheStraightLegRunsFromItsStartToItsEnd) {
    const Vec3 a(0.0f), b(0.0f, 0.0f, 90.0f);
    EXPECT_EQ(FlyThrough::legPosition(a, b, 0.5f, 1.0f), Vec3(0.0f, 0.0f, 45.0f));
    EXPECT_EQ(FlyThrough::legPosition(a, b, 2.0f, 1.0f), b);
    EXPECT_EQ(FlyThrough::legPosition(a, b, 0.0f, 1.0f), a);
    EXPECT_EQ(FlyThrough::legPosition(a, b, 0.3f, 0.0f), b);
}

class FlyThroughFlight : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        GameObject* obj = make("FlyThrough");
        fly = obj->AddComponent<FlyThrough>();
        fly->cam = &make("Cam", obj)->transform();
        fly->cam->setPosition(Vec3(50.0f, 100.0f, 300.0f));
        fly->cam->setEulerAngles(Vec3(0.0f, 270.0f, 0.0f));
        fly->initPos = &make("InitPos", obj)->transform();
        fly->initPos->setPosition(Vec3(0.0f, 100.0f, 0.0f));
        fly->climbPos = &make("ClimbPos", obj)->transform();
        fly->climbPos->setPosition(Vec3(0.0f, 100.0f, 450.0f));
        fly->climbPos->setEulerAngles(Vec3(-30.0f, 0.0f, 0.0f));
        fly->customObjects = make("Crowd", obj);
        inAir(Vec3(500.0f, 300.0f, 500.0f), 300.0f);
        // As the completion hands it over: nothing but the sequence flies it.
        aircraft->setEnabled(false);
        aircraft->GetComponent<AirplaneControl>()->setEnabled(false);
        stepFrame();
    }
    FlyThrough* fly = nullptr;
};

TEST_F(FlyThroughFlight, TheCameraWatchesTheAircraftFlyPastAndClimbOut) {
    EXPECT_FALSE(fly->customObjects->activeSelf());
    EXPECT_NEAR(glm::length(fly->camAnchor - Vec3(49.0f, 100.0f, 300.0f)), 0.0f, 1e-3f);
    fly->init();
    EXPECT_TRUE(fly->customObjects->activeSelf());
    EXPECT_EQ(cam->transform().parent(), fly->cam.get());
    EXPECT_TRUE(aircraft->rBody->isKinematic);
    EXPECT_NEAR(fly->distanceTimerMax, 5.0f, 1e-4f);  // 450 at 90
    EXPECT_NEAR(glm::length(aircraft->transform().position() - fly->initPos->position()), 0.0f, 1e-3f);
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        fly->init();
        const int frames = static_cast<int>(std::lround(2.5f / dt));
        runFrames(frames, dt);
        EXPECT_NEAR(aircraft->transform().position().z, 90.0f * dt * static_cast<float>(frames), 0.01f);
        runFrames(static_cast<int>(5.0f / dt), dt);
        // On the final heading by now (30 degrees up within a second at 180 a second), and climbing.
        const float angle = glm::degrees(glm::angle(aircraft->transform().rotation() * glm::inverse(fly->climbPos->rotation())));
        EXPECT_LT(std::fabs(std::remainder(angle, 360.0f)), 0.5f);
        EXPECT_GT(aircraft->transform().position().y, 150.0f);
        EXPECT_LE(fly->shakeTimer, 0.0f);
    }
}

TEST_F(FlyThroughFlight, WithoutItsPointsItOnlyMovesTheCameraAndStopsThePhysics) {
    fly->initPos = nullptr;
    const Vec3 before = aircraft->transform().position();
    fly->init();
    runFrames(30);
    EXPECT_FALSE(fly->activated);
    EXPECT_EQ(cam->transform().parent(), fly->cam.get());
    EXPECT_TRUE(aircraft->rBody->isKinematic);
    EXPECT_EQ(aircraft->transform().position(), before);
}

// --- The race content.

class RaceContent : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

// Every ring of every race stands at least 120 above the ground below it (the sea counts as
// ground), and the line between two rings never comes nearer the ground than 100.
TEST_F(RaceContent, EveryRingAndTheLineBetweenThemClearTheTerrain) {
    content::FlightScene scene = content::FlightScene::build();
    ASSERT_TRUE(scene.terrain);
    auto clearance = [&](const Vec3& p) { return p.y - std::max(scene.terrain->heightAt(p.x, p.z), 0.0f); };
    int races = 0;
    for (MissionObject* m : scene.missions.missions) {
        auto* race = dynamic_cast<RaceMission*>(m);
        if (!race) continue;
        ++races;
        std::vector<Vec3> corners;
        for (const auto& p : race->paths) corners.push_back(p->transform().position());
        const auto rings = RaceMission::layRings(corners, race->ringDistance);
        EXPECT_GE(rings.size(), 10u) << m->missionName;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            EXPECT_GE(clearance(rings[i].position), 120.0f) << m->missionName << ": ring " << i + 1;
            if (i + 1 == rings.size()) break;
            for (float s = 0.0f; s <= 1.0f; s += 0.05f) {
                const Vec3 p = rings[i].position + (rings[i + 1].position - rings[i].position) * s;
                EXPECT_GE(clearance(p), 100.0f) << m->missionName << ": after ring " << i + 1;
            }
        }
        EXPECT_TRUE(m->gemLocation) << m->missionName;
        EXPECT_GE(race->AIPlanes.size(), 3u) << m->missionName;
        EXPECT_EQ(race->racerColours.size(), race->AIPlanes.size()) << m->missionName;
    }
    EXPECT_GE(races, 4);
}

// A racer counts every ring it flies through, current or not: no ring may lie on the racers' way
// to an earlier one (from their places on the grid to the first ring, or between two earlier
// rings), or the racers finish the race by flying through its last ring at the start of a lap.
TEST_F(RaceContent, NoRingLiesOnTheRacersWayToAnEarlierOne) {
    content::FlightScene scene = content::FlightScene::build();
    auto distance = [](const Vec3& p, const Vec3& a, const Vec3& b) {
        const Vec3 d = b - a;
        const float t = glm::dot(d, d) > 0.0f ? std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (a + d * t));
    };
    for (MissionObject* m : scene.missions.missions) {
        auto* race = dynamic_cast<RaceMission*>(m);
        if (!race) continue;
        ASSERT_TRUE(race->raceGuide) << m->missionName;
        const auto* trigger = race->raceGuide->GetComponent<SphereCollider>();
        ASSERT_TRUE(trigger) << m->missionName;
        const float reach = trigger->radius * race->ringScale + 100.0f;  // and a racer's turn
        std::vector<Vec3> corners;
        for (const auto& p : race->paths) corners.push_back(p->transform().position());
        const auto rings = RaceMission::layRings(corners, race->ringDistance);
        ASSERT_FALSE(rings.empty()) << m->missionName;
        for (std::size_t i = 1; i < rings.size(); ++i) {
            for (const auto& racer : race->AIPlanes)
                EXPECT_GT(distance(rings[i].position, racer->transform().position(), rings[0].position), reach)
                    << m->missionName << ": ring " << i + 1 << " on " << racer->gameObject().name << "'s way to the first";
            for (std::size_t k = 0; k + 2 <= i; ++k)
                EXPECT_GT(distance(rings[i].position, rings[k].position, rings[k + 1].position), reach)
                    << m->missionName << ": ring " << i + 1 << " between rings " << k + 1 << " and " << k + 2;
        }
    }
}

// The racers are beatable and worth beating: with every aircraft the race allows, full throttle
// is faster than the fastest racer by a margin a person's wider line leaves, and half throttle is
// slower than the slowest one.
TEST_F(RaceContent, FullThrottleBeatsEveryRacerAndHalfThrottleNone) {
    const std::vector<std::string> sets = {
        "All",    "Dogfight", "Water",     "CropDuster",    "PassengerSmall", "PassengerLarge",
        "Racing", "Cargo",    "Formation", "MilitaryCargo", "Custom",         "jet"};
    const json aircraft = readContent("aircraft.json")["aircraft"];
    const json file = readContent("missions.json");
    for (const json& entry : file["missions"]) {
        const json& m = entry["components"][0];
        if (m["type"] != "RaceMission") continue;
        const std::string name = m["missionName"];
        const std::string set = sets.at(m.value("ValidAircrafts", 0));
        const std::vector<float> pace = m.value("racerPace", std::vector<float>{});
        const float slowest = m.value("minSpeed", 0.5f) + (pace.empty() ? 0.0f : *std::min_element(pace.begin(), pace.end()));
        const float fastest = m.value("maxSpeed", 0.7f) + (pace.empty() ? 0.0f : *std::max_element(pace.begin(), pace.end()));
        EXPECT_LE(fastest, 0.85f) << name;
        int allowed = 0;
        for (const json& a : aircraft) {
            const json& itsSets = a["sets"];
            if (set != "All" && std::find(itsSets.begin(), itsSets.end(), set) == itsSets.end()) continue;
            ++allowed;
            const float top = a["Aircraft"]["topAirSpeed"], low = a["Aircraft"]["minAirSpeed"];
            const float half = (low + 0.5f * (top - low)) / top;  // the level speed at half throttle
            EXPECT_LT(half, slowest) << name << " with " << a["itemID"];
        }
        EXPECT_GT(allowed, 0) << name;
    }
}

// --- A straight race in the whole game, flown by a script.

// Four racers beside and ahead of the player over the open sea, six rings in a line.
json straightRace() {
    json children = json::array();
    children.push_back({{"name", "AirStart"}, {"position", {-18600, 300, -24000}}, {"euler", {0, 90, 0}}});
    children.push_back({{"name", "Ring"},
                        {"active", false},
                        {"components", {{{"type", "RaceGuide"}, {"display", "Ring/Display"}}}},
                        {"children", {{{"name", "Display"}}}}});
    children.push_back({{"name", "Course"},
                        {"children",
                         {{{"name", "P1"}, {"position", {-18000, 300, -24000}}, {"components", {{{"type", "PathData"}}}}},
                          {{"name", "P2"}, {"position", {-15000, 300, -24000}}, {"components", {{{"type", "PathData"}}}}}}}});
    json racers = json::array();
    const int grid[4][2] = {{0, 75}, {0, -75}, {200, 40}, {350, -40}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Racer" + std::to_string(i + 1);
        racers.push_back(name);
        children.push_back({{"name", name},
                            {"layer", 12},
                            {"position", {-18600 + grid[i][0], 300, -24000 - grid[i][1]}},
                            {"euler", {0, 90, 0}},
                            {"components",
                             {{{"type", "SphereCollider"}, {"radius", 6}, {"isTrigger", true}},
                              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                              {{"type", "EnemyMover"}, {"AI", 4}, {"entryPaths", {"Course/P1"}}}}}});
    }
    return {{"name", "StraightRace"},
            {"components",
             {{{"type", "RaceMission"},
               {"missionID", 98},
               {"missionName", "Straight Race"},
               {"recommended", "plane1"},
               {"ValidAircrafts", 6},
               {"airSpawnPoint", "AirStart"},
               {"raceGuide", "Ring"},
               {"paths", {"Course/P1", "Course/P2"}},
               {"AIPlanes", racers},
               {"racerPace", {-0.03, 0.0, 0.02, 0.04}},
               {"ringDistance", 500},
               {"ringScale", 2.4},
               {"minSpeed", 0.66},
               {"maxSpeed", 0.76}}}},
            {"children", children}};
}

struct StraightRow {
    float throttle;
    std::string dt;
    bool won;
};

class StraightRaceScenario : public ::testing::TestWithParam<StraightRow> {};

// Held level on the line: at full throttle the player comes first past the last ring; at half
// throttle every racer is through before, and the failure screen says why.
TEST_P(StraightRaceScenario, FullThrottleWinsAndHalfThrottleLoses) {
    const StraightRow& row = GetParam();
    TempDir dir;
    const std::filesystem::path content = dir.path() / "content";
    copyContent(content);
    json missions = readContent("missions.json");
    missions["missions"].push_back(straightRace());
    std::ofstream(content / "missions.json") << missions.dump(1);
    const json script = json::array({{{"tilt", {0.0, -0.5, -0.85}}},
                                     {{"frames", 1}},
                                     {{"command", "playMission"}},
                                     {{"throttle", row.throttle}},
                                     {{"wait", 25}},
                                     {{"dump", "RaceMission"}},
                                     {{"wait", 95}},
                                     {{"dump", "RaceMission"}},
                                     {{"dump", "screens"}},
                                     {{"dump", "Main"}},
                                     {{"dump", "GameData"}}});
    ::setenv("AEROLUMO_CONTENT_DIR", content.c_str(), 1);
    const GameRun run = runGame({"--headless", "--seed", "5", "--dt", row.dt, "--mission", "98", "--briefing",
                                 "--script", dir.write("race.json", script.dump()).string()},
                                dir);
    ::unsetenv("AEROLUMO_CONTENT_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // While racing the dump shows the standings: the place, the rings passed, the racers.
    const json racing = run.dump("RaceMission").at(0).at("fields");
    EXPECT_TRUE(racing["inRace"].get<bool>());
    EXPECT_GE(racing["racePosition"].get<int>(), 1);
    EXPECT_LE(racing["racePosition"].get<int>(), 5);
    EXPECT_EQ(racing["AIPlanes"].size(), 4u);
    EXPECT_EQ(racing["guides"].size(), 6u);
    const json end = run.lastDump("RaceMission").at(0).at("fields");
    EXPECT_FALSE(end["inRace"].get<bool>()) << "the race did not end";
    EXPECT_EQ(end["ringTimes"].size(), 6u);
    const json screens = run.lastDump("screens").at(0).at("fields");
    EXPECT_EQ(screens["completed"].get<bool>(), row.won);
    EXPECT_EQ(screens["failed"].get<bool>(), !row.won);
    EXPECT_EQ(run.lastDump("GameData").at(0).at("fields")["star1"][98].get<int>(), row.won ? 1 : 0);
    if (row.won) {
        EXPECT_LT(end["finishBeforePlayer"].size(), 3u);
    } else {
        EXPECT_EQ(end["finishBeforePlayer"].size(), 4u);
        EXPECT_EQ(run.lastDump("Main").at(0).at("fields")["failedReason"], RaceMission::kLostReason);
    }
}

INSTANTIATE_TEST_SUITE_P(Throttles, StraightRaceScenario,
                         ::testing::Values(StraightRow{1.0f, "0.0166666667", true}, StraightRow{1.0f, "0.0333333333", true},
                                           StraightRow{0.5f, "0.0166666667", false},
                                           StraightRow{0.5f, "0.0333333333", false}),
                         [](const ::testing::TestParamInfo<StraightRow>& info) {
                             return std::string(info.param.throttle > 0.75f ? "Full" : "Half") +
                                    (info.param.dt.rfind("0.01", 0) == 0 ? "At60" : "At30");
                         });

}  // namespace
}  // namespace aero::test
