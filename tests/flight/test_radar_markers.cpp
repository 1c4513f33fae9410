// Radar blips and lock markers against a flying aircraft: where a blip sits on the heading-up
// radar (range, rim pinning of important blips, behind, turning with the heading), and when a
// lock marker shows, what distance and icon it shows, and its locked look. (Where a marker goes on
// the screen and round the HUD's controls: test_objective_markers.cpp.)

#include <string>

#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/MissionFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/UiCamera.h"

namespace aero::test {
namespace {

// Puts an immobile aircraft at (0, 1000, 0) looking along +z with one movable target, so the
// expected numbers follow from the target's position alone. The tests create a blip or marker
// through the HUD, move the target, step frames and read back what the object shows. The radar's
// range and rim rules are also checked without a scene, through the static radarPoint. The target
// has to be placed before blip(), which steps a frame itself; marker() steps none and leaves that
// to the test.
class Markers : public MissionFixture {
protected:
    // The base SetUp runs first because the aircraft and cam used below come from it. Disabling
    // the aircraft and making its body kinematic keeps flight code and physics from moving it
    // between frames, which would shift the distances.
    void SetUp() override {
        MissionFixture::SetUp();
        aircraft->setEnabled(false);
        aircraft->transform().setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        aircraft->transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* body = aircraft->rBody.get()) body->isKinematic = true;
        cam->gameObject().AddComponent<Camera>();
        // The camera sits 20 behind the aircraft, so a target 100 ahead of the aircraft is 120
        // from the camera. The distances expected below are those from the aircraft.
        cam->transform().setPosition(Vec3(0.0f, 1000.0f, -20.0f));
        GameObject* ui = make("UICam");
        ui->AddComponent<UiCamera>();
        ui->layer = UiCamera::kLayer;
        target = &make("Target")->transform();
    }
    RadarObject* blip(bool important) {
        RadarObject* b = hud->addRadarObject(target, RadarObject::PointGreen);
        // Set before the frame runs, so the blip's first update already sees it.
        b->important = important;
        stepFrame();
        return b;
    }
    // Builds by hand the children that the tests read: the display that is switched on and off,
    // the distance text and the icon.
    LockObject* marker() {
        LockObject* m = hud->addLockObject(target, "Harbour");
        m->gameObject().layer = UiCamera::kLayer;
        m->bendObject = false;
        m->display = make("Display", &m->gameObject());
        m->Distance = make("Distance", &m->gameObject())->AddComponent<TextMesh>();
        m->Icon = make("Icon", &m->gameObject())->AddComponent<Sprite>();
        return m;
    }
    void targetAhead(float distance) { target->setPosition(Vec3(0.0f, 1000.0f, distance)); }
    Transform* target = nullptr;
};

// When shown is false, at is not compared, so those rows leave it empty.
struct RadarCase {
    std::string name;
    Vec3 local;  // the target relative to the aircraft, which looks along +z
    bool important;
    bool shown;
    Vec2 at;
};

class RadarPoints : public ::testing::TestWithParam<RadarCase> {};

TEST_P(RadarPoints, PlacesOrHides) {
    const RadarCase& c = GetParam();
    const auto p = RadarObject::radarPoint(c.local, c.important);
    // Fatal on a mismatch, so the point is not read when it is missing.
    ASSERT_EQ(p.has_value(), c.shown);
    if (!p) return;
    EXPECT_NEAR(p->x, c.at.x, 1e-5f);
    EXPECT_NEAR(p->y, c.at.y, 1e-5f);
}

// The scale is 0.4 per 8000: 7999 ahead gives 7999 * 0.4 / 8000 = 0.39995, and 3000 behind gives
// -0.15, its height of 50 having no effect. Past 8000 an ordinary blip has no point, while an
// important one stays at radius 0.4 in its direction.
INSTANTIATE_TEST_SUITE_P(
    Radar, RadarPoints,
    ::testing::Values(RadarCase{"Ahead7999", {0, 0, 7999}, false, true, {0, 0.39995f}},
                      RadarCase{"Ahead8001", {0, 0, 8001}, false, false, {}},
                      RadarCase{"ImportantAhead8001", {0, 0, 8001}, true, true, {0, 0.4f}},
                      RadarCase{"Behind", {0, 50, -3000}, false, true, {0, -0.15f}},
                      RadarCase{"ImportantFarRight", {20000, 0, 0}, true, true, {0.4f, 0}}),
    ByName{});

// With the nose to the east, a target 2000 east is straight ahead: x is 0 and y is 2000 * 0.4 /
// 8000 = 0.1. Without the heading it would lie at x = 0.1.
TEST_F(Markers, TheRadarTurnsWithTheHeading) {
    aircraft->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // heading east
    target->setPosition(Vec3(2000.0f, 1000.0f, 0.0f));
    RadarObject* b = blip(false);
    EXPECT_EQ(b->transform().parent(), hud->radarAnchor.get());
    EXPECT_NEAR(b->pos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b->pos.y, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(b->pos.z, -1.0f);
    EXPECT_EQ(b->transform().localPosition, b->pos);
}

TEST_F(Markers, OutOfRangeBlipsHideAndGoWithTheirTarget) {
    targetAhead(9000.0f);
    RadarObject* b = blip(false);
    b->sprite = b->gameObject().AddComponent<Sprite>();
    // The sprite was attached after the frame inside blip(), so another frame is needed before the
    // range can switch it off.
    stepFrame();
    EXPECT_FALSE(b->sprite->enabled());
    targetAhead(100.0f);
    stepFrame();
    EXPECT_TRUE(b->sprite->enabled());
    // The Ref reads as empty once the blip is destroyed, so it can be tested after the target is
    // gone, unlike the raw pointer b.
    Ref<RadarObject> gone = b;
    destroy(&target->gameObject());
    stepFrame();
    stepFrame();
    EXPECT_FALSE(gone);
}

struct LockCase {
    std::string name;
    float distance;
    bool shown;
    std::string text;
    LockObject::LockState state;
};

// Markers already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class LockMarkers : public Markers, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockMarkers, ShowTheDistanceAndItsIcon) {
    const LockCase& c = GetParam();
    LockObject* m = marker();
    targetAhead(c.distance);
    stepFrame();
    stepFrame();
    EXPECT_EQ(m->display->activeSelf(), c.shown);
    // A hidden marker's text and state are not checked, so the "" and init in those rows are only
    // fillers.
    if (!c.shown) return;
    EXPECT_EQ(m->Distance->text, c.text);
    EXPECT_EQ(m->state, c.state);
}

// The rows straddle the limits: 100 is still hidden and 100.5 shown, 500 is close and 500.5 far,
// 1999 is far and 2000 veryFar. The text drops the fraction, so 100.5 reads "100".
INSTANTIATE_TEST_SUITE_P(Lock, LockMarkers,
                         ::testing::Values(LockCase{"Reached100", 100.0f, false, "", LockObject::init},
                                           LockCase{"Just100_5", 100.5f, true, "100", LockObject::close},
                                           LockCase{"Close500", 500.0f, true, "500", LockObject::close},
                                           LockCase{"Far500_5", 500.5f, true, "500", LockObject::far},
                                           LockCase{"Far1999", 1999.0f, true, "1999", LockObject::far},
                                           LockCase{"VeryFar2000", 2000.0f, true, "2000",
                                                    LockObject::veryFar},
                                           LockCase{"Hidden10001", 10001.0f, false, "", LockObject::init}),
                         ByName{});

TEST_F(Markers, ALockShowsLockedUntilReleased) {
    LockObject* m = marker();
    targetAhead(800.0f);
    stepFrame();
    stepFrame();
    m->setLockActive();
    EXPECT_EQ(m->Icon->spriteId, 256);
    // At 3000 an unlocked marker would show its distance, so the text staying "Locked" proves that
    // the lock overrides it.
    targetAhead(3000.0f);
    stepFrame();
    EXPECT_EQ(m->Distance->text, "Locked");
    m->setLockDeactivate();
    // Releasing resets the state at once; the next frame then picks veryFar and the distance text
    // afresh.
    EXPECT_EQ(m->state, LockObject::init);
    stepFrame();
    EXPECT_EQ(m->Distance->text, "3000");
    EXPECT_EQ(m->state, LockObject::veryFar);
}

// The marker stays on the screen: a target behind the camera waits at the bottom edge, off the
// screen, with its distance.
TEST_F(Markers, ABehindTargetWaitsAtTheEdge) {
    LockObject* m = marker();
    targetAhead(-800.0f);
    stepFrame();
    stepFrame();
    EXPECT_TRUE(m->display->activeSelf());
    EXPECT_FALSE(m->onScreen);
    EXPECT_NEAR(m->arrowAngle, -90.0f, 1e-3f);
    EXPECT_EQ(m->Distance->text, "800");
}

}  // namespace
}  // namespace aero::test
