// The free flight in a small flight: the airports it marks with work, the wait for the job panel
// (only after the aircraft has flown, never at the home base), the three offers and their seats,
// the coins of the stunt mode's clock and of a blimp, the spawner's spacing, and the stored flight
// time. The clock rules are flown at the game's own step and at 1/30.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameLayers.h"
#include "missions/Checkpoints.h"
#include "missions/CubePickUp.h"
#include "missions/FreeMission.h"
#include "missions/FreeMissionUI.h"
#include "missions/LandingMission.h"
#include "missions/MissionFixture.h"
#include "missions/MissionSelectButton.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace aero::test {
namespace {

constexpr float kSteps[] = {1.0f / 60.0f, 1.0f / 30.0f};

// --- The rules alone.

TEST(FreeFlightRules, StoredFlightTimeAndItsLabel) {
    struct Case {
        float seconds;
        int stored;
        const char* label;
    };
    const Case cases[] = {{0.0f, 0, "Total Flight Time: 00:00"},
                          {75.9f, -75, "Total Flight Time: 01:15"},
                          {3725.2f, -3725, "Total Flight Time: 62:05"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FreeMission::flightTimeToStore(c.seconds), c.stored) << c.seconds;
        EXPECT_EQ(FreeMission::storedFlightSeconds(c.stored), -c.stored);
        EXPECT_EQ(MissionSelectButton::flightTimeLabel(c.stored), c.label);
    }
    // A star, never a time.
    EXPECT_EQ(FreeMission::storedFlightSeconds(1), 0);
    EXPECT_EQ(MissionSelectButton::flightTimeLabel(1), "Total Flight Time: 00:00");
}

// About 10.5 s of the stunt mode's clock pay 100 coins: each payment on the first frame at which
// the timer has reached a second, the timer then starting again from 0.
TEST(FreeFlightRules, TheCoinClockPaysTenASecond) {
    for (float dt : kSteps) {
        float timer = 0.0f;
        int coins = 0;
        for (int frame = 0; frame < static_cast<int>(10.5f / dt); ++frame) coins += FreeMission::payCoinTimer(timer, dt);
        EXPECT_EQ(coins, 100) << "dt " << dt;
    }
}

TEST(FreeFlightRules, OffersAndBlimps) {
    EXPECT_EQ(FreeMissionButton::seatsLabel(0), "");
    EXPECT_EQ(FreeMissionButton::seatsLabel(12), "Passenger: 12");
    const Vec3 p = CubePickUp::circlePoint(Vec3(0.0f, 500.0f, 0.0f), 0.0f, 0.0f, 200.0f, 50.0f);
    EXPECT_NEAR(glm::length(p - Vec3(0.0f, 500.0f, 200.0f)), 0.0f, 1e-4f);
    EXPECT_FALSE(PickupSpawner::farFromAll({Vec2(0.0f)}, Vec2(2499.0f, 0.0f)));
    EXPECT_TRUE(PickupSpawner::farFromAll({Vec2(0.0f)}, Vec2(2500.0f, 0.0f)));
}

// An aircraft with 4 seats is asked for 2 to 4 passengers most of the time, sometimes for up to 9
// or up to 599, never fewer than 2.
TEST(FreeFlightRules, TransportPassengers) {
    Random::seed(7);
    int within = 0, upTo9 = 0, more = 0;
    for (int i = 0; i < 4000; ++i) {
        const int n = FreeMissionUI::transportSeats(4);
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 599);
        (n <= 4 ? within : n <= 9 ? upTo9 : more) += 1;
    }
    EXPECT_GT(within, 2800);
    EXPECT_GT(upTo9, 0);
    EXPECT_GT(more, 0);
}

// --- In a small flight with six airports, the panel and a blimp template.

class FreeFlight : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        GameLayers::setupPickupCollisions();
        areas.push_back(runway);
        runway->missionTypeList = {1, 2, 3};
        for (int i = 1; i < 6; ++i) {
            auto* area = make("Area" + std::to_string(i), &runway->gameObject().transform().parent()->gameObject())
                             ->AddComponent<LandingArea>();
            area->areaID = "area" + std::to_string(i);
            area->areaName = "Area " + std::to_string(i);
            area->missionTypeList = {1, 2, 3};
            area->spawnPoint = &make("Spawn", &area->gameObject())->transform();
            area->spawnPoint->setPosition(Vec3(3000.0f * static_cast<float>(i), 0.0f, 0.0f));
            areas.push_back(area);
        }
        handler->landingAreas.clear();
        for (LandingArea* a : areas) handler->landingAreas.emplace_back(a);

        GameObject* panelObj = make("FreeMission");
        panel = panelObj->AddComponent<FreeMissionUI>();
        panel->holder = &make("Holder", panelObj)->transform();
        GameObject* offer = makeTemplate("Offer");
        panel->missionButton = offer->AddComponent<FreeMissionButton>();
        panel->baseLandingMission = makeTemplate("Job")->AddComponent<LandingMission>();
        panelObj->SetActive(false);
        main->freeMissionUI = panelObj;

        mission = liveMission<FreeMission>(28);
        aircraft->currentLandArea = runway;
        mission->init();
        handler->gameStarted = true;
        mission->MissionStarted();
    }

    // The aircraft standing still on `area` (its own flight switched off: the test sets what it
    // reports).
    void standOn(LandingArea* area) {
        aircraft->setEnabled(false);
        aircraft->currentLandArea = area;
        aircraft->onGround = true;
        aircraft->speed = 0.0f;
    }
    void flyOff() {
        aircraft->setEnabled(false);
        aircraft->onGround = false;
        aircraft->speed = aircraft->minAirSpeed + 1.0f;
    }
    bool panelOpen() const { return panel->gameObject().activeSelf(); }
    std::vector<FreeMissionButton*> offers() const {
        std::vector<FreeMissionButton*> out;
        for (Transform* c : panel->holder->children())
            if (auto* b = c->gameObject().GetComponent<FreeMissionButton>(); b && !c->gameObject().isDestroyed())
                out.push_back(b);
        return out;
    }
    LandingArea* offering() const {
        for (LandingArea* a : areas)
            if (a != runway && a->missionType != 0) return a;
        return nullptr;
    }

    std::vector<LandingArea*> areas;
    FreeMissionUI* panel = nullptr;
    FreeMission* mission = nullptr;
};

TEST_F(FreeFlight, TheHomeBaseOffersNothingAndAtMostFourAirportsAreGivenWork) {
    for (int seed = 1; seed <= 20; ++seed) {
        Random::seed(static_cast<std::uint64_t>(seed));
        for (LandingArea* a : areas) a->missionType = 0;
        mission->reinitFreeMission();
        EXPECT_EQ(runway->missionType, 0) << "seed " << seed;
        const auto given = std::count_if(areas.begin(), areas.end(), [](const LandingArea* a) { return a->missionType != 0; });
        EXPECT_LE(given, 4) << "seed " << seed;
        EXPECT_EQ(mission->homeBase.get(), runway);
    }
}

TEST_F(FreeFlight, ThePanelOpensAfterTheWaitOnlyOnceTheAircraftHasFlown) {
    for (float dt : kSteps) {
        Random::seed(3);
        standOn(runway);  // the home base
        mission->reinitFreeMission();
        LandingArea* work = offering();
        ASSERT_TRUE(work);
        // Standing at an offering airport straight after the set-up: nothing, it has not flown.
        standOn(work);
        for (float t = 0.0f; t < 3.0f; t += dt) stepFrame(dt);
        EXPECT_FALSE(panelOpen()) << "dt " << dt;
        // At the home base, even after flying: nothing.
        flyOff();
        stepFrame(dt);
        standOn(runway);
        for (float t = 0.0f; t < 3.0f; t += dt) stepFrame(dt);
        EXPECT_FALSE(panelOpen());
        // Landed at the offering airport: the panel after the 2 s wait, with three offers.
        standOn(work);
        float waited = 0.0f;
        while (!panelOpen() && waited < 5.0f) {
            stepFrame(dt);
            waited += dt;
        }
        EXPECT_TRUE(panelOpen());
        EXPECT_NEAR(waited, 2.0f, 4.0f * dt) << "dt " << dt;
        stepFrame(dt);
        EXPECT_EQ(offers().size(), 3u);
        // Once closed it stays closed until the aircraft flies again.
        panel->backToWorld();
        standOn(work);
        for (float t = 0.0f; t < 3.0f; t += dt) stepFrame(dt);
        EXPECT_FALSE(panelOpen()) << "dt " << dt;
        flyOff();
        stepFrame(dt);
    }
}

TEST_F(FreeFlight, AnOfferNeedingMoreSeatsThanTheAircraftHasIsNotTaken) {
    aircraft->currentLandArea = runway;
    panel->generateMissions(static_cast<int>(FreeMission::FreeMissionType::Transport));
    stepFrame();
    const std::vector<FreeMissionButton*> made = offers();
    ASSERT_EQ(made.size(), 3u);
    FreeMissionButton* offer = made.front();
    ASSERT_TRUE(offer->mission);
    EXPECT_NE(offer->mission->target.get(), runway) << "a transport goes to another airport";
    EXPECT_GE(offer->mission->rewardStar1, 1100);
    EXPECT_LE(offer->mission->rewardStar1, 3299);
    offer->mission->seatRequirement = aircraft->seats + 1;
    offer->selectMission();
    EXPECT_EQ(handler->activeMission.get(), mission) << "the free flight still runs";
    offer->mission->seatRequirement = aircraft->seats;
    LandingMission* job = offer->mission.get();
    offer->selectMission();
    EXPECT_EQ(handler->activeMission.get(), job);
    EXPECT_FALSE(mission->gameObject().activeSelf()) << "the free flight hides while the job runs";
    EXPECT_FALSE(panelOpen());
    // The job done: paid, and the free flight is the running mission again.
    const int before = GameData::currency;
    job->gameCompleted();
    EXPECT_EQ(GameData::currency - before, job->rewardStar1);
    EXPECT_EQ(handler->activeMission.get(), mission);
    EXPECT_TRUE(mission->gameObject().activeSelf());
    EXPECT_EQ(GameData::star1[28], 0) << "a job never earns a star";
}

TEST_F(FreeFlight, TheStuntModesClockPaysTenASecondAndStandsStillWhilePaused) {
    for (float dt : kSteps) {
        auto* stunt = liveMission<FreeMission>(29);
        stunt->gameMode = MissionObject::MissionType::StuntMode;
        stunt->numPickUps = 0;
        stunt->setEnabled(true);
        const int before = GameData::currency;
        for (int frame = 0; frame < static_cast<int>(10.5f / dt); ++frame) stepFrame(dt);
        EXPECT_EQ(GameData::currency - before, 100) << "dt " << dt;
        handler->isPaused = true;
        for (int frame = 0; frame < static_cast<int>(3.0f / dt); ++frame) stepFrame(dt);
        EXPECT_EQ(GameData::currency - before, 100) << "paused";
        handler->isPaused = false;
        stunt->setEnabled(false);
    }
}

TEST_F(FreeFlight, QuittingStoresTheFlightTime) {
    handler->gameTimer = 75.9f;
    mission->quitGame();
    EXPECT_EQ(GameData::star1[28], -75);
    EXPECT_EQ(GameData::getStarCount(), 0);
    handler->gameTimer = 3725.0f;
    mission->restartGame();
    EXPECT_EQ(GameData::star1[28], -3725);
}

// A blimp pays once, however often it is touched, and stands still while no camera sees it.
TEST_F(FreeFlight, ABlimpPaysOnceAndStandsStillOffScreen) {
    GameObject* blimp = make("Blimp", &mission->gameObject());
    blimp->transform().setPosition(Vec3(0.0f, 800.0f, 0.0f));
    auto* pickup = blimp->AddComponent<CubePickUp>();
    pickup->reward = 100;
    make("Body", blimp)->AddComponent<MeshRenderer>();
    const Ref<GameObject> held(blimp);
    stepFrame();
    const Vec3 at = blimp->transform().position();
    for (int i = 0; i < 30; ++i) stepFrame();
    EXPECT_EQ(blimp->transform().position(), at) << "no camera sees it";
    const int before = GameData::currency;
    BoxCollider* other = make("Other")->AddComponent<BoxCollider>();
    pickup->onTriggerEnter(*other);
    pickup->onTriggerEnter(*other);
    EXPECT_EQ(GameData::currency - before, 100);
    for (int i = 0; i < 10; ++i) stepFrame();
    EXPECT_FALSE(held) << "gone a tenth of a second after the contact";
}

// The spawner keeps its distance from the pickups there at its start and gives up after 50 places
// in a row that are too close.
TEST_F(FreeFlight, TheSpawnerGivesUpWhenEveryPlaceIsTaken) {
    GameObject* base = makeTemplate("Base");
    base->AddComponent<CubePickUp>()->reward = 10;
    for (const float size : {1000.0f, 100000.0f}) {
        GameObject* group = make("Group");
        group->SetActive(false);
        auto* spawner = group->AddComponent<PickupSpawner>();
        spawner->pickupBase = base->GetComponent<CubePickUp>();
        spawner->numPickUps = 5;
        spawner->spawnArea = Vec3(size, 0.0f, size);
        make("There", group)->AddComponent<CubePickUp>();
        group->SetActive(true);
        stepFrame();
        const auto placed = group->GetComponentsInChildren<CubePickUp>().size() - 1;
        if (size < PickupSpawner::kSpacing) {
            EXPECT_EQ(placed, 0u) << "every place is within 2500 of the one there";
        } else {
            EXPECT_EQ(placed, 5u);
            for (CubePickUp* p : group->GetComponentsInChildren<CubePickUp>())
                if (p->gameObject().name != "There") {
                    const Vec3 at = p->transform().position();
                    EXPECT_GE(std::hypot(at.x, at.z), PickupSpawner::kSpacing);
                }
        }
    }
}

}  // namespace
}  // namespace aero::test
