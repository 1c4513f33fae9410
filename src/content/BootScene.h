#pragma once
// The boot of a run: the first scene (the loading screen of content/preloader.json with its
// start-up, consent form and staged loader) and then the game's own scene, built part by part by
// the staged loader while the loading screen draws. When the game is on, `loaded` gets the built
// scene (to open the menus or start a flight), and the first scene is removed.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/FlightScene.h"

namespace aero {
class GameObject;
class PreloaderScene;
class MainLoader;
}  // namespace aero

namespace aero::content {

class BootScene {
public:
    static constexpr const char* kFile = "preloader.json";

    // Builds the loading screen (none without its file: the same boot with nothing on screen); a
    // fault in its file throws ContentError naming the file and field.
    static std::unique_ptr<BootScene> start(const std::filesystem::path& dir, const std::string& world,
                                            std::function<void(FlightScene&)> loaded);

    // The game is on (the loading screen gone).
    bool ready() const;
    // Someone can play: the consent form is on screen, or the game is on.
    bool interactive() const;
    // Why the game could not be loaded; empty while all goes well.
    std::string error() const;
    // The game's scene; complete once ready.
    FlightScene& scene() { return FlightScene::scene(*loading_); }

private:
    Ref<GameObject> screen_;
    Ref<MainLoader> loader_;
    std::shared_ptr<FlightScene::Loading> loading_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace aero::content
