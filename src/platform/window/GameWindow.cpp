#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/window/Screenshot.h"

namespace aero {

namespace {

// Real seconds between frames; the first frame counts as a sixtieth of a second.
class FrameClock {
public:
    // Counter ticks divided by ticks per second: 1,600,000 ticks at 100,000,000 per second give
    // 0.016. A last_ of zero means no earlier tick. The subtraction stays in integers, so a large
    // counter value loses no precision.
    float tick() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt =
            last_ ? static_cast<float>(static_cast<double>(now - last_) / frequency_) : 1.0f / 60.0f;
        last_ = now;
        return dt;
    }

private:
    const double frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last_ = 0;
};

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const Options& o, Error& error) {
    GlSurface::Options so;
    so.width = o.width;
    so.height = o.height;
    so.api = o.api;
    std::unique_ptr<GlSurface> surface = GlSurface::open(so, error.message);
    if (!surface) {
        error.kind = Error::Kind::NoWindow;
        return nullptr;
    }
    std::shared_ptr<GlBackend> backend;
    try {
        backend = std::make_shared<GlBackend>(o.samples);
    } catch (const std::exception& e) {
        error = {Error::Kind::NoRenderer, e.what()};
        return nullptr;
    }
    log::info("renderer: {}", backend->description());

    auto w = std::unique_ptr<GameWindow>(new GameWindow());
    w->options_ = o;
    w->surface_ = std::move(surface);
    w->backend_ = std::move(backend);
    RenderSystem::setBackend(w->backend_);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warning("no gamepad support: {}", SDL_GetError());
    // A phone's accelerometer; a desktop usually has none, and then the keys tilt.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) log::warning("no sensor support: {}", SDL_GetError());
    // Web pages and mail links go to the system's handler, never through a shell.
    PlatformServices::systemUrlHandler = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    return w;
}

GameWindow::~GameWindow() {
    // The GL objects go before the context does, and the gamepad is closed while SDL still runs.
    Input::setSource(nullptr);
    PlatformServices::systemUrlHandler = nullptr;
    device_.reset();
    RenderSystem::setBackend(nullptr);
    backend_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void GameWindow::useDeviceInput(const KeyShortcuts& shortcuts,
                                std::function<void(bool down, const std::string& id)> onCommand) {
    device_ = std::make_shared<SdlInput>();
    device_->setShortcuts(shortcuts);
    device_->onCommand = std::move(onCommand);
    Input::setSource(device_);
}

bool GameWindow::pumpEvents() {
    Engine& engine = Engine::get();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The rest of the queue is still handled after a quit; the loop in run() ends once it is
        // drained.
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == surface_->windowId()) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused_) {
                paused_ = true;
                // Keys let go while another window has the focus are not reported here, so without
                // this they would stay held after the return.
                if (device_) device_->releaseAll();
                engine.applicationPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused_) {
                paused_ = false;
                engine.applicationPause(false);
            }
        }
        // Key repeats are skipped, or holding F11 would keep flipping the mode and holding F12
        // would write file after file.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11) surface_->setFullscreen(!surface_->fullscreen());
            if (e.key.keysym.sym == SDLK_F12) {
                std::string err = saveScreenshot(options_.screenshotDir / timestampedScreenshotName());
                if (!err.empty()) log::warning("{}", err);
            }
        }
        // Device input: the one place window events reach the input source.
        if (device_) device_->handleEvent(e);
    }
    return open;
}

void GameWindow::run(const std::function<bool()>& next) {
    FrameClock clock;
    for (;;) {
        // Read again each frame because resizing and F11 change it. A size of 0 becomes 1, so code
        // that divides by it stays finite.
        const glm::ivec2 size = surface_->drawableSize();
        Input::screenSize = glm::vec2(std::max(size.x, 1), std::max(size.y, 1));
        if (!pumpEvents()) break;
        if (!next()) break;
        Engine::get().step(clock.tick());
        surface_->swap();
    }
}

}  // namespace aero
