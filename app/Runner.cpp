#include "Runner.h"

#include <atomic>
#include <csignal>
#include <fmt/format.h>
#include <iostream>

#include "Script.h"
#include "Window.h"
#include "content/BootScene.h"
#include "content/FlightScene.h"
#include "content/TemplateLoader.h"
#include "content/Terrain.h"
#include "core/GameData.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/PreferenceStore.h"
#include "shell/GameHandler.h"
#include "shell/GameTargets.h"
#include "shell/Main.h"
#include "world/SkyBoxBuilder.h"
#include "world/SunHandler.h"

namespace aero::app {

namespace {

// The signal handler does no more than set this flag. runHeadless reads it between frames, so a
// stop never cuts a frame short and the clean-up in runMain still happens.
std::atomic<bool> stopRequested{false};

extern "C" void onStopSignal(int) { stopRequested = true; }

}  // namespace

void openDataDir(const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) log::warning("cannot create the data folder {}: {}", o.dataDir.string(), ec.message());
    log::openFile(o.dataDir / "aerolumo.log");
    PreferenceStore::open(o.dataDir / "prefs.db");
    // The privacy question is put to a person at the window; a script, a counted run or a skybox
    // capture answers it with --consent, or leaves it unasked.
    using Q = PlatformServices::ConsentQuestion;
    Q consent = !o.headless && !o.script && !o.frames && !o.skybox ? Q::Ask : Q::NotAsked;
    if (o.consent) consent = *o.consent == "ask" ? Q::Ask : *o.consent == "accept" ? Q::Accept : Q::Decline;
    PlatformServices::set(std::make_unique<PlatformServices>(PlatformServices::Settings{o.dataDir, consent}));
}

std::unique_ptr<content::BootScene> startBoot(const Options& o) {
    return content::BootScene::start(content::contentDir(), o.world, [o](content::FlightScene& scene) {
        // A run without a flight, a mission or a camera to look through starts at the main menu, in
        // a window and headless alike.
        const bool flight = o.fly || o.mission || o.camera;
        const bool menus = !flight;
        // The progress, as the main controller's start-up loads it once the hangar catalogue exists.
        GameData::load();
        if (menus)
            scene.openMenus();
        else if (o.mission)
            scene.startMission(*o.mission, o.fly, !o.briefing);
        else if (o.fly)
            scene.fly(*o.fly, content::FlightStart{o.on, o.air});
        // The flight HUD belongs to a flight: a view of the world alone shows none.
        else if (scene.hud) scene.hud->gameObject().SetActive(false);
        if (o.camera) {
            // A fixed view: the chase camera is taken off the flight so that nothing moves it.
            const auto& c = *o.camera;
            scene.placeCamera({c[0], c[1], c[2]}, c[3], c[4]);
            // Inside a hill the view shows the scenery from beneath the ground.
            if (scene.terrain) {
                const float ground = scene.terrain->heightAt(c[0], c[2]);
                if (c[1] < ground)
                    log::warning(
                        "--camera: the point ({}, {}, {}) is {:.0f} below the ground (the ground there is at {:.0f})",
                        c[0], c[1], c[2], ground - c[1], ground);
            }
            scene.main->cam = nullptr;
        }
        if (o.timeOfDay && scene.handler) {
            if (SunHandler* sky = scene.handler->sun.get()) {
                sky->timeOfTheDay = *o.timeOfDay;
                sky->timeStep = 0.0f;
                sky->init();
            }
        }
        if (o.skybox && scene.camera) {
            auto* capture = scene.camera->gameObject().AddComponent<SkyBoxBuilder>();
            capture->folder = o.skybox->string();
            capture->startCapture();
        }
    });
}

std::unique_ptr<ScriptTargets> bootGame(const Options& o) {
    std::unique_ptr<content::BootScene> boot = startBoot(o);
    Engine& engine = Engine::get();
    // The boot's frames, at the run's frame step, until the game is on.
    for (long frame = 0; !boot->ready(); ++frame) {
        if (!boot->error().empty()) throw ContentError(boot->error());
        if (frame > 100000) throw ContentError("the game did not finish loading");
        engine.step(o.dt);
    }
    return std::make_unique<GameTargets>();
}

int runHeadless(const Options& o, ScriptTargets& targets, std::ostream& out, const content::BootScene* boot) {
    auto input = std::make_shared<ScriptedInput>();
    Input::setSource(input);
    Engine& engine = Engine::get();
    engine.inputHook = [] { Input::poll(); };

    std::unique_ptr<ScriptPlayer> player;
    if (o.script) {
        try {
            Script s = loadScript(*o.script, [&](const std::string& w) { return canDump(w, targets); });
            player = std::make_unique<ScriptPlayer>(std::move(s), *input, targets, out);
        } catch (const ScriptError& e) {
            std::cerr << "aerolumo: " << e.what() << '\n';
            return 2;
        }
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    long frame = 0;
    try {
        for (;;) {
            if (boot && !boot->error().empty()) {
                std::cerr << "aerolumo: " << boot->error() << '\n';
                return 2;
            }
            // The loading frames come before the script's and the frame count's first frame; the
            // consent form's count, for a script answers it.
            const bool live = !boot || boot->interactive();
            if (live) {
                if (player && !player->advance()) break;
                if (o.frames && frame >= *o.frames) break;
            }
            if (stopRequested || Main::quitRequested) break;
            engine.step(o.dt);
            PlatformServices::get().poll();
            if (live) ++frame;
        }
    } catch (const ScriptError& e) {
        std::cerr << "aerolumo: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

std::chrono::steady_clock::time_point startTime() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

int runMain(int argc, const char* const* argv) {
    startTime();
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return parsed.exitCode;
    }
    const Options& o = *parsed.options;
    if (o.seed) Random::seed(*o.seed);
    else Random::seedFromClock();

    if (o.listContent) {
        int code = 0;
        try {
            std::cout << content::FlightScene::build(content::contentDir(), o.world).list().dump() << '\n';
        } catch (const ContentError& e) {
            std::cerr << "aerolumo: " << e.what() << '\n';
            code = 2;
        }
        Engine::reset();
        return code;
    }
    openDataDir(o);
    int code = 2;
    try {
        std::unique_ptr<content::BootScene> boot = startBoot(o);
        GameTargets targets;
        code = o.headless ? runHeadless(o, targets, std::cout, boot.get())
                          : runWindow(o, targets, std::cout, boot.get());
    } catch (const ContentError& e) {
        std::cerr << "aerolumo: " << e.what() << '\n';
    }
    Engine::reset();
    PreferenceStore::close();
    log::closeFile();
    return code;
}

}  // namespace aero::app
