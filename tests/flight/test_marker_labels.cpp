// Where the lock markers and their labels go on the HUD: labels of markers close together on
// screen stack instead of printing over each other, a label beside a button, the radar, the speed
// dial, the throttle or the radio banner moves clear of it, the nearest target keeps its place,
// and a label with no free place near its marker is hidden. Every case also holds the rule itself:
// no shown label overlaps another shown label, a marker's icon or a control, or leaves the screen.
// A marker's icon on a control moves the shortest way clear of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight/MarkerLabels.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using markerLabels::Label;
using markerLabels::Placement;
using markerLabels::Rect;

// A label the size of the HUD's (the name over the distance, above the icon), its marker's icon
// at (x, y).
constexpr float kLabelHeight = 52.0f;
constexpr float kIconHalf = 20.0f;
Rect iconAt(float x, float y) {
    return {Vec2(x - kIconHalf, y - kIconHalf), Vec2(x + kIconHalf, y + kIconHalf)};
}
Label at(float x, float y, float distance) {
    const float bottom = y + kIconHalf + 6.0f;
    return {{Vec2(x - 48.0f, bottom), Vec2(x + 48.0f, bottom + kLabelHeight)}, distance, iconAt(x, y)};
}
// A round button of the HUD's left column, with its caption below.
Rect button(float x, float y) {
    return {Vec2(x - 50.0f, y - 66.0f), Vec2(x + 50.0f, y + 50.0f)};
}
const Rect kScreen{Vec2(-640.0f, -360.0f), Vec2(640.0f, 360.0f)};
constexpr float kGap = 4.0f;
// The HUD's other controls, as its layout draws them.
const Rect kRadar{Vec2(-635.0f, 135.0f), Vec2(-435.0f, 335.0f)};
const Rect kDial{Vec2(385.0f, -335.0f), Vec2(625.0f, -95.0f)};
const Rect kAltimeter{Vec2(395.0f, -79.0f), Vec2(615.0f, -21.0f)};
const Rect kThrottle{Vec2(-608.0f, -290.0f), Vec2(-512.0f, 88.0f)};  // with its caption on top
const Rect kRadio{Vec2(-390.0f, 183.0f), Vec2(390.0f, 247.0f)};

struct LabelCase {
    std::string name;
    std::vector<Label> labels;
    std::vector<Rect> controls;
    std::vector<bool> moved;  // which labels leave their place
    std::vector<bool> shown;
};

class LabelPlacement : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelPlacement, KeepsLabelsApartAndOffTheControls) {
    const LabelCase& c = GetParam();
    const std::vector<Placement> p = markerLabels::place(c.labels, c.controls, kScreen, kGap);
    ASSERT_EQ(p.size(), c.labels.size());
    std::vector<Rect> placed;
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].shown, c.shown[i]) << "label " << i;
        if (!p[i].shown) continue;
        EXPECT_EQ(p[i].offset != Vec2(0.0f), c.moved[i]) << "label " << i;
        const Rect r = c.labels[i].box.moved(p[i].offset);
        EXPECT_TRUE(r.inside(kScreen)) << "label " << i << " off the HUD";
        for (const Rect& control : c.controls) EXPECT_FALSE(r.overlaps(control)) << "label " << i << " on a control";
        for (const Rect& other : placed) EXPECT_FALSE(r.overlaps(other)) << "label " << i << " on another label";
        for (const Label& l : c.labels) EXPECT_FALSE(r.overlaps(l.icon)) << "label " << i << " on an icon";
        // Stacked or moved aside, a label stays near its marker: at most a few label heights above
        // it or below its icon.
        EXPECT_LE(std::abs(p[i].offset.y),
                  (markerLabels::kMaxStack + 1) * (kLabelHeight + kGap) + 2.0f * (kIconHalf + kGap) + 1.0f)
            << "label " << i;
        placed.push_back(r);
    }
}

// Four tanks 40 apart in a column, seen from 3000 away: a few pixels apart on the screen.
const std::vector<Label> kColumn = {at(100, 0, 3040), at(102, 3, 3000), at(104, 6, 3080), at(106, 9, 3120)};

INSTANTIATE_TEST_SUITE_P(
    Markers, LabelPlacement,
    ::testing::Values(
        LabelCase{"AloneInTheClear", {at(0, 0, 800)}, {}, {false}, {true}},
        LabelCase{"FarApartStayPut", {at(-200, 0, 800), at(200, 0, 900)}, {}, {false, false}, {true, true}},
        LabelCase{"TwoOnTopOfEachOtherStack", {at(0, 0, 900), at(10, 5, 800)}, {}, {true, false}, {true, true}},
        LabelCase{"AColumnOfTanksStacksNearestInPlace", kColumn, {}, {true, false, true, true},
                  {true, true, true, true}},
        LabelCase{"BesideTheLeftButtonsMovesClear",
                  {at(-410, -40, 1200)},
                  {button(-430, -40), button(-430, -160), button(-430, -280)},
                  {true},
                  {true}},
        LabelCase{"AtTheTopEdgeStacksDownward", {at(0, 330, 900), at(4, 332, 800)}, {}, {true, true},
                  {true, true}},
        LabelCase{"AtTheTopEdgeGoesBelowItsIcon", {at(0, 330, 900)}, {}, {true}, {true}},
        LabelCase{"UnderTheRadarMovesClear", {at(-540, 110, 6400)}, {kRadar, kThrottle}, {true}, {true}},
        LabelCase{"BesideTheThrottleCaptionMovesClear", {at(-470, 60, 3000)}, {kRadar, kThrottle}, {true},
                  {true}},
        LabelCase{"UnderTheRadioBannerGoesBelow", {at(0, 140, 2500)}, {kRadio}, {true}, {true}},
        LabelCase{"OverTheSpeedDialMovesClear", {at(420, -80, 1500)}, {kDial, kAltimeter}, {true}, {true}},
        LabelCase{"ClearOfTheDialStaysPut", {at(250, -150, 1500)}, {kDial, kAltimeter}, {false}, {true}},
        LabelCase{"NoFreePlaceHidesTheFarthest",
                  {at(0, 0, 100), at(0, 0, 200), at(0, 0, 300), at(0, 0, 400), at(0, 0, 500), at(0, 0, 600),
                   at(0, 0, 700), at(0, 0, 800), at(0, 0, 900), at(0, 0, 1000), at(0, 0, 1100)},
                  {},
                  {false, true, true, true, true, true, true, true, true, true, true},
                  {true, true, true, true, true, true, true, true, false, false, false}}),
    ByName{});

struct ClearCase {
    std::string name;
    Vec2 icon;  // the marker's middle
    std::vector<Rect> controls;
    Vec2 offset;
};

class IconsClearOfControls : public ::testing::TestWithParam<ClearCase> {};

TEST_P(IconsClearOfControls, MoveTheShortestWayOut) {
    const ClearCase& c = GetParam();
    const Rect icon = iconAt(c.icon.x, c.icon.y);
    const Vec2 d = markerLabels::clearOf(icon, c.controls, kScreen, kGap);
    EXPECT_NEAR(d.x, c.offset.x, 1e-3f);
    EXPECT_NEAR(d.y, c.offset.y, 1e-3f);
    if (d == Vec2(0.0f)) return;
    const Rect moved = icon.moved(d);
    EXPECT_TRUE(moved.inside(kScreen));
    for (const Rect& r : c.controls) EXPECT_FALSE(moved.overlaps(r));
}

// Just past a side by the gap and half a unit.
constexpr float kPast = kIconHalf + kGap + 0.5f;

INSTANTIATE_TEST_SUITE_P(
    Table, IconsClearOfControls,
    ::testing::Values(
        ClearCase{"InTheClearStays", {0, 0}, {kRadar, kDial, kThrottle}, {0, 0}},
        // The ring at the start of the first flight, drawn under the radar's lower edge.
        ClearCase{"UnderTheRadarGoesBelowIt", {-470, 160}, {kRadar, kThrottle}, {0, 135 - kPast - 160}},
        // Below the radar is the throttle's caption: below the one and right of the other.
        ClearCase{"UnderTheRadarAboveTheThrottle", {-520, 160}, {kRadar, kThrottle},
                  {-512 + kPast + 520, 135 - kPast - 160}},
        ClearCase{"InTheRadarsMiddleGoesRight", {-480, 235}, {kRadar, kThrottle}, {-435 + kPast + 480, 0}},
        // Out of the dial the short way up lands on the altimeter: up past both.
        ClearCase{"OnTheDialUnderTheAltimeterGoesPastBoth", {600, -200}, {kDial, kAltimeter}, {0, -21 + kPast + 200}},
        ClearCase{"OnTheThrottleGoesRightOfIt", {-560, -100}, {kThrottle}, {-512 + kPast + 560, 0}},
        ClearCase{"UnderTheBannerGoesBelow", {100, 195}, {kRadio}, {0, 183 - kPast - 195}},
        ClearCase{"NoRoomAnywhereStays", {0, 0}, {Rect{Vec2(-700), Vec2(700)}}, {0, 0}}),
    ByName{});

}  // namespace
}  // namespace aero::test
