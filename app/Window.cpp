#include "Window.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "Runner.h"
#include "Script.h"
#include "content/KeyTable.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Screenshot.h"
#include "shell/Main.h"
#include "world/SkyBoxBuilder.h"

namespace aero::app {

namespace {

// Script steps reach the game through `inner`; screenshots are taken here.
class WindowTargets final : public ScriptTargets {
public:
    // Keeps a reference to `inner`, which must outlive this object.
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

// The skybox capture of a --skybox run, and whether it still runs.
const SkyBoxBuilder* skyboxCapture() {
    const Camera* cam = Camera::main();
    return cam ? cam->gameObject().GetComponent<SkyBoxBuilder>() : nullptr;
}

bool capturing() {
    const SkyBoxBuilder* c = skyboxCapture();
    return c && c->takeSkybox;
}

}  // namespace

int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out, const content::BootScene* boot) {
    Engine& engine = Engine::get();
    auto scripted = std::make_shared<ScriptedInput>();
    WindowTargets windowTargets(targets, saveScreenshot);
    const KeyShortcuts shortcuts = content::loadKeyShortcuts();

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

    GameWindow::Error error;
    std::unique_ptr<GameWindow> window = GameWindow::open({o.width, o.height, o.dataDir, o.msaa, o.gl}, error);
    if (!window && error.kind == GameWindow::Error::Kind::NoWindow) {
        std::cerr << "aerolumo: cannot open the game window: " << error.message << ".\n"
                  << "  Run without a window:       aerolumo --headless ...\n"
                  << "  or on a virtual display:    xvfb-run -a aerolumo ...\n";
        return 2;
    }
    if (!window) {
        std::cerr << "aerolumo: the renderer cannot start: " << error.message << '\n';
        return 2;
    }

    RenderSystem::ensure();

    // A person at the window hears the game; a script plays it silently, the same on any machine.
    // The device closes before the window takes SDL down with it.
    struct SoundDevice {
        bool open = false;
        ~SoundDevice() {
            if (open) Audio::useSilentBackend();
        }
    } sound;
    if (!player) sound.open = Audio::openDevice();

    // A script plays the device itself; otherwise the keyboard, mouse, touch screen and gamepad do.
    if (player) {
        Input::setSource(scripted);
    } else {
        window->useDeviceInput(shortcuts, [&targets](bool down, const std::string& id) {
            std::string err = targets.button(down ? ButtonAction::Down : ButtonAction::Up, id);
            if (!err.empty()) log::info("{}: {}", id, err);
        });
    }
    engine.inputHook = [] { Input::poll(); };

    long frame = 0;
    try {
        bool failed = false;
        // The boot as a player sees it: when the loading screen's first frame was up, the longest
        // frame of the loading screen, and when the main menu was.
        using Clock = std::chrono::steady_clock;
        Clock::time_point last{};
        double firstFrame = -1.0, firstFrameTook = 0.0, longestLoading = 0.0;
        bool menuSeen = false;
        window->run([&] {
            const Clock::time_point now = Clock::now();
            const double sinceStart = std::chrono::duration<double>(now - startTime()).count();
            if (last != Clock::time_point{}) {
                const double took = std::chrono::duration<double>(now - last).count();
                // The first frame also readies the renderer (its programs, the font's atlas).
                if (firstFrame < 0.0)
                    firstFrameTook = took;
                else if (boot && !boot->ready())
                    longestLoading = std::max(longestLoading, took);
                if (firstFrame < 0.0) firstFrame = sinceStart;
            }
            last = now;
            if (!menuSeen && Main::instance && Main::instance->isOpen(Main::MainMenu)) {
                menuSeen = true;
                log::info("boot: the loading screen's first frame up after {:.3f} s (drawn in {:.0f} ms), the main "
                          "menu after {:.3f} s; the longest loading frame after the first {:.1f} ms",
                          firstFrame, firstFrameTook * 1000.0, sinceStart, longestLoading * 1000.0);
            }
            PlatformServices::get().poll();
            if (boot && !boot->error().empty()) {
                std::cerr << "aerolumo: " << boot->error() << '\n';
                failed = true;
                return false;
            }
            // The loading screen's frames come before the script's and the frame count's first.
            if (boot && !boot->interactive()) return true;
            if (player && !player->advance()) return false;
            if (o.frames && frame >= *o.frames) return false;
            // The main menu's quit: the window closes as its close button would close it.
            if (Main::quitRequested) return false;
            // A skybox run ends with its capture.
            if (o.skybox && (!boot || boot->ready()) && !capturing()) return false;
            ++frame;
            return true;
        });
        if (failed) return 2;
    } catch (const ScriptError& e) {
        std::cerr << "aerolumo: " << e.what() << '\n';
        return 2;
    }
    if (o.skybox) {
        const SkyBoxBuilder* capture = skyboxCapture();
        const std::string err = !capture ? "there is no camera to capture the sky from" : capture->error;
        if (!err.empty()) {
            std::cerr << "aerolumo: --skybox: " << err << '\n';
            return 2;
        }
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
