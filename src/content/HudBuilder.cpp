// The HUD's layout: see HudBuilder.h.

#include "content/HudBuilder.h"

#include <fmt/format.h>

#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "flight/GameControl.h"

namespace aero::content {

void HudBuilder::build(GameControl& hud, const std::filesystem::path& file) {
    const std::string where = file.string();
    const nlohmann::json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("HUD") || j.size() != 1)
        throw ContentError(fmt::format("{}: expected an object with the one key \"HUD\"", where));
    if (j["HUD"].contains("name"))
        throw ContentError(fmt::format("{}: HUD: the HUD keeps its own name", where));
    ScreenBuilder::build(hud.gameObject(), j["HUD"], where + ": HUD");
}

}  // namespace aero::content
