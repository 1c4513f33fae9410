#include "content/HudBuilder.h"

#include <fmt/format.h>

#include "content/TemplateLoader.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/UiCamera.h"

namespace aero::content {

using nlohmann::json;

namespace {

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "euler", "scale"};

std::string nameOf(const json& node, const std::string& where) {
    auto it = node.find("name");
    if (it == node.end() || !it->is_string() || it->get<std::string>().empty() ||
        it->get<std::string>().find('/') != std::string::npos)
        throw ContentError(fmt::format("{}: \"name\": expected a name without '/'", where));
    return it->get<std::string>();
}

// First pass: every object of the layout exists and has its transform values.
void buildObjects(GameObject& obj, const json& node, const std::string& where) {
    if (!node.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    json values = json::object();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        if (k == "components" || k == "children") continue;
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) == std::end(kObjectKeys))
            throw ContentError(fmt::format("{}: unknown key \"{}\"", where, k));
        if (k != "name") values[k] = it.value();
    }
    applyNode(obj, values, where);
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"children\": expected a list", where));
        for (const json& child : *it) {
            const std::string name = nameOf(child, where + "/?");
            GameObject* c = nullptr;
            for (std::size_t i = 0; i < obj.transform().childCount() && !c; ++i)
                if (obj.transform().child(i)->gameObject().name == name) c = &obj.transform().child(i)->gameObject();
            if (!c) c = Engine::get().createObject(name, &obj.transform());
            buildObjects(*c, child, where + "/" + name);
        }
    }
}

struct Pending {
    Component* component;
    json values;
    std::string where;
};

// Second pass: every component exists (found by type, or added); its values wait for the third.
void addComponents(GameObject& obj, const json& node, const std::string& where, std::vector<Pending>& pending) {
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"components\": expected a list", where));
        std::vector<const Component*> used;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            const std::string cwhere = fmt::format("{}: component {}", where, i + 1);
            Component* target = &componentFor(obj, c, cwhere, used);
            const std::string type = target->typeName();
            // A sprite's own field "type" (simple or sliced) shares its key with the class name:
            // the layout says "sliced", and the field gets its number here.
            json values = c;
            if (auto* sprite = dynamic_cast<Sprite*>(target)) {
                if (values.contains("sliced")) {
                    if (!values["sliced"].is_boolean())
                        throw ContentError(fmt::format("{} (Sprite): \"sliced\": expected true or false", cwhere));
                    sprite->type = values["sliced"].get<bool>() ? Sprite::Type::Sliced : Sprite::Type::Simple;
                    values.erase("sliced");
                }
                values["type"] = static_cast<int>(sprite->type);
            }
            pending.push_back({target, std::move(values), fmt::format("{} ({})", cwhere, type)});
        }
    }
    if (auto it = node.find("children"); it != node.end())
        for (const json& child : *it) {
            const std::string name = child["name"].get<std::string>();
            Transform* t = nullptr;
            for (std::size_t i = 0; i < obj.transform().childCount() && !t; ++i)
                if (obj.transform().child(i)->gameObject().name == name) t = obj.transform().child(i);
            addComponents(t->gameObject(), child, where + "/" + name, pending);
        }
}

void putOnLayer(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (std::size_t i = 0; i < t.childCount(); ++i) putOnLayer(*t.child(i), layer);
}

}  // namespace

void HudBuilder::build(GameControl& hud, const std::filesystem::path& file) {
    const std::string where = file.string();
    json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("HUD") || j.size() != 1)
        throw ContentError(fmt::format("{}: expected an object with the one key \"HUD\"", where));
    GameObject& root = hud.gameObject();
    const json& node = j["HUD"];
    if (node.contains("name")) throw ContentError(fmt::format("{}: HUD: the HUD keeps its own name", where));
    buildObjects(root, node, where + ": HUD");
    RefResolver resolve = [&root](const std::string& path) -> GameObject* {
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    std::vector<Pending> pending;
    addComponents(root, node, where + ": HUD", pending);
    // Fields last: references may name any component of the finished HUD.
    for (Pending& p : pending) {
        try {
            loadFields(*p.component, p.values, resolve);
        } catch (const ContentError& e) {
            throw ContentError(fmt::format("{}: {}", p.where, e.what()));
        }
    }
    putOnLayer(root.transform(), UiCamera::kLayer);
    if (UiCamera::all().empty()) createUiCamera();
}

}  // namespace aero::content
