#pragma once
// What a script reaches beyond the engine: the HUD throttle, buttons, named UI
// objects and the game's own state dumps. The game fills this in; until a part
// of it exists, the step fails with a message that says so.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace aero {

enum class ButtonAction { Tap, Down, Up };

class ScriptTargets {
public:
    virtual ~ScriptTargets() = default;

    // Each returns an empty string when it acted, otherwise why it could not.
    virtual std::string throttle(float value);
    virtual std::string button(ButtonAction action, const std::string& commandId);
    virtual std::string tap(const std::string& objectName);
    virtual std::string screenshot(const std::filesystem::path& file);

    // State dumps by name beyond the component classes ("GameData", "screens").
    virtual bool providesDump(const std::string& what) const;
    virtual nlohmann::json dump(const std::string& what);
};

}  // namespace aero
