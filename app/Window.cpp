#include "Window.h"

#include <SDL2/SDL.h>

#include <fmt/format.h>
#include <ctime>
#include <iostream>
#include <memory>

#include "Script.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlSurface.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

namespace aero::app {

namespace {

// Script steps reach the game through `inner`; screenshots are taken here.
class WindowTargets final : public ScriptTargets {
public:
    WindowTargets(ScriptTargets& inner, std::function<std::string(const std::filesystem::path&)> shot)
        : inner_(inner), shot_(std::move(shot)) {}
    std::string throttle(float v) override { return inner_.throttle(v); }
    std::string button(ButtonAction a, const std::string& id) override { return inner_.button(a, id); }
    std::string tap(const std::string& name) override { return inner_.tap(name); }
    std::string screenshot(const std::filesystem::path& file) override { return shot_(file); }
    bool providesDump(const std::string& what) const override { return inner_.providesDump(what); }
    nlohmann::json dump(const std::string& what) override { return inner_.dump(what); }

private:
    ScriptTargets& inner_;
    std::function<std::string(const std::filesystem::path&)> shot_;
};

std::string timestampName() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "aerolumo-%Y%m%d-%H%M%S.png", &local);
    return buf;
}

// Draws the scene as it stands and writes it; empty on success, else why not.
std::string saveScreenshot(const std::filesystem::path& file) {
    RenderSystem::ensure().draw();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!RenderSystem::backend().readPixels(w, h, rgb))
        return fmt::format("{}: no frame to capture", file.string());
    std::string err;
    if (!writePng(file, w, h, rgb, err)) return err;
    log::info("screenshot {}", file.string());
    return {};
}

}  // namespace

int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out) {
    Engine& engine = Engine::get();
    auto scripted = std::make_shared<ScriptedInput>();
    WindowTargets windowTargets(targets, saveScreenshot);

    // A faulty script fails the same way with or without a display.
    std::unique_ptr<ScriptPlayer> player;
    if (o.script) {
        try {
            Script s = loadScript(*o.script, [&](const std::string& w) { return canDump(w, targets); });
            player = std::make_unique<ScriptPlayer>(std::move(s), *scripted, windowTargets, out);
        } catch (const ScriptError& e) {
            std::cerr << "aerolumo: " << e.what() << '\n';
            return 2;
        }
    }

    GlSurface::Options so;
    so.width = o.width;
    so.height = o.height;
    std::string error;
    std::unique_ptr<GlSurface> surface = GlSurface::open(so, error);
    if (!surface) {
        std::cerr << "aerolumo: cannot open the game window: " << error << ".\n"
                  << "  Run without a window:       aerolumo --headless ...\n"
                  << "  or on a virtual display:    xvfb-run -a aerolumo ...\n";
        return 2;
    }
    std::shared_ptr<GlBackend> backend;
    try {
        backend = std::make_shared<GlBackend>();
    } catch (const std::exception& e) {
        std::cerr << "aerolumo: the renderer cannot start: " << e.what() << '\n';
        return 2;
    }
    log::info("renderer: {}", backend->description());

    // The GL objects go before the context does, whatever way the loop ends.
    struct Detach {
        std::shared_ptr<GlBackend>& backend;
        ~Detach() {
            // The input source may hold a gamepad: closed while SDL still runs.
            Input::setSource(nullptr);
            RenderSystem::setBackend(nullptr);
            backend.reset();
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    } detach{backend};
    RenderSystem::setBackend(backend);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warning("no gamepad support: {}", SDL_GetError());

    RenderSystem::ensure();

    // A script plays the device itself; otherwise the keyboard, mouse, touch
    // screen and gamepad do.
    std::shared_ptr<SdlInput> device;
    if (player) {
        Input::setSource(scripted);
    } else {
        device = std::make_shared<SdlInput>();
        device->onCommand = [&targets](bool down, const std::string& id) {
            std::string err = targets.button(down ? ButtonAction::Down : ButtonAction::Up, id);
            if (!err.empty()) log::info("{}: {}", id, err);
        };
        Input::setSource(device);
    }
    engine.inputHook = [] { Input::poll(); };

    bool paused = false;
    long frame = 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = 0;
    try {
        for (;;) {
            const glm::ivec2 size = surface->drawableSize();
            Input::screenSize = glm::vec2(std::max(size.x, 1), std::max(size.y, 1));
            bool quit = false;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) quit = true;
                if (e.type == SDL_WINDOWEVENT && e.window.windowID == surface->windowId()) {
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused) {
                        paused = true;
                        if (device) device->releaseAll();
                        engine.applicationPause(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
                        paused = false;
                        engine.applicationPause(false);
                    }
                }
                if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                    if (e.key.keysym.sym == SDLK_F11) surface->setFullscreen(!surface->fullscreen());
                    if (e.key.keysym.sym == SDLK_F12) {
                        std::string err = saveScreenshot(o.dataDir / timestampName());
                        if (!err.empty()) log::warning("{}", err);
                    }
                }
                // Device input: the one place SDL events reach the input source.
                if (device) device->handleEvent(e);
            }
            if (quit) break;
            if (player && !player->advance()) break;
            if (o.frames && frame >= *o.frames) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            const float dt =
                last ? static_cast<float>(static_cast<double>(now - last) / frequency) : 1.0f / 60.0f;
            last = now;
            engine.step(dt);
            ++frame;
            surface->swap();
        }
    } catch (const ScriptError& e) {
        std::cerr << "aerolumo: " << e.what() << '\n';
        return 2;
    }
    if (o.screenshot) {
        std::string err = saveScreenshot(*o.screenshot);
        if (!err.empty()) {
            std::cerr << "aerolumo: " << err << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace aero::app
