// The missions menu drawn for real on a virtual display: the first page, a locked page and the
// confirm screen, built from the content's layout, pages and island missions. The pictures are
// kept in AEROLUMO_SHOT_DIR when it is set, for looking at them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/MissionContent.h"
#include "content/MissionMenuBuilder.h"
#include "core/GameData.h"
#include "flight/LandingArea.h"
#include "missions/MissionObject.h"
#include "missions/MissionSelectButton.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/ContentReader.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/UiCamera.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Screenshot.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace aero::test {
namespace {

// The colour at a screen point (origin bottom left) of a PNG.
glm::ivec3 pixelAt(const std::filesystem::path& file, Vec2 p) {
    testing::Image img;
    if (!img.load(file)) return glm::ivec3(-1);
    return img.atScreen(p.x, p.y);
}

class MissionsMenuWindow : public EngineFixture {};

TEST_F(MissionsMenuWindow, FirstPageLockedPageAndConfirmScreen) {
    if (!testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    testing::VirtualDisplay display(1280, 720);
    ASSERT_TRUE(display.running()) << display.error();
    testing::TempDir dir;
    const char* keep = std::getenv("AEROLUMO_SHOT_DIR");
    const std::filesystem::path shots = keep ? std::filesystem::path(keep) : dir.path();
    PreferenceStore::openInMemory();
    GameWindow::Error error;
    auto window = GameWindow::open({1280, 720, dir.path(), -1, testing::testGlApi()}, error);
    ASSERT_TRUE(window) << error.message;
    auto input = std::make_shared<ScriptedInput>();
    Input::setSource(input);
    engine().inputHook = [] { Input::poll(); };

    // The hangar backdrop stands behind the menu in the game; here a plain sky.
    auto* sky = make("Sky")->AddComponent<Camera>();
    sky->backgroundColor = Color(0.35f, 0.55f, 0.75f, 1.0f);
    sky->cullingMask = ~(1 << UiCamera::kLayer);
    Main::instance = make("Main")->AddComponent<Main>();
    GameObject* island = make("Island");
    for (const char* id : {"intl", "harbour", "tabletop", "needle", "green", "palm", "north", "east", "south",
                           "west", "fareast", "lagoon"})
        make(id, island)->AddComponent<LandingArea>()->areaID = id;
    const auto missions =
        content::MissionContent::load(contentDir() / "missions.json", *island->AddComponent<GameHandler>());
    GameData::star1[0] = GameData::star2[0] = 1;
    GameData::star1[1] = 1;
    MissionsMenu& menu = content::MissionMenuBuilder::build(contentDir(), missions);
    menu.init();

    int frames = 0;
    auto runFor = [&](int n) {
        frames = 0;
        window->run([&] { return frames++ < n; });
    };
    runFor(60);
    const auto first = shots / "missions-first-page.png";
    ASSERT_EQ(saveScreenshot(first), "");

    menu.nextPage();  // no special mission completed: the second page is locked
    runFor(90);
    const auto locked = shots / "missions-locked-page.png";
    ASSERT_EQ(saveScreenshot(locked), "");

    menu.prevPage();
    runFor(90);
    MissionSelectButton* second = nullptr;
    for (auto& b : menu.buttons)
        if (b->mission->missionID == 1) second = b.get();
    ASSERT_TRUE(second);
    input->tap(*uiScreenPosition(second->gameObject()));
    runFor(20);
    ASSERT_TRUE(menu.confirmScreen->activeSelf());
    const auto confirm = shots / "missions-confirm.png";
    ASSERT_EQ(saveScreenshot(confirm), "");

    // The padlock's gold over the locked page; the confirm screen's green go-on button.
    const Vec2 padlock = *uiScreenPosition(menu.pageLock->transform().Find("Padlock")->gameObject());
    const glm::ivec3 gold = pixelAt(locked, padlock + Vec2(25.0f, -25.0f));
    EXPECT_GT(gold.r, 180) << "at the padlock";
    EXPECT_GT(gold.r, gold.b + 80);
    const Vec2 fly = *uiScreenPosition(menu.confirmScreen->transform().Find("Panel/Fly")->gameObject());
    const glm::ivec3 green = pixelAt(confirm, fly + Vec2(0.0f, -26.0f));
    EXPECT_GT(green.g, green.r + 60) << "at the go-on button";
    const glm::ivec3 firstAtPadlock = pixelAt(first, padlock + Vec2(25.0f, -25.0f));
    EXPECT_LT(firstAtPadlock.r, 180) << "no lock on the first page";
    window.reset();
    PreferenceStore::close();
}

}  // namespace
}  // namespace aero::test
