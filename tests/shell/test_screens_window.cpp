// The menu screens drawn in a real window under Xvfb at 1280 x 720: the main menu, the briefing,
// the pause menu, the completion screen and the failure screen, each with its title and buttons
// where the layout puts them. The pictures are kept in the build folder's "screens" folder.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "ScreensPilot.h"
#include "missions/LandingMission.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/toolkit/UiCamera.h"
#include "platform/window/Screenshot.h"
#include "shell/GameHandler.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace aero::test {
namespace {

using testing::Image;


class ScreensWindow : public ScreensFixture {
protected:
    // The frame as it stands, drawn and written to the screens folder.
    Image shoot(const std::string& name) {
        RenderSystem::setBackend(backend);
        const std::filesystem::path file = shots / (name + ".png");
        EXPECT_EQ(saveScreenshot(file), "");
        RenderSystem::setBackend(nullptr);
        Image img;
        EXPECT_TRUE(img.load(file)) << file;
        return img;
    }
    // The colour drawn at the middle of the named interface object.
    // The colour drawn `dx` pixels right of the middle of the named interface object.
    static glm::ivec3 at(const Image& img, const std::string& path, float dx = 0.0f) {
        std::optional<Vec2> p = uiScreenPosition(*Engine::get().find(path));
        return p ? img.atScreen(p->x + dx, p->y) : glm::ivec3(-1);
    }
    // The pixels in a box around the named object's middle that pass `test`.
    template <class F>
    static int countAround(const Image& img, const std::string& path, int half, F test) {
        const Vec2 p = *uiScreenPosition(*Engine::get().find(path));
        int n = 0;
        for (int dy = -half / 3; dy <= half / 3; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                if (test(img.atScreen(p.x + dx, p.y + dy))) ++n;
        return n;
    }
    // Bright text pixels in a box around the named object's middle.
    static int whiteAround(const Image& img, const std::string& path, int half) {
        return countAround(img, path, half, [](glm::ivec3 c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    }
    static bool green(glm::ivec3 c) { return c.g > c.r + 60 && c.g > c.b + 40; }

    void TearDown() override {
        // The GL goes before the display does.
        RenderSystem::setBackend(nullptr);
        backend.reset();
        surface.reset();
        ScreensFixture::TearDown();
        display.reset();
    }

    std::unique_ptr<aero::testing::VirtualDisplay> display;
    std::unique_ptr<GlSurface> surface;
    std::shared_ptr<GlBackend> backend;
    std::filesystem::path shots = std::filesystem::path(AEROLUMO_BINARY).parent_path() / "screens";
};

TEST_F(ScreensWindow, EachScreenShowsItsTextAndButtons) {
    if (!aero::testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    display = std::make_unique<aero::testing::VirtualDisplay>(1280, 720);
    ASSERT_TRUE(display->running()) << display->error();
    std::string error;
    GlSurface::Options so;
    so.api = aero::testing::testGlApi();
    surface = GlSurface::open(so, error);
    ASSERT_TRUE(surface) << error;
    backend = std::make_shared<GlBackend>(0);
    RenderSystem::ensure();
    std::filesystem::create_directories(shots);

    openMenus();
    Image menu = shoot("mainmenu");
    EXPECT_TRUE(green(at(menu, "UI/MainMenu/missionButton", -160)));
    EXPECT_GT(whiteAround(menu, "UI/MainMenu/missionButton", 120), 200) << "the MISSIONS label";
    EXPECT_GT(whiteAround(menu, "UI/MainMenu/Title", 250), 1000) << "the title";

    tap("missionButton");
    input->setTilt({0.0f, -0.5f, -0.85f});
    frames(2);
    Image briefing = shoot("briefing");
    EXPECT_TRUE(green(at(briefing, "UI/Briefing/Panel/playMission", -130)));
    EXPECT_GT(whiteAround(briefing, "UI/Briefing/Panel/MissionText", 300), 300) << "the mission text";

    tap("playMission");
    Pilot pilot(*input, targets);
    main->onButtonPress("pauseButton");
    frames(2);
    Image pause = shoot("pausemenu");
    EXPECT_TRUE(green(at(pause, "UI/PauseMenu/resume", -150)));
    EXPECT_GT(whiteAround(pause, "UI/PauseMenu/Title", 150), 500) << "PAUSED";
    EXPECT_GT(whiteAround(pause, "UI/PauseMenu/quitMission", 100), 100) << "QUIT";
    main->onButtonPress("pauseButton");
    frames(1);
    pilot.throttle(1.0f);

    auto* landing = dynamic_cast<LandingMission*>(scene.handler->activeMission.get());
    frames(600);
    for (int i = 0; i < 12000 && !GameHandler::gameFinished; ++i) {
        const Aircraft* a = Aircraft::activeAircraft.get();
        ASSERT_TRUE(a && a->armor > 0.0f);
        pilot.fly(*a, landing->checkpointCount > 0);
        frames(1);
    }
    ASSERT_TRUE(GameHandler::gameFinished);
    seconds(5.6f);  // the opening wait and every star
    Image done = shoot("completed");
    EXPECT_TRUE(green(at(done, "UI/Completed/Display/confirmComplete", -140)));
    EXPECT_GT(whiteAround(done, "UI/Completed/Display/confirmComplete", 120), 150) << "CONTINUE";
    const glm::ivec3 star = at(done, "UI/Completed/Display/Stars/Star1");
    EXPECT_GT(star.r, 200) << "a gold star";
    EXPECT_GT(star.g, 150);
    EXPECT_LT(star.b, 120);

    tap("confirmComplete");
    main->initGame();  // the same mission again, as the hangar's START opens it
    frames(2);
    tap("playMission");
    tap("LandingButton");
    main->initFailedScreen("Your plane has crashed");
    frames(2);
    Image failed = shoot("failed");
    EXPECT_GT(whiteAround(failed, "UI/Failed/Reason", 300), 300) << "the reason";
    EXPECT_GT(whiteAround(failed, "UI/Failed/restart", 100), 100) << "RESTART";
    EXPECT_GT(
        countAround(failed, "UI/Failed/Title", 300, [](glm::ivec3 c) { return c.r > 200 && c.g < 140; }),
        1000)
        << "the red title";
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// The same game drawn on desktop OpenGL and on OpenGL ES 3.0 (the phone's) gives the same
// pictures: the main menu over the hangar, the briefing over the world and the flight with its
// HUD, frame for frame, within a small tolerance for the drivers' rounding.
class GlPaths : public ScreensWindow {
protected:
    // The three places, drawn on one API.
    std::vector<Image> drawOn(GlApi api) {
        reboot();
        display = std::make_unique<aero::testing::VirtualDisplay>(1280, 720);
        EXPECT_TRUE(display->running()) << display->error();
        std::string error;
        GlSurface::Options so;
        so.api = api;
        surface = GlSurface::open(so, error);
        EXPECT_TRUE(surface) << error;
        if (!surface) return {};
        backend = std::make_shared<GlBackend>(0);
        EXPECT_EQ(backend->api(), api) << backend->description();
        RenderSystem::ensure();
        std::filesystem::create_directories(shots);
        const std::string tag(glApiName(api));
        std::vector<Image> out;
        openMenus();
        out.push_back(shoot("gl-" + tag + "-mainmenu"));
        tap("missionButton");
        input->setTilt({0.0f, -0.5f, -0.85f});
        frames(2);
        out.push_back(shoot("gl-" + tag + "-briefing"));
        tap("playMission");
        input->setTilt({0.1f, -0.5f, -0.85f});
        frames(30);
        out.push_back(shoot("gl-" + tag + "-flight"));
        RenderSystem::setBackend(nullptr);
        backend.reset();
        surface.reset();
        display.reset();
        return out;
    }
};

TEST_F(GlPaths, DesktopAndEsDrawTheSameScreens) {
    if (!aero::testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    const std::vector<Image> desktop = drawOn(GlApi::Desktop);
    const std::vector<Image> es = drawOn(GlApi::Es);
    ASSERT_EQ(desktop.size(), 3u);
    ASSERT_EQ(es.size(), 3u);
    const char* names[] = {"main menu", "briefing", "flight"};
    for (std::size_t i = 0; i < 3; ++i) {
        const Image& a = desktop[i];
        const Image& b = es[i];
        ASSERT_EQ(a.width, b.width) << names[i];
        ASSERT_EQ(a.height, b.height) << names[i];
        // Each channel within 8 of 255 but for a few pixels along edges (a thousandth), and no
        // pixel far off.
        const aero::testing::ImageDifference d = aero::testing::difference(a, b, 8, 64);
        EXPECT_LE(d.beyondNear, d.pixels / 1000) << names[i] << ": " << d.beyondNear << " of " << d.pixels << " pixels differ";
        EXPECT_LE(d.beyondFar, d.pixels / 10000) << names[i] << ": " << d.beyondFar << " pixels differ widely";
    }
}

}  // namespace
}  // namespace aero::test
