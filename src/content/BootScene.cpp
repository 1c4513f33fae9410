// The boot of a run: see BootScene.h.

#include "content/BootScene.h"

#include <fmt/format.h>

#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "shell/MainLoader.h"
#include "shell/Preloader.h"
#include "shell/ServiceScreens.h"

namespace aero::content {

std::unique_ptr<BootScene> BootScene::start(const std::filesystem::path& dir, const std::string& world,
                                            std::function<void(FlightScene&)> loaded) {
    auto boot = std::unique_ptr<BootScene>(new BootScene());
    BootScene* self = boot.get();
    const std::filesystem::path file = dir / kFile;
    GameObject* screen = nullptr;
    MainLoader* loader = nullptr;
    if (std::filesystem::exists(file)) {
        for (GameObject* root : ScreenBuilder::buildFile(file)) {
            if (root->GetComponent<PreloaderScene>()) screen = root;
            if (auto* l = root->GetComponent<MainLoader>()) loader = l;
        }
    } else {
        // A content folder without a loading screen (a test's small copy) boots the same way,
        // with nothing on screen and the loader's own waits.
        Engine& e = Engine::get();
        screen = e.createObject("Preloader");
        screen->AddComponent<PreloaderScene>();
        loader = e.createObject("MainLoader")->AddComponent<MainLoader>();
    }
    if (!screen) throw ContentError(fmt::format("{}: expected a screen with a PreloaderScene", file.string()));
    if (!loader) throw ContentError(fmt::format("{}: expected an object with a MainLoader", file.string()));
    // The consent form links the release's privacy policy.
    if (auto* form = screen->GetComponentInChildren<ConsentForm>(true); form && std::filesystem::exists(dir / "release.json")) {
        const nlohmann::json release = readJsonFile(dir / "release.json");
        // A faulty file is named when the game's parts load it; the form then links nothing.
        const nlohmann::json* main = release.is_object() && release.contains("Main") ? &release["Main"] : nullptr;
        if (main && main->is_object() && main->contains("policyPage") && (*main)["policyPage"].is_string())
            form->policyPage = (*main)["policyPage"].get<std::string>();
    }
    loader->gameObject().SetActive(false);
    self->screen_ = screen;
    self->loader_ = loader;
    self->loading_ = FlightScene::startLoading(dir, world);
    MainLoader::Parts parts = FlightScene::parts(self->loading_);
    auto* preloader = screen->GetComponent<PreloaderScene>();
    Ref<PreloaderScene> pre = preloader;
    parts.mayActivate = [pre] { return !pre || pre->activationAllowed; };
    parts.loaded = [self, loaded = std::move(loaded)] {
        // The game's scene replaces the first one.
        // The game's clock starts with its scene: its first frame is frame 1, at time 0.
        Engine::get().restartClock();
        if (GameObject* s = self->screen_.get()) Engine::get().destroy(s);
        if (loaded) loaded(self->scene());
        self->ready_ = true;
    };
    loader->parts = std::move(parts);
    Ref<MainLoader> held = loader;
    preloader->loadGame = [held] {
        if (MainLoader* l = held.get()) l->gameObject().SetActive(true);
    };
    return boot;
}

bool BootScene::ready() const { return ready_; }

bool BootScene::interactive() const {
    return ready_ || PlatformServices::get().consentFormShowing();
}

std::string BootScene::error() const {
    if (const MainLoader* l = loader_.get()) return l->error;
    return error_;
}

}  // namespace aero::content
