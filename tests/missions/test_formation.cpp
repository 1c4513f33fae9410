// Formation flying and air refuelling: the slot's hold countdown with real trigger contacts (leaving
// before the hold ends starts it again; an aircraft is several colliders), the figures flown one
// after another and the dash between them, members without a slot, the slot kept `speed` behind
// every authored figure, the faults of a figure file, and the refuelling fighter: its moves, the
// hose, the contact time kept across a break and the hose that must be out again. Every timed case
// runs at the game's frame step and at 1/30.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionFixture.h"
#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "core/Shared.h"
#include "content/FormationContent.h"
#include "missions/FormationData.h"
#include "missions/FormationFlyingMission.h"
#include "missions/RefillMission.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/ContentFault.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

constexpr float kSteps[] = {1.0f / 60.0f, 1.0f / 30.0f};

std::string stepName(float dt) {
    return "at 1/" + std::to_string(static_cast<int>(std::lround(1.0f / dt)));
}

// A flight with formation templates, a formation mission (a route of two far points, members, the
// player's slot with its trigger box) and a "Probe": a kinematic body the test moves in and out.
class Formation : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Aircraft::activeAircraft = aircraft;
        aircraft->topAirSpeed = 50.0f;
        inAir(Vec3(0.0f, 1000.0f, -5000.0f), 1000.0f);
    }

    // A figure template: `members` slots 30 apart sideways, then the player's 40 behind the lead.
    FormationData* figure(const std::string& name, int members, float validDuration = 2.0f) {
        GameObject* obj = makeTemplate(name);
        auto* f = obj->AddComponent<FormationData>();
        f->formationName = name;
        f->validDuration = validDuration;
        for (int i = 0; i <= members; ++i) {
            GameObject* s = makeTemplate(i < members ? "M" + std::to_string(i) : "Player", obj);
            s->transform().localPosition = i < members ? Vec3(30.0f * static_cast<float>(i), 0.0f, 0.0f)
                                                       : Vec3(0.0f, -5.0f, -40.0f);
            f->positions.emplace_back(&s->transform());
        }
        handler->formations.emplace_back(f);
        return f;
    }

    FormationFlyingMission* mission(std::vector<FormationFlyingMission::FormationType> figures, int flying,
                                    int authored) {
        auto* m = liveMission<FormationFlyingMission>();
        m->formations = std::move(figures);
        m->formationMember = flying;
        auto* a = make("A", &m->gameObject())->AddComponent<PathData>();
        auto* b = make("B", &m->gameObject())->AddComponent<PathData>();
        a->transform().setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        b->transform().setPosition(Vec3(0.0f, 1000.0f, 100000.0f));
        a->nextPaths.emplace_back(b);
        b->nextPaths.emplace_back(a);
        m->currentPath = a;
        for (int i = 0; i < authored; ++i)
            m->members.emplace_back(make("Member" + std::to_string(i), &m->gameObject())->AddComponent<EnemyMover>());
        for (const auto& mover : m->members) mover->AI = EnemyMover::moveType::follow;
        GameObject* slot = make("Slot", &m->gameObject());
        goal = slot->AddComponent<FormationPlayerGoal>();
        goal->mission = m;
        auto* box = slot->AddComponent<BoxCollider>();
        box->size = Vec3(36.0f, 24.0f, 44.0f);
        box->isTrigger = true;
        m->playerSlot = &slot->transform();
        m->premissionCamPosition = &make("BriefingCam", &m->gameObject())->transform();
        return m;
    }

    // A kinematic box (and a wheel below it) that the test puts where it likes.
    void makeProbe() {
        probe = make("Probe");
        probe->layer = 11;
        auto* body = probe->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        probe->AddComponent<BoxCollider>()->size = Vec3(4.0f);
        wheel = make("Wheel", probe);
        wheel->transform().localPosition = Vec3(0.0f, -3.0f, 0.0f);
        wheel->AddComponent<SphereCollider>()->radius = 1.0f;
    }
    void probeAt(const Vec3& p) { probe->transform().setPosition(p); }

    std::string radio() const { return hud->radioText->text; }
    void fly(float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) stepFrame(dt);
    }

    FormationPlayerGoal* goal = nullptr;
    GameObject* probe = nullptr;
    GameObject* wheel = nullptr;
};

TEST(FormationCountdown, TheRadioReadsTheSecondsLeftRoundedUp) {
    struct Case {
        float valid, inside;
        const char* text;
    };
    for (const Case& k : {Case{2.0f, 0.0f, "Stay in the formation for 2"},
                          Case{2.0f, 0.99f, "Stay in the formation for 2"},
                          Case{2.0f, 1.0f, "Stay in the formation for 1"},
                          Case{2.0f, 1.99f, "Stay in the formation for 1"},
                          Case{3.0f, 0.5f, "Stay in the formation for 3"},
                          Case{2.5f, 0.4f, "Stay in the formation for 3"}})
        EXPECT_EQ(FormationPlayerGoal::countdownText(k.valid, k.inside), k.text) << k.valid << " / " << k.inside;
}

// The slot stands still (the mission's frame work is off): only the hold is under test.
TEST_F(Formation, LeavingTheSlotBeforeTheHoldEndsStartsTheCountdownAgain) {
    for (const float dt : kSteps) {
        SCOPED_TRACE(stepName(dt));
        figure("Diamond", 1);
        FormationFlyingMission* m = mission({FormationFlyingMission::FormationType::Diamond}, 1, 1);
        makeProbe();
        probeAt(Vec3(0.0f, 1000.0f, 2000.0f));
        ASSERT_TRUE(m->updateFormation());
        m->playerSlot->setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        stepFrame(dt);

        probeAt(Vec3(0.0f, 1000.0f, 0.0f));
        fly(1.9f, dt);
        EXPECT_TRUE(goal->startCount);
        EXPECT_EQ(radio(), "STAY IN THE FORMATION FOR 1");
        EXPECT_EQ(m->delayUpdate, -1.0f) << "held before the end";

        probeAt(Vec3(0.0f, 1000.0f, 200.0f));
        fly(0.1f, dt);
        EXPECT_FALSE(goal->startCount);
        EXPECT_EQ(goal->insideTimer, 0.0f);

        probeAt(Vec3(5.0f, 1002.0f, 3.0f));
        fly(0.5f, dt);
        EXPECT_EQ(radio(), "STAY IN THE FORMATION FOR 2") << "counting from the start again";
        fly(1.4f, dt);
        EXPECT_EQ(m->delayUpdate, -1.0f);
        fly(0.2f + 2.0f * dt, dt);
        EXPECT_GT(m->delayUpdate, 0.0f) << "held for 2 s";
        EXPECT_FALSE(m->playerSlot->gameObject().activeSelf()) << "the slot goes while the group dashes";
        TearDown();
        SetUp();
    }
}

TEST_F(Formation, AnAircraftHasLeftTheSlotWhenItsLastColliderHas) {
    for (const float dt : kSteps) {
        SCOPED_TRACE(stepName(dt));
        figure("Diamond", 1, 10.0f);
        FormationFlyingMission* m = mission({FormationFlyingMission::FormationType::Diamond}, 1, 1);
        makeProbe();
        probeAt(Vec3(0.0f, 1000.0f, 2000.0f));
        ASSERT_TRUE(m->updateFormation());
        m->playerSlot->setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        stepFrame(dt);
        probeAt(Vec3(0.0f, 1000.0f, 0.0f));
        fly(1.0f, dt);
        ASSERT_TRUE(goal->startCount);
        // Body inside, the wheel below the box's floor (the box reaches 12 below its middle).
        probeAt(Vec3(0.0f, 989.5f, 0.0f));
        fly(1.0f, dt);
        EXPECT_TRUE(goal->startCount);
        EXPECT_GT(goal->insideTimer, 1.9f) << "the count goes on while the body is inside";
        // The wheel put away inside the box, then the body out: nothing is left inside.
        probeAt(Vec3(0.0f, 1000.0f, 0.0f));
        fly(0.5f, dt);
        wheel->SetActive(false);
        fly(0.5f, dt);
        probeAt(Vec3(0.0f, 1000.0f, 300.0f));
        fly(0.2f, dt);
        EXPECT_FALSE(goal->startCount);
        EXPECT_EQ(goal->insideTimer, 0.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(Formation, FiguresFollowOneAnotherAndTheLastHoldEndsTheMission) {
    using T = FormationFlyingMission::FormationType;
    for (const float dt : kSteps) {
        SCOPED_TRACE(stepName(dt));
        figure("Diamond", 2);
        figure("V", 2);
        FormationFlyingMission* m = mission({T::V, T::Diamond}, 2, 2);
        m->init();
        stepFrame(dt);
        ASSERT_EQ(m->activeFormation->formationName, "V");
        m->MissionStarted();
        EXPECT_EQ(radio(), "DO THE V!");
        EXPECT_TRUE(m->playerSlot->gameObject().activeSelf());

        const Vec3 before = m->activeFormation->transform().position();
        m->collectObjective(&m->playerSlot->gameObject());
        fly(0.4f - dt, dt);
        EXPECT_EQ(m->currentFormationQueue, 1) << "the next figure waits for the dash to end";
        const float dashed = glm::length(m->activeFormation->transform().position() - before);
        EXPECT_NEAR(dashed, m->speed * 15.0f * (0.4f - dt) + m->speed * dt, m->speed * 15.0f * dt + 1.0f);
        fly(2.0f * dt, dt);
        ASSERT_EQ(m->currentFormationQueue, 2);
        EXPECT_EQ(m->activeFormation->formationName, "Diamond");
        EXPECT_EQ(radio(), "GOOD JOB! DIAMOND, NOW!");
        EXPECT_TRUE(m->playerSlot->gameObject().activeSelf());
        for (const auto& member : m->members)
            EXPECT_EQ(member->follow->parent(), &m->activeFormation->transform()) << "members take the new slots";

        m->collectObjective(&m->playerSlot->gameObject());
        fly(0.4f - dt, dt);
        EXPECT_FALSE(aero::shared::gameFinished());
        fly(2.0f * dt, dt);
        EXPECT_TRUE(aero::shared::gameFinished()) << "completed 0.4 s after the last hold";
        EXPECT_EQ(GameData::star1[7], 1);
        TearDown();
        SetUp();
    }
}

TEST_F(Formation, AMemberWithoutASlotWaitsHiddenUntilTheStart) {
    figure("Diamond", 2);
    FormationFlyingMission* m = mission({FormationFlyingMission::FormationType::Diamond}, 2, 3);
    m->init();
    stepFrame();
    const Transform& f = m->activeFormation->transform();
    for (int i = 0; i < 2; ++i) {
        const EnemyMover* mover = m->members[static_cast<std::size_t>(i)].get();
        EXPECT_TRUE(mover->gameObject().activeSelf());
        // Placed 180 behind its slot, within 2 of that point, and already chasing the slot.
        const float behind = glm::dot(mover->follow->position() - mover->transform().position(), f.forward());
        EXPECT_NEAR(behind, 180.0f, 5.0f);
        EXPECT_FALSE(mover->transform().children().empty()) << "a member flies a copy of the player's airframe";
    }
    EXPECT_FALSE(m->members[2]->gameObject().activeSelf());
    m->MissionStarted();
    EXPECT_TRUE(m->members[2]->gameObject().activeSelf());
    stepFrame();
    for (const auto& mover : m->members)
        EXPECT_TRUE(mover->gameObject().GetComponentsInChildren<Collider>().empty()) << "members touch nothing";
}

// Every figure of the content, flown long enough for the slot to settle: the goal keeps `speed`
// behind the figure's player slot, straight back along the figure.
TEST_F(Formation, TheGoalKeepsTheGroupsSpeedBehindThePlayersSlotInEveryAuthoredFigure) {
    const std::vector<FormationData*> figures = content::loadFormations(content::contentDir() / "formations.json");
    ASSERT_EQ(figures.size(), 4u);
    for (FormationData* f : figures) handler->formations.emplace_back(f);
    using T = FormationFlyingMission::FormationType;
    FormationFlyingMission* m = mission({T::Diamond, T::V, T::Ladder, T::Wedge}, 3, 3);
    m->init();
    m->MissionStarted();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(m->activeFormation->formationName);
        fly(1.0f, kSteps[k % 2]);
        const Transform& figure = m->activeFormation->transform();
        const Vec3 gap = m->playerFormationPos->position() - m->playerSlot->position();
        EXPECT_NEAR(glm::length(gap), m->speed, 1e-2f);
        EXPECT_NEAR(glm::dot(gap, figure.forward()), m->speed, 1e-2f);
        if (k < 3) {
            m->collectObjective(&m->playerSlot->gameObject());
            fly(0.45f, kSteps[k % 2]);
        }
    }
}

// --- The figure file.

class FormationFile : public EngineFixture {};

TEST_F(FormationFile, ABrokenFigureIsNamedWithItsField) {
    const std::string slot = R"({"name": "P", "position": [0, 0, -40]})";
    auto fig = [&](const std::string& name, const std::string& data) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "FormationData", )" + data +
               R"(}], "children": [)" + slot + "]}";
    };
    const std::string good = R"("formationName": "X", "positions": ["P"])";
    auto file = [&](const std::string& third) {
        return R"({"formations": [)" + fig("Diamond", good) + "," + fig("V", good) + "," + third + "," +
               fig("Wedge", good) + "]}";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"three figures", R"({"formations": [)" + fig("Diamond", good) + "," + fig("V", good) + "," +
                              fig("Ladder", good) + "]}",
         "\"formations\": expected a list of the four figures"},
        {"out of order", file(fig("Wedge", good)), "formations[2] \"Wedge\""},
        {"no slots", file(fig("Ladder", R"("formationName": "X", "positions": [])")), "positions: a figure needs"},
        {"no name", file(fig("Ladder", R"("positions": ["P"])")), "formationName: expected a name"},
        {"no hold", file(fig("Ladder", R"("formationName": "X", "validDuration": 0, "positions": ["P"])")),
         "validDuration: expected seconds above 0"},
        {"not a figure", file(R"({"name": "Ladder"})"), "expected a FormationData component"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing::TempDir dir;
        const auto path = dir.write("formations.json", k.text);
        const std::string fault = faultOf([&] { content::loadFormations(path); });
        EXPECT_NE(fault.find(path.string()), std::string::npos) << fault;
        EXPECT_NE(fault.find(k.says), std::string::npos) << fault;
    }
}

TEST_F(Formation, AMissionFlyingMoreMembersThanAFigureHoldsIsRefused) {
    figure("Diamond", 3);
    figure("V", 2);
    using T = FormationFlyingMission::FormationType;
    FormationFlyingMission* m = mission({T::Diamond, T::V}, 3, 3);
    const std::string fault = faultOf([&] { content::checkFormationMission(*m, *handler, "missions.json: X"); });
    EXPECT_NE(fault.find("formations[1]: figure \"V\" has slots for 2 members, the mission flies 3"), std::string::npos)
        << fault;
    m->formations = {T::Diamond, T::Ladder};
    const std::string missing = faultOf([&] { content::checkFormationMission(*m, *handler, "missions.json: X"); });
    EXPECT_NE(missing.find("formations[1]: the world has no figure 2"), std::string::npos) << missing;
}

// --- Air refuelling.

TEST(RefuellingFighter, ItMovesAsTheGapToTheHoseSays) {
    const Vec3 north(0.0f, 0.0f, 1.0f);
    struct Case {
        const char* what;
        Vec3 gap;
        float height;
        Vec3 move;
    };
    // The player at speed 50 with a least speed of 20, frames of 0.1 s.
    for (const Case& k : {
             Case{"near: along the gap at 1.05 x speed", Vec3(0.0f, 0.0f, 60.0f), 1000.0f, Vec3(0.0f, 0.0f, 5.25f)},
             Case{"near, sideways", Vec3(-30.0f, 0.0f, 0.0f), 1000.0f, Vec3(-5.25f, 0.0f, 0.0f)},
             Case{"on the hose's end: no move", Vec3(0.0f), 1000.0f, Vec3(0.0f)},
             Case{"far: ahead at 0.95 x the least speed, climbing", Vec3(0.0f, 0.0f, 100.0f), 1000.0f,
                  Vec3(0.0f, 1.0f, 1.9f)},
             Case{"far at 5000: still climbing", Vec3(500.0f, 0.0f, 0.0f), 5000.0f, Vec3(0.0f, 1.0f, 1.9f)},
             Case{"far above 5000: level", Vec3(500.0f, 0.0f, 0.0f), 5000.5f, Vec3(0.0f, 0.0f, 1.9f)},
         }) {
        const Vec3 got = RefillMission::fighterMove(k.gap, north, k.height, 50.0f, 20.0f, 0.1f);
        EXPECT_NEAR(glm::length(got - k.move), 0.0f, 1e-4f) << k.what;
    }
}

// A tanker standing still (speed 0) in the air: a near fighter stays where the test puts it.
class Refuelling : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        inAir(Vec3(0.0f, 1500.0f, 0.0f), 1500.0f);
        aircraft->speed = 0.0f;
        m = liveMission<RefillMission>();
        GameObject* tube = make("Hose", &m->gameObject());
        m->refillTube = tube;
        GameObject* boom = make("Boom", tube);
        boom->transform().localPosition = Vec3(0.0f, -5.0f, -26.0f);
        m->fuelProbe = &make("End", boom)->transform();
        m->refuelTarget = &make("Target", &m->fuelProbe->gameObject())->transform();
        m->refuelAircraft = &make("Fighter", &m->gameObject())->transform();
        m->init();
        m->MissionStarted();
    }
    // The fighter with its probe `gap` away from the hose's end (behind it, along -z).
    void fighterAt(float gap) {
        const Vec3 end = m->refuelTarget->position();
        m->refuelAircraft->setPosition(end - Vec3(0.0f, 0.0f, gap) - m->refuelAircraft->forward() * RefillMission::kProbeAhead);
    }
    void fly(float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) stepFrame(dt);
    }
    std::string radio() const { return hud->radioText->text; }

    RefillMission* m = nullptr;
};

TEST_F(Refuelling, TheHoseHangsFromTheTailAndTheActionButtonLooksBack) {
    EXPECT_EQ(m->refillTube->transform().parent(), aircraft->backAnchor.get());
    EXPECT_EQ(m->fuelProbe->localPosition, Vec3(0.0f, 0.0f, 8.29f)) << "drawn in at the start";
    EXPECT_EQ(radio(), "LOCATE THE FIGHTER");
    EXPECT_TRUE(m->refuelAircraft->gameObject().activeSelf());
}

TEST_F(Refuelling, ContactTimeIsKeptWhenTheContactBreaks) {
    for (const float dt : kSteps) {
        SCOPED_TRACE(stepName(dt));
        fighterAt(0.0f);
        fly(1.0f + dt, dt);  // the hose runs out over a second
        ASSERT_GE(m->targetProbePos, RefillMission::kHoseOut);
        fighterAt(0.0f);
        fly(1.5f, dt);
        EXPECT_EQ(radio(), "HOLD STEADY");
        const float held = m->fuelTimer;
        EXPECT_NEAR(held, 1.5f, 2.0f * dt);
        fighterAt(50.0f);  // near, out of contact
        fly(1.0f, dt);
        EXPECT_EQ(radio(), "ADJUST SPEED");
        EXPECT_EQ(m->fuelTimer, held);
        EXPECT_FALSE(aero::shared::gameFinished());
        fighterAt(0.0f);
        fly(2.0f - held - dt, dt);
        EXPECT_FALSE(aero::shared::gameFinished());
        fly(3.0f * dt, dt);
        EXPECT_TRUE(aero::shared::gameFinished()) << "completed after 2 s of contact in all";
        EXPECT_FALSE(m->started);
        TearDown();
        SetUp();
    }
}

TEST_F(Refuelling, ADroppedBackFighterWaitsForTheHoseToRunOutAgain) {
    for (const float dt : kSteps) {
        SCOPED_TRACE(stepName(dt));
        fighterAt(0.0f);
        fly(1.2f, dt);
        ASSERT_GE(m->targetProbePos, RefillMission::kHoseOut);
        fighterAt(400.0f);  // beyond 100: the hose goes back in
        fly(0.5f, dt);
        EXPECT_NEAR(m->targetProbePos, 0.5f, 2.0f * dt);
        EXPECT_NEAR(m->fuelProbe->localPosition.z, 8.29f * (1.0f - m->targetProbePos), 1e-4f);
        const float before = m->fuelTimer;
        fighterAt(0.0f);
        fly(0.3f, dt);
        EXPECT_EQ(m->fuelTimer, before) << "no contact counts while the hose is running out";
        fighterAt(0.0f);
        fly(0.5f, dt);
        EXPECT_GT(m->fuelTimer, before);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace aero::test
