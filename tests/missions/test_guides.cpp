// The guides in a small flight: a checkpoint counts once and only after its mission made it
// current, the respawn point it stores is at least 400 above the ground, way-marker chains, race
// rings (the AI progress counter, the last ring's blip) and posts that stand on the ground.

#include <string>
#include <vector>

#include "combat/EnemyMover.h"
#include "missions/Checkpoints.h"
#include "missions/MissionFixture.h"
#include "missions/RaceGuide.h"
#include "platform/physics/Collider.h"

namespace aero::test {
namespace {

// A mission that writes the objectives it receives into the hook log.
class ObjectiveProbe : public MissionObject {
    AERO_COMPONENT(ObjectiveProbe)
public:
    // Only logs and does not call the base class, so a pass never advances the mission. What the
    // guides do next in these tests is their own doing.
    void collectObjective(GameObject* obj) override { record("objective", obj ? obj->name : "null"); }
};

// Guides under a mission that only listens. Tests make a guide, call init() to make it current
// where that matters, send the aircraft through with pass(), then read the objective log, the
// radio text and the radar blips.
class Guides : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        mission = liveMission<ObjectiveProbe>();
        aircraft->gameObject().SetActive(true);
    }
    // The guide's object is active when the component is added, so options are set afterwards and
    // before the next frame. Guides that need their wiring before activation are built by hand, as
    // in Rings and makePost.
    template <class G>
    G* guide(const std::string& name) {
        return make(name, &mission->gameObject())->AddComponent<G>();
    }
    // A player's pass: the trigger sees one of the aircraft's colliders.
    void pass(GuideHandler& g) {
        // Calls the trigger handler directly, so neither the aircraft's position nor the physics
        // step matters. The aircraft must have at least one collider, since front() of an empty
        // list is undefined.
        g.onTriggerEnter(*aircraft->gameObject().GetComponentsInChildren<Collider>().front());
    }
    std::vector<std::string> objectives() const { return hooksOf("objective"); }
    // Compares the whole text exactly. Expected strings are in capitals even where the guide's
    // text is not: "Mayday" is shown as "MAYDAY".
    bool radioShows(const std::string& text) const { return hud->radioText->text == text; }

    ObjectiveProbe* mission = nullptr;
};

TEST_F(Guides, ACheckpointCountsOnlyOnceAndOnlyWhenCurrent) {
    auto* cp = guide<NormalCheckpoint>("CP1");
    stepFrame();
    ASSERT_EQ(blipsOf(&cp->transform()).size(), 1u);
    // A checkpoint has its blip before it is current: grey and waiting, until init() turns it
    // green.
    EXPECT_EQ(cp->radar->spriteID, RadarObject::pointGrey);

    // Flown through too early: no objective is reported and the radio stays silent.
    pass(*cp);
    EXPECT_TRUE(objectives().empty());
    EXPECT_EQ(hud->radioText->text, "");

    cp->init();
    EXPECT_EQ(cp->radar->spriteID, RadarObject::PointGreen);
    EXPECT_TRUE(cp->radar->important);
    EXPECT_EQ(blipsOf(&cp->transform()).size(), 1u);  // the same blip recoloured
    pass(*cp);
    pass(*cp);
    // Two passes, one entry: the first pass ends the checkpoint's turn, so the second finds it no
    // longer current.
    EXPECT_EQ(objectives(), std::vector<std::string>{"CP1"});
    EXPECT_TRUE(radioShows("GOOD JOB!"));
    EXPECT_EQ(cp->radar->spriteID, RadarObject::pointGrey);
    EXPECT_FALSE(cp->radar->important);
}

TEST_F(Guides, OnlyThePlayerAndAiLayersPass) {
    auto* cp = guide<NormalCheckpoint>("CP1");
    // Made current first, so that the layer is the only reason left to refuse the pass.
    cp->init();
    GameObject* other = make("Bird");
    other->layer = 0;
    auto* col = other->AddComponent<SphereCollider>();
    cp->onTriggerEnter(*col);
    EXPECT_TRUE(objectives().empty());
}

// The aircraft always passes at y 500; groundHeight is its height above the ground there, and
// savedY is the respawn height expected from the two.
struct SaveCase {
    std::string name;
    float groundHeight;
    float savedY;
};

class CheckpointSaves : public Guides, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CheckpointSaves, RespawnAtLeast400AboveTheGround) {
    const SaveCase& c = GetParam();
    auto* cp = guide<NormalCheckpoint>("CP1");
    cp->savePosition = true;
    cp->init();
    // At 150 above the ground, the ground lies at 350, so the saved height is raised to 350 + 400
    // = 750.
    inAir(Vec3(10.0f, 500.0f, 20.0f), c.groundHeight);
    aircraft->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    pass(*cp);
    EXPECT_TRUE(mission->haveCheckPoint);
    EXPECT_NEAR(mission->respawnPos.y, c.savedY, 1e-3f);
    EXPECT_NEAR(mission->respawnPos.x, 10.0f, 1e-3f);
    // A yaw of 90 degrees turns forward from +z to +x, so the stored direction has x = 1.
    EXPECT_NEAR(mission->respawnFwd.x, 1.0f, 1e-4f);
}

// Either side of the limit and the limit itself: only the low pass is raised, while 400 and 1000
// keep the aircraft's own 500.
INSTANTIATE_TEST_SUITE_P(Checkpoint, CheckpointSaves,
                         ::testing::Values(SaveCase{"Low150", 150.0f, 750.0f},
                                           SaveCase{"Exactly400", 400.0f, 500.0f},
                                           SaveCase{"High1000", 1000.0f, 500.0f}),
                         ByName{});

TEST_F(Guides, ABrokenEngineCheckpointFailsTheEngine) {
    auto* cp = guide<NormalCheckpoint>("CP1");
    cp->brokeEngine = true;
    cp->passText = "Mayday";
    cp->init();
    pass(*cp);
    EXPECT_TRUE(aircraft->engineFail);
    EXPECT_TRUE(radioShows("MAYDAY"));
}

TEST_F(Guides, AWayMarkerChainRunsWithoutTheMission) {
    auto* first = guide<CheckPointActivate>("Mark1");
    auto* second = guide<CheckPointActivate>("Mark2");
    // Without a blip of its own, the second marker must leave the radar empty even after it has
    // been switched on.
    second->addRadarObject = false;
    second->gameObject().SetActive(false);
    GameObject* gate = make("Gate", &mission->gameObject());
    first->nextObject = &second->gameObject();
    first->hideObject = gate;
    first->radioTrigger = "Follow the markers";
    stepFrame();
    ASSERT_TRUE(first->radar);
    EXPECT_TRUE(first->radar->important);
    // No init() came before this pass: unlike a checkpoint, a way marker needs no mission to make
    // it current.
    pass(*first);
    stepFrame();
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_TRUE(blipsOf(&first->transform()).empty());
    EXPECT_TRUE(blipsOf(&second->transform()).empty());
    EXPECT_TRUE(radioShows("FOLLOW THE MARKERS"));
    EXPECT_TRUE(objectives().empty());

    // Cleared because the first marker's message would otherwise still be there; the second has no
    // radioTrigger and must write nothing.
    hud->radioText->text.clear();
    pass(*second);
    EXPECT_EQ(hud->radioText->text, "");
}

TEST_F(Guides, PillarsTakeThePillarScale) {
    auto* marker = guide<CheckPointActivate>("Pillar");
    marker->isPillar = true;
    // The scale is applied once the marker gets its frame, after isPillar has been set.
    stepFrame();
    EXPECT_EQ(marker->transform().localScale, Vec3(5.0f, 1000.0f, 5.0f));
}

class Rings : public Guides {
protected:
    void SetUp() override {
        Guides::SetUp();
        for (int i = 0; i < 3; ++i) {
            GameObject* obj = make("Ring" + std::to_string(i + 1), &mission->gameObject());
            GameObject* display = make("Display", obj);
            obj->SetActive(false);  // created, then wired, as content would
            auto* r = obj->AddComponent<RaceGuide>();
            r->display = display;
            r->pos = i + 1;
            rings.push_back(r);
        }
        // Ring 3 gets no nextGuide and so ends the chain. All links are made before any ring is
        // activated, so that each starts with its wiring complete.
        rings[0]->nextGuide = rings[1];
        rings[1]->nextGuide = rings[2];
        for (RaceGuide* r : rings) r->gameObject().SetActive(true);
        stepFrame();
    }
    std::vector<RaceGuide*> rings;
};

TEST_F(Rings, TheLastRingShowsTheRaceIconAndKeepsIt) {
    EXPECT_EQ(rings[2]->radarObject->spriteID, RadarObject::Race);
    EXPECT_EQ(rings[0]->radarObject->spriteID, RadarObject::pointGrey);
    EXPECT_FALSE(rings[0]->display->activeSelf());

    rings[0]->init();
    EXPECT_TRUE(rings[0]->display->activeSelf());
    pass(*rings[1]);  // not current: nothing
    EXPECT_TRUE(objectives().empty());
    pass(*rings[0]);
    stepFrame();
    EXPECT_FALSE(rings[0]->radarObject);
    // The probe mission only logs, so it is ring 1 itself that made ring 2 current through
    // nextGuide.
    EXPECT_TRUE(rings[1]->needPass);
    EXPECT_EQ(rings[1]->radarObject->spriteID, RadarObject::PointGreen);
    pass(*rings[1]);
    EXPECT_EQ(rings[2]->radarObject->spriteID, RadarObject::Race);  // the last ring keeps its icon
    pass(*rings[2]);
    stepFrame();
    // Ring 1 lost its blip when passed; the last ring hides its display but keeps its blip.
    EXPECT_TRUE(rings[2]->radarObject);
    EXPECT_FALSE(rings[2]->display->activeSelf());
    EXPECT_EQ(objectives(), (std::vector<std::string>{"Ring1", "Ring2", "Ring3"}));
}

// An AI's pass raises intValue to the ring's pos if that is higher: rings 2, 1, 3 in turn give 2,
// 2, 3. It reports no objective to the player's mission.
TEST_F(Rings, AiProgressNeverGoesDown) {
    GameObject* ai = make("AI");
    ai->layer = GuideHandler::kAiLayer;
    auto* mover = ai->AddComponent<EnemyMover>();
    auto* col = ai->AddComponent<SphereCollider>();
    rings[1]->onTriggerEnter(*col);  // not current, still counts
    EXPECT_EQ(mover->intValue, 2);
    rings[0]->onTriggerEnter(*col);
    EXPECT_EQ(mover->intValue, 2);
    rings[2]->onTriggerEnter(*col);
    EXPECT_EQ(mover->intValue, 3);
    EXPECT_TRUE(objectives().empty());
}

TEST_F(Guides, APostStandsOnTheGroundOrKeepsItsPlace) {
    GameObject* ground = make("Ground");
    ground->transform().setPosition(Vec3(0.0f, -5.0f, 0.0f));
    // Ten high and centred at y -5, the box has its top at 0. It reaches 200 from the origin along
    // x and z, so the post at x 5000 has nothing below it.
    ground->AddComponent<BoxCollider>()->size = Vec3(400.0f, 10.0f, 400.0f);
    stepFrame();
    auto makePost = [&](const std::string& name, const Vec3& at) {
        GameObject* obj = make(name, &mission->gameObject());
        // Kept inactive until rayGround and the anchor are set, so that the post does not start
        // without them.
        obj->SetActive(false);
        obj->transform().setPosition(at);
        obj->transform().localScale = Vec3(2.0f);
        auto* post = obj->AddComponent<RaceGuidePost>();
        post->rayGround = true;
        post->anchor = &make("Foot", obj)->transform();
        post->anchor->localPosition = Vec3(0.0f, -3.0f, 0.0f);
        obj->SetActive(true);
        return post;
    };
    auto* onGround = makePost("Post", Vec3(10.0f, 80.0f, 10.0f));
    auto* overSea = makePost("SeaPost", Vec3(5000.0f, 80.0f, 10.0f));
    stepFrame();
    // The foot hangs 3 below the post at scale 2, which is 6 in world units; a foot on ground at 0
    // puts the post at 6.
    EXPECT_NEAR(onGround->transform().position().y, 6.0f, 1e-3f);
    EXPECT_NEAR(onGround->anchor->position().y, 0.0f, 1e-3f);
    // With no ground found below, the post stays at the height it was given.
    EXPECT_NEAR(overSea->transform().position().y, 80.0f, 1e-3f);
}

}  // namespace
}  // namespace aero::test
