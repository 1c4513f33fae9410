// Where the lock markers' labels go on the HUD: labels of markers close together on screen stack
// instead of printing over each other, a label beside a button moves clear of it, the nearest
// target keeps its place, and a label with no free place near its marker is hidden. Every case
// also holds the rule itself: no shown label overlaps another shown label or a control.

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

// A label the size of the HUD's (the name over the distance, above the icon), its marker at (x, y).
constexpr float kLabelHeight = 52.0f;
Label at(float x, float y, float distance) {
    return {{Vec2(x - 48.0f, y + 20.0f), Vec2(x + 48.0f, y + 20.0f + kLabelHeight)}, distance};
}
// A round button of the HUD's left column, with its caption below.
Rect button(float x, float y) {
    return {Vec2(x - 50.0f, y - 66.0f), Vec2(x + 50.0f, y + 50.0f)};
}
const Rect kScreen{Vec2(-640.0f, -360.0f), Vec2(640.0f, 360.0f)};
constexpr float kGap = 4.0f;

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
        // Stacked or moved aside, a label stays near its marker.
        EXPECT_LE(std::abs(p[i].offset.y), markerLabels::kMaxStack * (kLabelHeight + kGap) + 1e-3f) << "label " << i;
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
        LabelCase{"NoFreePlaceHidesTheFarthest",
                  {at(0, 0, 100), at(0, 0, 200), at(0, 0, 300), at(0, 0, 400), at(0, 0, 500), at(0, 0, 600),
                   at(0, 0, 700), at(0, 0, 800)},
                  {},
                  {false, true, true, true, true, true, true, false},
                  {true, true, true, true, true, true, true, false}}),
    ByName{});

}  // namespace
}  // namespace aero::test
