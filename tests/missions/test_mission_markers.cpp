// The markers a flight shows: the radar blip and lock marker templates that content/hud.json
// gives the main controller (copied by the HUD, with their pictures and texts), every airport on
// the radar when a flight is prepared, and the current checkpoint's lock marker, which goes when
// the checkpoint is passed or gone.

#include <string>
#include <vector>

#include "content/HudBuilder.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/Checkpoints.h"
#include "missions/MissionFixture.h"
#include "platform/physics/Collider.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

class FlightMarkers : public MissionFixture {
protected:
    // The lock markers under the HUD that point at `target`.
    std::vector<LockObject*> markersOf(const Transform* target) const {
        std::vector<LockObject*> out;
        for (Transform* c : hud->tempUI->children())
            if (auto* m = c->gameObject().GetComponent<LockObject>(); m && m->target.get() == target)
                out.push_back(m);
        return out;
    }
};

TEST_F(FlightMarkers, TheHudFileGivesTheTemplatesTheHudCopies) {
    GameObject* root = make("LaidOutHud");
    auto* laidOut = root->AddComponent<GameControl>();
    const content::HudTemplates t = content::HudBuilder::build(*laidOut, content::contentDir() / "hud.json");
    ASSERT_TRUE(t.radarObject && t.lockObject);
    EXPECT_TRUE(t.radarObject->gameObject().isTemplate());
    EXPECT_TRUE(t.lockObject->gameObject().isTemplate());
    EXPECT_EQ(t.lockObject->gameObject().layer, UiCamera::kLayer);
    main->radarObject = t.radarObject;
    main->lockObject = t.lockObject;

    Transform* target = &make("Target")->transform();
    RadarObject* blip = hud->addRadarObject(target, RadarObject::PointGreen);
    ASSERT_TRUE(blip);
    stepFrame();
    ASSERT_TRUE(blip->sprite);
    EXPECT_EQ(blip->sprite->spriteId, RadarObject::PointGreen);  // a picture of the collection
    EXPECT_EQ(blip->transform().parent(), hud->radarAnchor.get());

    LockObject* marker = hud->addLockObject(target, "Harbour Field");
    ASSERT_TRUE(marker && marker->display && marker->Distance && marker->Icon && marker->Name);
    EXPECT_EQ(marker->Name->text, "Harbour Field");
    EXPECT_TRUE(marker->display->transform().IsChildOf(&marker->transform()));
    EXPECT_NE(marker->Icon->definition(), nullptr);

    // Both go with their target.
    Ref<RadarObject> blipRef = blip;
    Ref<LockObject> markerRef = marker;
    destroy(&target->gameObject());
    stepFrame();
    stepFrame();
    EXPECT_FALSE(blipRef);
    EXPECT_FALSE(markerRef);
}

TEST_F(FlightMarkers, ATemplateWithoutItsComponentIsNamed) {
    aero::testing::TempDir dir;
    auto file = dir.write("hud.json", R"({"HUD": {}, "templates": {
        "radarObject": {"name": "Blip", "components": [{"type": "Sprite", "spriteId": 33}]},
        "lockObject": {"name": "Marker", "components": [{"type": "LockObject"}]}}})");
    auto* laidOut = make("LaidOutHud")->AddComponent<GameControl>();
    try {
        content::HudBuilder::build(*laidOut, file);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        EXPECT_NE(what.find("radarObject"), std::string::npos) << what;
        EXPECT_NE(what.find("RadarObject"), std::string::npos) << what;
    }
}

TEST_F(FlightMarkers, EveryAirportShowsOnTheRadarOfANewFlight) {
    handler->init();
    const std::vector<RadarObject*> blips = blipsOf(runway->spawnPoint.get());
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0]->spriteID, RadarObject::Airport);
    EXPECT_FALSE(blips[0]->important);  // only within the radar's range
    stepFrame();
    handler->init();  // the next flight clears the last one's and shows them again
    stepFrame();
    EXPECT_EQ(blipsOf(runway->spawnPoint.get()).size(), 1u);
}

TEST_F(FlightMarkers, TheCurrentCheckpointHasALockMarkerUntilPassed) {
    auto* mission = liveMission();
    aircraft->gameObject().SetActive(true);
    auto* first = make("CP1", &mission->gameObject())->AddComponent<NormalCheckpoint>();
    auto* second = make("CP2", &mission->gameObject())->AddComponent<NormalCheckpoint>();
    stepFrame();
    EXPECT_TRUE(markersOf(&first->transform()).empty()) << "not current yet";

    first->init();
    first->init();
    const std::vector<LockObject*> markers = markersOf(&first->transform());
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->Name->text, NormalCheckpoint::kMarkerName);
    Ref<LockObject> passed = markers[0];
    first->onTriggerEnter(*aircraft->gameObject().GetComponentsInChildren<Collider>().front());
    stepFrame();
    EXPECT_FALSE(passed);

    second->init();
    Ref<LockObject> gone = markersOf(&second->transform()).front();
    destroy(&second->gameObject());
    stepFrame();
    stepFrame();
    EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace aero::test
