// The way to an objective on the HUD, without a scene: where the marker goes for a target ahead,
// to a side, above, below, straight behind, behind and to one side and toward a corner, that it is
// never outside the screen's margin, that a target behind is never mirrored into the screen, and
// how a world line (a runway's centre line) is cut to what the camera shows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/ObjectiveCue.h"
#include "platform/math/Math.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

constexpr float kMargin = 40.0f;
const Vec2 kScreen(1280.0f, 720.0f);
const float kSlopeY = std::tan(30.0f * math::kDeg2Rad);
const float kSlopeX = kSlopeY * kScreen.x / kScreen.y;

// A 60 degree camera at the origin, turned by yaw and pitch (degrees; +pitch looks down).
CueView view(float yaw = 0.0f, float pitch = 0.0f) {
    CueView v;
    v.rotation = math::euler(pitch, yaw, 0.0f);
    v.fieldOfView = 60.0f;
    v.screenSize = kScreen;
    v.margin = kMargin;
    return v;
}

// The point of an unturned camera's view that is drawn at (x, y) across the screen (-1..1 each
// way, beyond 1 off the screen) at depth z.
Vec3 seenAt(float x, float y, float z) {
    return {x * kSlopeX * z, y * kSlopeY * z, z};
}

struct CueCase {
    std::string name;
    float yaw, pitch;  // the camera's turn
    Vec3 target;
    Vec3 aircraft;
    Vec2 place;
    bool onScreen;
    float arrowAngle;
    float heightDifference;
};

class ObjectiveCues : public ::testing::TestWithParam<CueCase> {};

TEST_P(ObjectiveCues, PlaceTheMarkerAndPointTheArrow) {
    const CueCase& c = GetParam();
    const ObjectiveCue cue = objectiveCue(view(c.yaw, c.pitch), c.target, c.aircraft);
    EXPECT_NEAR(cue.place.x, c.place.x, 0.2f);
    EXPECT_NEAR(cue.place.y, c.place.y, 0.2f);
    EXPECT_EQ(cue.onScreen, c.onScreen);
    EXPECT_NEAR(cue.arrowAngle, c.arrowAngle, 0.05f);
    EXPECT_NEAR(cue.distance, glm::length(c.target - c.aircraft), 1e-2f);
    EXPECT_NEAR(cue.heightDifference, c.heightDifference, 1e-3f);
    // Never cut at the edge.
    EXPECT_GE(cue.place.x, kMargin - 1e-3f);
    EXPECT_LE(cue.place.x, kScreen.x - kMargin + 1e-3f);
    EXPECT_GE(cue.place.y, kMargin - 1e-3f);
    EXPECT_LE(cue.place.y, kScreen.y - kMargin + 1e-3f);
}

const Vec3 kAircraft(0.0f, -20.0f, 40.0f);  // a little below and ahead of the chase camera

INSTANTIATE_TEST_SUITE_P(
    Table, ObjectiveCues,
    ::testing::Values(
        CueCase{"Ahead", 0, 0, {0, 0, 1000}, kAircraft, {640, 360}, true, 90, 20},
        CueCase{"AheadAndAboveInView", 0, 0, {0, 300, 1000}, kAircraft, {640, 547.06f}, true, 90, 320},
        CueCase{"RightInViewByTheEdgeIsHeldInside", 0, 0, {1000, 0, 1000}, kAircraft, {1240, 360}, true, 0, 20},
        CueCase{"AQuarterRightOfTheMiddle", 0, 0, seenAt(0.5f, 0, 800), kAircraft, {960, 360}, true, 0, 20},
        CueCase{"FarLeft", 0, 0, {-1000, 0, 100}, kAircraft, {40, 360}, false, 180, 20},
        CueCase{"FarRight", 0, 0, {1000, 0, 100}, kAircraft, {1240, 360}, false, 0, 20},
        CueCase{"RingAbove", 0, 0, {0, 1000, 1000}, kAircraft, {640, 680}, false, 90, 1020},
        CueCase{"RingBelow", 0, 0, {0, -1000, 1000}, kAircraft, {640, 40}, false, -90, -980},
        CueCase{"StraightBehind", 0, 0, {0, 0, -1000}, kAircraft, {640, 40}, false, -90, 20},
        CueCase{"BehindAndRightStaysRight", 0, 0, {300, 0, -1000}, kAircraft, {1240, 360}, false, 0, 20},
        CueCase{"BehindAndLeftStaysLeft", 0, 0, {-300, 0, -1000}, kAircraft, {40, 360}, false, 180, 20},
        CueCase{"BehindAndAboveIsAtTheTop", 0, 0, {0, 200, -1000}, kAircraft, {640, 680}, false, 90, 220},
        // Toward the corner of the margin's rectangle: (600, 320) from the middle.
        CueCase{"TowardTheCorner", 0, 0, seenAt(1.875f, 1.7778f, 1000), kAircraft, {1240, 680}, false,
                std::atan2(320.0f, 600.0f) * math::kRad2Deg, seenAt(1.875f, 1.7778f, 1000).y + 20},
        CueCase{"BeyondTheCornerStopsOnTheTopEdge", 0, 0, seenAt(1.0f, 4.0f, 1000), kAircraft,
                {640 + 320.0f * 640 / (4 * 360), 680}, false, std::atan2(4.0f * 360, 640.0f) * math::kRad2Deg,
                seenAt(1.0f, 4.0f, 1000).y + 20},
        // The camera's turn counts, not the world's axes.
        CueCase{"TurnedRightTheEastIsAhead", 90, 0, {1000, 0, 0}, kAircraft, {640, 360}, true, 90, 20},
        CueCase{"TurnedRightTheNorthIsLeft", 90, 0, {0, 0, 1000}, kAircraft, {40, 360}, false, 180, 20},
        CueCase{"LookingDownTheHorizonIsAbove", 0, 60, {0, 0, 1000}, kAircraft, {640, 680}, false, 90, 20}),
    ByName{});

// However the target lies around the camera, the marker sits inside the margin, and off the screen
// the arrow points the way the target lies: its side of the screen agrees with the target's side of
// the camera, in front and behind alike.
TEST(ObjectiveCueSweep, EveryDirectionStaysInsideAndPointsTheTargetsWay) {
    const CueView v = view();
    for (int yaw = 0; yaw < 360; yaw += 7)
        for (int pitch = -84; pitch <= 84; pitch += 12) {
            const Vec3 dir = math::euler(static_cast<float>(pitch), static_cast<float>(yaw), 0.0f) * Vec3(0, 0, 1);
            const ObjectiveCue cue = objectiveCue(v, dir * 3000.0f, Vec3(0.0f));
            SCOPED_TRACE("yaw " + std::to_string(yaw) + " pitch " + std::to_string(pitch));
            EXPECT_GE(cue.place.x, kMargin - 1e-3f);
            EXPECT_LE(cue.place.x, kScreen.x - kMargin + 1e-3f);
            EXPECT_GE(cue.place.y, kMargin - 1e-3f);
            EXPECT_LE(cue.place.y, kScreen.y - kMargin + 1e-3f);
            if (cue.onScreen) continue;
            const Vec2 arrow(std::cos(cue.arrowAngle * math::kDeg2Rad), std::sin(cue.arrowAngle * math::kDeg2Rad));
            if (std::abs(dir.x) > 0.05f) {
                EXPECT_GT(arrow.x * dir.x, 0.0f) << "left and right mirrored";
            } else if (std::abs(dir.y) > 0.05f) {
                EXPECT_GT(arrow.y * dir.y, 0.0f) << "up and down mirrored";
            }
            // The marker lies on the edge of the margin's rectangle, in the arrow's direction.
            const Vec2 d = cue.place - kScreen * 0.5f;
            EXPECT_TRUE(std::abs(std::abs(d.x) - (640 - kMargin)) < 0.1f || std::abs(std::abs(d.y) - (360 - kMargin)) < 0.1f);
            EXPECT_GT(glm::dot(d, arrow), 0.0f);
        }
}

TEST(ObjectiveCueDrawn, TheScreenFollowsTheDrawnPlaceAndTheNumbersTheTarget) {
    // A curved world draws a far runway lower than it lies.
    const ObjectiveCue cue = objectiveCue(view(), {0, 0, 5000}, {0, 300, 0}, {0, -5000, 5000});
    EXPECT_FALSE(cue.onScreen);
    EXPECT_NEAR(cue.place.y, kMargin, 1e-3f);
    EXPECT_NEAR(cue.heightDifference, -300.0f, 1e-3f);
    EXPECT_NEAR(cue.distance, std::sqrt(5000.0f * 5000.0f + 300.0f * 300.0f), 1e-1f);
}

struct SegmentCase {
    std::string name;
    Vec3 from, to;
    bool visible;
    Vec2 a, b;
};

class ScreenSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(ScreenSegments, CutAtTheNearSideAndTheEdges) {
    const SegmentCase& c = GetParam();
    const ScreenSegment s = screenSegment(view(), c.from, c.to);
    ASSERT_EQ(s.visible, c.visible);
    if (!c.visible) return;
    EXPECT_NEAR(s.from.x, c.a.x, 0.2f);
    EXPECT_NEAR(s.from.y, c.a.y, 0.2f);
    EXPECT_NEAR(s.to.x, c.b.x, 0.2f);
    EXPECT_NEAR(s.to.y, c.b.y, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenSegments,
    ::testing::Values(
        SegmentCase{"InViewAsDrawn", seenAt(-0.5f, 0, 1000), seenAt(0.5f, -0.5f, 2000), true, {320, 360}, {960, 180}},
        SegmentCase{"AcrossTheScreenCutAtBothSides", seenAt(-3, 0.5f, 1000), seenAt(3, 0.5f, 1000), true, {0, 540},
                    {1280, 540}},
        // A runway running from under the camera out ahead: cut where it leaves the bottom edge.
        SegmentCase{"FromBehindCutAtTheBottom", {0, -100, -500}, {0, -100, 1000}, true,
                    {640, 0}, {640, 360 - 100 / (1000 * kSlopeY) * 360}},
        SegmentCase{"WhollyBehind", {0, 0, -100}, {50, 0, -900}, false, {}, {}},
        SegmentCase{"BesideTheView", seenAt(1.5f, -1, 500), seenAt(2, 1, 800), false, {}, {}}),
    ByName{});

}  // namespace
}  // namespace aero::test
