#include "Window.h"

#include <fmt/format.h>
#include <iostream>
#include <memory>

#include "Script.h"
#include "content/KeyTable.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Screenshot.h"
#include "shell/Main.h"
#include "world/SkyBoxBuilder.h"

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

int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out) {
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
    std::unique_ptr<GameWindow> window = GameWindow::open({o.width, o.height, o.dataDir, o.msaa}, error);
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
        window->run([&] {
            if (player && !player->advance()) return false;
            if (o.frames && frame >= *o.frames) return false;
            // The main menu's quit: the window closes as its close button would close it.
            if (Main::quitRequested) return false;
            // A skybox run ends with its capture.
            if (o.skybox && !capturing()) return false;
            ++frame;
            return true;
        });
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
