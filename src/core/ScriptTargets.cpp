// What a script step says when the game has no target for it: see ScriptTargets.h.

#include "core/ScriptTargets.h"

namespace aero {

std::string ScriptTargets::throttle(float) { return "this build has no throttle slider yet"; }
std::string ScriptTargets::button(ButtonAction, const std::string&) {
    return "this build has no main controller to take button commands yet";
}
std::string ScriptTargets::tap(const std::string&) { return "this build has no on-screen objects to tap yet"; }
std::string ScriptTargets::screenshot(const std::filesystem::path&) {
    return "screenshots need a window run (drop --headless)";
}
bool ScriptTargets::providesDump(const std::string&) const { return false; }
nlohmann::json ScriptTargets::dump(const std::string&) { return nlohmann::json::array(); }

}  // namespace aero
