// What a closed game window leaves behind, on a virtual display: SDL stopped whole (the video,
// events and gamepad subsystems, so the X connection is closed and the software renderer's
// threads are joined with its screen), and in sanitizer builds the GL driver still mapped, so that
// the leak checker's exit-time scan meets neither a running renderer nor an unloaded driver.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <link.h>
#endif

#include <string_view>

#include "platform/engine/Statics.h"
#include "platform/window/GameWindow.h"
#include "support/RunGame.h"
#include "support/VirtualDisplay.h"

namespace aero::test {
namespace {

class WindowExit : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

#if defined(__SANITIZE_ADDRESS__)
bool glDriverMapped() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.substr(name.size() - 7) == "_dri.so") *static_cast<bool*>(out) = true;
            return 0;
        },
        &found);
    return found;
}
#endif

TEST_F(WindowExit, AClosedWindowLeavesSdlStoppedAndInSanitizerBuildsTheDriverMapped) {
    if (!testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    testing::VirtualDisplay display(320, 200);
    ASSERT_TRUE(display.running()) << display.error();
    const testing::TempDir dir;
    {
        GameWindow::Error error;
        std::unique_ptr<GameWindow> window = GameWindow::open({320, 200, dir.path(), 0, testing::testGlApi()}, error);
        ASSERT_TRUE(window) << error.message;
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0u);
        int frames = 0;
        window->run([&] { return frames++ < 3; });
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "an SDL subsystem is still running";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(glDriverMapped()) << "the GL driver was unloaded before the leak check";
#endif
}

}  // namespace
}  // namespace aero::test
