// The lock markers of the HUD as a player sees them, on the game's own HUD and marker template: a
// marker whose thing is drawn under a HUD control (the radar, the speed dial, the throttle and its
// caption, the radio banner, a button) moves just clear of it with its arrow pointing at the thing,
// and neither its icon nor its label covers any control or leaves the screen; a thing behind waits
// at the bottom edge; the height above or below shows beside the distance; a landing area's marker
// draws the runway's line. Each at the game's frame step and at 1/30.

#include <gtest/gtest.h>

#include <string>

#include "FlightFixture.h"
#include "flight/LockObject.h"
#include "flight/MarkerLabels.h"
#include "flight/ObjectiveCue.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiControl.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using markerLabels::Rect;

// What the renderers under `root` draw, in the HUD's plane.
bool drawn(const GameObject& root, Rect& out) {
    bool any = false;
    for (const Renderer* r : root.GetComponentsInChildren<Renderer>()) {
        Bounds b;
        if (!r->enabled() || !r->gameObject().activeInHierarchy() || !r->worldBounds(b)) continue;
        const Vec2 lo(b.min()), hi(b.max());
        out = any ? Rect{glm::min(out.lo, lo), glm::max(out.hi, hi)} : Rect{lo, hi};
        any = true;
    }
    return any;
}

class ObjectiveMarkers : public FlightFixture, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        // The development world has no sky, which gives the game camera its lens.
        if (!scene.camera->GetComponent<Camera>()) scene.camera->gameObject().AddComponent<Camera>();
        inAir(0.0f, 600.0f, 0.0f);
        target = &Engine::get().createObject("Target")->transform();
        target->setPosition(Vec3(0.0f, 600.0f, 3000.0f));
        marker = scene.hud->addLockObject(target, "CHECKPOINT");
        ASSERT_NE(marker, nullptr);
        marker->bendObject = false;
        step(3);
    }
    void step(int n) const {
        for (int i = 0; i < n; ++i) Engine::get().step(GetParam());
    }
    Camera& world() const { return *scene.camera->GetComponent<Camera>(); }
    // Puts the target where the game camera draws the screen point `pixel`, `depth` ahead, and lets
    // the HUD catch up.
    void targetAtPixel(const Vec2& pixel, float depth) {
        for (int i = 0; i < 3; ++i) {
            target->setPosition(world().screenToWorldPoint(Vec3(pixel, depth)));
            step(1);
        }
    }
    Rect hudRect(const std::string& path) const {
        Rect r;
        const Transform* t = scene.hud->transform().Find(path);
        EXPECT_TRUE(t && drawn(t->gameObject(), r)) << path;
        return r;
    }
    Rect iconRect() const {
        Rect r, arrow;
        drawn(marker->Icon->gameObject(), r);
        if (drawn(marker->arrow->gameObject(), arrow)) r = {glm::min(r.lo, arrow.lo), glm::max(r.hi, arrow.hi)};
        return r;
    }
    Transform* target = nullptr;
    LockObject* marker = nullptr;
};

// The HUD plane's origin is the screen's middle at one unit a pixel (the reference resolution).
Vec2 pixelOf(const Vec2& hud) {
    return hud + Camera::screenSize() * 0.5f;
}

struct Control {
    const char* path;     // below the HUD
    Vec2 at;              // a point of the HUD plane on the control
    bool radio = false;   // the radio banner is shown first
};

TEST_P(ObjectiveMarkers, AThingDrawnUnderAControlIsMarkedBesideIt) {
    ASSERT_EQ(Camera::screenSize(), Vec2(1280.0f, 720.0f));
    for (const Control c : {Control{"Radar", {-520, 200}}, Control{"Speedometer", {480, -200}},
                            Control{"Throttle/Slider/Caption", {-560, 76}}, Control{"Throttle", {-560, -150}},
                            Control{"Radio", {0, 215}, true}, Control{"LookBackButton", {-430, -40}},
                            Control{"Altimeter", {505, -50}}}) {
        SCOPED_TRACE(c.path);
        if (c.radio) scene.hud->updateRadioText("Take off and fly through the checkpoint", 30.0f);
        targetAtPixel(pixelOf(c.at), 3000.0f);
        ASSERT_TRUE(marker->display->activeInHierarchy());
        EXPECT_TRUE(marker->onScreen);
        const Rect control = hudRect(c.path);
        const Rect icon = iconRect();
        Rect label;
        ASSERT_TRUE(drawn(*marker->label, label));
        EXPECT_FALSE(icon.overlaps(control)) << "the marker on the control";
        EXPECT_FALSE(label.overlaps(control)) << "the label on the control";
        // Nor on any other control or off the screen.
        const Rect screen{Vec2(-640, -360), Vec2(640, 360)};
        EXPECT_TRUE(icon.inside(screen));
        EXPECT_TRUE(label.inside(screen));
        for (const UiControl* u : UiControl::all()) {
            Rect r;
            if (!u->transform().IsChildOf(&scene.hud->transform()) || !drawn(u->gameObject(), r)) continue;
            EXPECT_FALSE(icon.overlaps(r)) << u->gameObject().name;
            EXPECT_FALSE(label.overlaps(r)) << u->gameObject().name;
        }
        // Moved off the thing, the arrow points at it.
        ASSERT_TRUE(marker->arrow->gameObject().activeInHierarchy());
        const Vec2 to = c.at - Vec2(marker->transform().position());
        const float angle = std::atan2(to.y, to.x) * math::kRad2Deg;
        EXPECT_NEAR(std::remainder(marker->arrowAngle - angle, 360.0f), 0.0f, 2.0f);
        if (c.radio) scene.hud->updateRadioText(" ", 0.0001f);
        step(2);
    }
}

TEST_P(ObjectiveMarkers, InTheClearTheMarkerSitsOnTheThingWithoutAnArrow) {
    targetAtPixel(pixelOf({150, 60}), 2500.0f);
    EXPECT_TRUE(marker->onScreen);
    EXPECT_FALSE(marker->arrow->gameObject().activeInHierarchy());
    EXPECT_NEAR(marker->transform().position().x, 150.0f, 0.5f);
    EXPECT_NEAR(marker->transform().position().y, 60.0f, 0.5f);
}

TEST_P(ObjectiveMarkers, AThingBehindAndBelowWaitsAtTheBottomEdgeWithItsArrow) {
    // Behind and low, as the runway left behind after take-off: a plain projection would mirror it
    // to the top of the screen.
    const Transform& cam = world().transform();
    target->setPosition(cam.position() - cam.forward() * 2500.0f - cam.up() * 500.0f);
    step(3);
    ASSERT_TRUE(marker->display->activeInHierarchy());
    EXPECT_FALSE(marker->onScreen);
    EXPECT_NEAR(marker->arrowAngle, -90.0f, 1.0f);
    EXPECT_TRUE(marker->arrow->gameObject().activeInHierarchy());
    EXPECT_NEAR(marker->transform().position().y, -360.0f + marker->edgeMargin, 1.0f);
    EXPECT_EQ(marker->Distance->text,
              std::to_string(static_cast<long>(glm::length(a->transform().position() - target->position()))));
}

TEST_P(ObjectiveMarkers, TheHeightAboveOrBelowShowsBesideTheDistance) {
    const float plate = marker->panel->size().x;
    target->setPosition(a->transform().position() + Vec3(0.0f, 245.0f, 2000.0f));
    step(2);
    EXPECT_EQ(marker->heightText->text, "\u2191 245");
    EXPECT_GT(marker->panel->size().x, plate) << "the plate fits round both";
    // Side by side, neither over the other.
    Rect d, h;
    ASSERT_TRUE(drawn(marker->Distance->gameObject(), d));
    ASSERT_TRUE(drawn(marker->heightText->gameObject(), h));
    EXPECT_LE(d.hi.x, h.lo.x);
    target->setPosition(a->transform().position() + Vec3(0.0f, -120.2f, 2000.0f));
    step(1);
    EXPECT_EQ(marker->heightText->text, "\u2193 120");
    target->setPosition(a->transform().position() + Vec3(0.0f, 4.0f, 2000.0f));
    step(1);
    EXPECT_EQ(marker->heightText->text, "");
}

TEST_P(ObjectiveMarkers, ALandingAreasMarkerDrawsTheRunwaysLine) {
    EXPECT_FALSE(marker->runwayLine->gameObject().activeInHierarchy()) << "a checkpoint has no runway";
    LandingArea* area = nullptr;
    for (LandingArea* l : Engine::get().findObjectsOfType<LandingArea>()) area = area ? area : l;
    ASSERT_TRUE(area && area->spawnPoint);
    marker->target = area->spawnPoint.get();
    // The runway 3.5 km ahead and 400 below.
    const Transform& runway = area->transform();
    a->transform().setPosition(runway.position() + Vec3(0.0f, 400.0f, -3500.0f));
    step(3);
    ASSERT_TRUE(marker->runwayLine->gameObject().activeInHierarchy());
    // Along the runway as the camera draws it.
    CueView v;
    v.position = world().transform().position();
    v.rotation = world().transform().rotation();
    v.fieldOfView = world().fieldOfView;
    const ScreenSegment s = screenSegment(v, runway.position() - runway.forward() * 100.0f,
                                          runway.position() + runway.forward() * 100.0f);
    ASSERT_TRUE(s.visible);
    const Vec2 along = glm::normalize(s.to - s.from);
    const Vec3 drawnAlong = marker->runwayLine->transform().right();
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(Vec2(drawnAlong)), along)), 1.0f, 0.02f);
    // Not on the ground, where the pilot has landed or not yet taken off.
    a->onGround = true;
    step(1);
    EXPECT_FALSE(marker->runwayLine->gameObject().activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, ObjectiveMarkers, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return i.param < 0.02f ? std::string("At60") : std::string("At30");
                         });

struct HeightCase {
    std::string name;
    float difference;
    std::string text;
};

class HeightLabels : public ::testing::TestWithParam<HeightCase> {};

TEST_P(HeightLabels, ChevronAndWholeUnits) {
    EXPECT_EQ(LockObject::heightLabel(GetParam().difference), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, HeightLabels,
                         ::testing::Values(HeightCase{"Level", 0.0f, ""}, HeightCase{"JustLevel", 9.6f, ""},
                                           HeightCase{"JustBelowLevel", -9.9f, ""},
                                           HeightCase{"Above10", 10.0f, "\u2191 10"},
                                           HeightCase{"RingAbove", 245.4f, "\u2191 245"},
                                           HeightCase{"RoundsHalfUp", 245.5f, "\u2191 246"},
                                           HeightCase{"RunwayBelow", -1200.0f, "\u2193 1200"}),
                         ByName{});

}  // namespace
}  // namespace aero::test
