// The HUD's layout and the marker templates beside it: see HudBuilder.h.

#include "content/HudBuilder.h"

#include <fmt/format.h>

#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"

namespace aero::content {

using nlohmann::json;

namespace {

// A template of the "templates" block: a node with a component of class T on its root.
template <class T>
T* buildTemplate(const json& templates, const char* key, const std::string& where) {
    const ContentReader r(templates, where);
    const json& node = r.member(key);
    const std::string at = fmt::format("{}: {}", where, key);
    GameObject* root = Engine::get().createTemplate(nodeName(node, at));
    json layout = node;
    layout.erase("name");
    ScreenBuilder::build(*root, layout, at);
    T* c = root->GetComponent<T>();
    if (!c)
        throw ContentError(
            fmt::format("{}: expected a {} component on the template's root", at, T::kTypeName));
    return c;
}

}  // namespace

HudTemplates HudBuilder::build(GameControl& hud, const std::filesystem::path& file) {
    const std::string where = file.string();
    const json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("HUD"))
        throw ContentError(fmt::format("{}: expected an object with the key \"HUD\"", where));
    const ContentReader r(j, where);
    r.onlyKeys({"HUD", "templates"});
    if (j["HUD"].contains("name"))
        throw ContentError(fmt::format("{}: HUD: the HUD keeps its own name", where));
    ScreenBuilder::build(hud.gameObject(), j["HUD"], where + ": HUD");
    HudTemplates out;
    if (const json* templates = r.find("templates")) {
        const std::string at = where + ": templates";
        ContentReader(*templates, at).onlyKeys({"radarObject", "lockObject"});
        out.radarObject = buildTemplate<RadarObject>(*templates, "radarObject", at);
        out.lockObject = buildTemplate<LockObject>(*templates, "lockObject", at);
    }
    return out;
}

}  // namespace aero::content
