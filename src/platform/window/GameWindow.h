#pragma once
// The game in a desktop window: the window with its GL renderer, the event pump and the frame clock.
// Every frame reads the window's events (closing, focus, F11 fullscreen, F12 screenshot, and the
// keyboard, mouse, touch screen and gamepad when they are the input source), asks the caller
// whether to go on, steps the engine by the real time that passed, and shows the frame.
//
//   GameWindow::Error error;
//   auto window = GameWindow::open({1280, 720, dataDir}, error);
//   window->useDeviceInput(shortcuts, onCommand);  // or Input::setSource(a script's input)
//   window->run([&] { return frames++ < 600; });
//
// Losing the focus pauses the game (Engine::applicationPause) and lets go of everything held.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/input/KeyShortcut.h"
#include "platform/render/GlApi.h"

namespace aero {

class GlSurface;
class GlBackend;
class SdlInput;

class GameWindow {
public:
    struct Options {
        int width = 1280, height = 720;
        std::filesystem::path screenshotDir;  // where F12 writes
        int samples = -1;                     // multisampling: samples per pixel, or -1 for what suits the GL
        GlApi api = GlApi::Desktop;           // desktop OpenGL 3.3 or OpenGL ES 3.0
    };
    struct Error {
        enum class Kind { NoWindow, NoRenderer };
        Kind kind = Kind::NoWindow;  // NoWindow: no display or no GL context
        std::string message;
    };

    // Opens the window and attaches its renderer to the render system; null with `error` set
    // when there is no display, no suitable context or no working renderer.
    static std::unique_ptr<GameWindow> open(const Options& o, Error& error);
    // Detaches the input source and the renderer before the window closes.
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Makes the keyboard, mouse, touch screen and gamepad the input source; a shortcut key sends
    // its command down and up through `onCommand`.
    void useDeviceInput(const KeyShortcuts& shortcuts,
                        std::function<void(bool down, const std::string& id)> onCommand);

    // Runs frames until the window is closed or `next()` (asked before each frame) says no.
    void run(const std::function<bool()>& next);

private:
    GameWindow() = default;
    // Handles one frame's events; false when the window was closed.
    bool pumpEvents();

    Options options_;
    std::unique_ptr<GlSurface> surface_;
    std::shared_ptr<GlBackend> backend_;
    std::shared_ptr<SdlInput> device_;
    bool paused_ = false;
};

}  // namespace aero
