#pragma once
// The game at its main menu in the development world with its development missions, stepped by
// hand at 50 frames a second, with taps through the real hit test and a recording stand-in for the
// platform's services (its review prompt, adverts and URL handler).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/FlightScene.h"
#include "core/GameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/PreferenceStore.h"
#include "shell/GameTargets.h"
#include "shell/Main.h"
#include "support/RunGame.h"

namespace aero::test {

// Records what the game asked of the platform; the review steps answer with the codes set here.
class RecordingServices : public PlatformServices {
public:
    std::vector<std::string> calls;
    int requestError = 0, launchError = 0;
    bool earnRewards = false;

    void pageView(const std::string& page) override { calls.push_back("page " + page); }
    void showInterstitial() override { calls.push_back("interstitial"); }
    void showRewardedVideo(const std::string& placement, std::function<void()> earned) override {
        calls.push_back("rewarded " + placement);
        if (earnRewards && earned) earned();
    }
    void requestReview(std::function<void(int)> done) override {
        calls.push_back("review request");
        done(requestError);
    }
    void launchReview(std::function<void(int)> done) override {
        calls.push_back("review launch");
        done(launchError);
    }
    void openUrl(const std::string& url) override { calls.push_back("url " + url); }
    std::string deviceModel() override { return "Test Rig 2"; }
    std::string operatingSystem() override { return "Linux 6.1"; }

    bool asked(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        copyContent();
        boot();
    }
    void TearDown() override {
        Engine::get().inputHook = nullptr;
        resetStatics();
        Input::reset();
        PreferenceStore::close();
    }
    // A fresh game over the same content folder: nothing kept of the last one, not its progress.
    void reboot() {
        TearDown();
        boot();
    }

    // The content folder with the development world flying the development missions.
    void copyContent() const { aero::testing::copyContent(dir.path(), world == "devworld.json"); }
    // The scene built from the content folder, with a new store, input and services.
    void boot() {
        resetStatics();
        Input::reset();
        auto s = std::make_unique<RecordingServices>();
        services = s.get();
        PlatformServices::set(std::move(s));
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        Engine::get().inputHook = [] { Input::poll(); };
        PreferenceStore::openInMemory();
        scene = content::FlightScene::build(dir.path(), world);
        main = scene.main;
    }

    // The game as a run without arguments starts: the start-up opens the main menu.
    void openMenus() {
        GameData::load();
        scene.openMenus();
        frames(3);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().step(kDt);
    }
    static Engine& engine() { return Engine::get(); }
    static void seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }
    // A finger on the named UI object, then a frame for the touch to land and one for it to lift.
    void tap(const std::string& name) {
        const std::string err = targets.tap(name);
        ASSERT_EQ(err, "") << name;
        frames(2);
    }
    nlohmann::json screens() { return targets.dump("screens")[0]["fields"]; }
    // The names of the screens open now.
    std::vector<std::string> open() {
        std::vector<std::string> names;
        const nlohmann::json fields = screens();
        for (const auto& [k, v] : fields.items())
            if (v.get<bool>()) names.push_back(k);
        return names;
    }

    aero::testing::TempDir dir;
    // The world flown: the development world with its missions, unless a test sets the island's
    // ("world.json") in its constructor.
    std::string world = "devworld.json";
    RecordingServices* services = nullptr;
    std::shared_ptr<ScriptedInput> input;
    content::FlightScene scene;
    Main* main = nullptr;
    GameTargets targets;
};

}  // namespace aero::test
