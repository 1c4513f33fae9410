// The screen layout reader: screens found or made by name, references below each screen, anchors
// that keep objects at the visible screen's edges at any window shape, and faults that name the
// file, the object and the field.

#include <gtest/gtest.h>

#include "content/ScreenBuilder.h"
#include "platform/engine/ContentReader.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ScreenAnchor.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"
#include "ui/ButtonSignal.h"

namespace aero::test {
namespace {

class ScreenLayout : public EngineFixture {
protected:
    aero::testing::TempDir dir;
    std::vector<GameObject*> build(const std::string& text, Transform* parent = nullptr) {
        return content::ScreenBuilder::buildFile(dir.write("menus.json", text), parent);
    }
};

constexpr const char* kTwoScreens = R"({
  "Settings": {"active": false,
    "children": [{"name": "Back", "anchor": "topLeft", "position": [60, -50, -1],
                  "components": [{"type": "Sprite", "spriteId": 2, "sliced": true, "dimensions": [100, 60]},
                                 {"type": "Button"}, {"type": "ButtonSignal", "ID": "initMainMenu", "but": "Back"}]}]},
  "MainMenu": {
    "children": [{"name": "Dim", "fill": true, "position": [0, 0, 5], "components": [{"type": "Sprite", "spriteId": 0}]},
                 {"name": "Panel", "children": [{"name": "Title", "position": [0, 200, 0],
                                                 "components": [{"type": "TextMesh", "text": "AEROLUMO"}]}]},
                 {"name": "Coins", "anchor": "bottomRight", "position": [-40, 30, 0]}]}})";

TEST_F(ScreenLayout, ScreensAreFoundOrMadeByNameBelowTheParent) {
    GameObject* ui = make("UI");
    GameObject* existing = make("MainMenu", ui);
    const std::vector<GameObject*> screens = build(kTwoScreens, &ui->transform());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], existing);  // completed, not made twice
    EXPECT_EQ(screens[1]->name, "Settings");
    EXPECT_EQ(screens[1]->transform().parent(), &ui->transform());
    EXPECT_FALSE(screens[1]->activeSelf());
    EXPECT_EQ(ui->transform().childCount(), 2u);
    // References name objects below their own screen; every object is on the interface layer.
    auto* signal = engine().find("UI/Settings/Back")->GetComponent<ButtonSignal>();
    ASSERT_TRUE(signal->but);
    EXPECT_EQ(&signal->but->gameObject(), engine().find("UI/Settings/Back"));
    EXPECT_EQ(engine().find("UI/MainMenu/Panel/Title")->layer, UiCamera::kLayer);
    EXPECT_FALSE(UiCamera::all().empty());
}

TEST_F(ScreenLayout, AnchorsFollowTheVisibleScreenAtEveryWindowShape) {
    struct Case {
        Vec2 window;
        Vec2 backAt, coinsAt, dim;  // interface units
    };
    // At the reference size the screen is 1280 x 720; a wider window shows more width, a taller
    // one more height (the whole reference area always fits).
    const Case cases[] = {
        {{1280, 720}, {-580, 310}, {600, -330}, {1280, 720}},
        {{2560, 720}, {-1220, 310}, {1240, -330}, {2560, 720}},
        {{1280, 1280}, {-580, 590}, {600, -610}, {1280, 1280}},
    };
    build(kTwoScreens);
    GameObject* back = engine().find("Settings/Back");
    GameObject* coins = engine().find("MainMenu/Coins");
    GameObject* dim = engine().find("MainMenu/Dim");
    for (const Case& c : cases) {
        Input::screenSize = c.window;
        for (auto* a : {back, coins, dim}) a->GetComponent<ScreenAnchor>()->apply();
        EXPECT_EQ(Vec2(back->transform().localPosition), c.backAt) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(Vec2(coins->transform().localPosition), c.coinsAt);
        EXPECT_EQ(back->transform().localPosition.z, -1.0f);  // depth kept
        EXPECT_EQ(dim->GetComponent<Sprite>()->size(), c.dim);
        EXPECT_EQ(dim->transform().localPosition, Vec3(0, 0, 5));
    }
    // An unanchored object keeps its position from its parent.
    EXPECT_EQ(engine().find("MainMenu/Panel/Title")->transform().localPosition, Vec3(0, 200, 0));
}

TEST_F(ScreenLayout, AnAnchoredButtonIsHitWhereItIsDrawn) {
    Input::screenSize = {2560, 720};
    build(kTwoScreens);
    engine().find("Settings")->SetActive(true);
    auto at = uiScreenPosition(*engine().find("Settings/Back"));
    ASSERT_TRUE(at);
    // 60 units in from the left edge, 50 down from the top: pixels at one unit per pixel.
    EXPECT_NEAR(at->x, 60.0f, 0.01f);
    EXPECT_NEAR(at->y, 720.0f - 50.0f, 0.01f);
}

struct BrokenLayout {
    std::string name;
    std::string text;
    std::vector<std::string> mentions;
};
class ScreenLayoutErrors : public ScreenLayout, public ::testing::WithParamInterface<BrokenLayout> {};
TEST_P(ScreenLayoutErrors, NameTheFileTheObjectAndTheField) {
    try {
        build(GetParam().text);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("menus.json"), std::string::npos) << what;
        for (const std::string& m : GetParam().mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenLayoutErrors,
    ::testing::Values(BrokenLayout{"bad_anchor",
                                   R"({"Menu": {"children": [{"name": "A", "anchor": "upperLeft"}]}})",
                                   {"Menu/A", "anchor", "topLeft"}},
                      BrokenLayout{"bad_fill",
                                   R"({"Menu": {"children": [{"name": "A", "fill": "yes"}]}})",
                                   {"Menu/A", "fill"}},
                      BrokenLayout{"reference_in_another_screen",
                                   R"({"A": {"children": [{"name": "X"}]},
                         "B": {"components": [{"type": "ButtonSignal", "but": "X"}]}})",
                                   {"B", "but", "X"}},
                      // A button's id is one of the main controller's commands, compared exactly.
                      BrokenLayout{"unknown_command",
                                   R"({"Menu": {"children": [{"name": "Panel", "children": [{"name": "Play",
                         "components": [{"type": "Button"},
                                        {"type": "ButtonSignal", "ID": "missonButton"}]}]}]}})",
                                   {"Menu/Panel/Play", "(ButtonSignal)", "\"missonButton\" is no command",
                                    "\"missionButton\""}},
                      BrokenLayout{"command_in_another_case",
                                   R"({"Menu": {"components": [{"type": "ButtonSignal",
                                                                "ID": "InitMainMenu"}]}})",
                                   {"Menu: component 1 (ButtonSignal)", "\"InitMainMenu\" is no command"}},
                      BrokenLayout{"no_command", R"({"Menu": {"components": [{"type": "ButtonSignal"}]}})",
                                   {"Menu: component 1 (ButtonSignal)", "\"\" is no command"}},
                      BrokenLayout{"slash_in_screen_name", R"({"A/B": {}})", {"A/B", "'/'"}},
                      BrokenLayout{"screen_with_a_name", R"({"A": {"name": "B"}})", {"A", "own name"}},
                      BrokenLayout{"no_screens", R"([])", {"one key per screen"}}),
    ByName{});

}  // namespace
}  // namespace aero::test
