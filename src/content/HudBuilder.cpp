/*
 * Lays out the HUD from a JSON file in three passes over the same tree: objects first, then
 * components, then field values. The order lets a field refer to an object or component that
 * stands later in the file. The second pass gathers a list of components with their values, and
 * the third loads them from it. Radar and lock templates go through the same passes, each on a
 * root of its own. A fault at any stage ends the build with a ContentError that says where it is.
 */
#include "content/HudBuilder.h"

#include <fmt/format.h>

#include "content/TemplateLoader.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/UiCamera.h"
#include "ui/ButtonSignal.h"

namespace aero::content {

using nlohmann::json;

namespace {

// First pass: every object of the layout exists and has its transform values.
void buildObjects(GameObject& obj, const json& node, const std::string& where) {
    const ContentReader r(node, where);
    r.onlyKeys({"name", "tag", "layer", "active", "position", "euler", "scale", "components", "children"});
    // The name, components and children are handled by the passes here, so they are taken out of a
    // copy and applyNode sees only what is left, such as the position and tag.
    json values = node;
    for (const char* k : {"name", "components", "children"}) values.erase(k);
    applyNode(obj, values, where);
    if (const json* children = r.find("children")) {
        if (!children->is_array()) r.fail("children", "expected a list");
        for (const json& child : *children) {
            const std::string name = nodeName(child, where + "/?");
            GameObject* c = nullptr;
            // Only direct children are compared, and the first match wins. Two siblings with the
            // same name in the layout therefore describe one object.
            for (std::size_t i = 0; i < obj.transform().childCount() && !c; ++i)
                if (obj.transform().child(i)->gameObject().name == name)
                    c = &obj.transform().child(i)->gameObject();
            if (!c) c = Engine::get().createObject(name, &obj.transform());
            buildObjects(*c, child, where + "/" + clipped(name));
        }
    }
}

// A component waiting for its field values, with the place in the file that an error message
// should name.
struct Pending {
    Component* component;
    json values;
    std::string where;
};

// Second pass: every component exists (found by type, or added); its values wait for the third.
void addComponents(GameObject& obj, const json& node, const std::string& where,
                   std::vector<Pending>& pending) {
    const ContentReader r(node, where);
    if (const json* list = r.find("components")) {
        if (!list->is_array()) r.fail("components", "expected a list");
        std::vector<const Component*> used;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& c = (*list)[i];
            const std::string cwhere = fmt::format("{}: component {}", where, i + 1);
            Component* target = &componentFor(obj, c, cwhere, used);
            const std::string type = target->typeName();
            // A sprite's own field "type" (simple or sliced) shares its key with the class name:
            // the layout says "sliced", and the field gets its number here.
            json values = c;
            if (auto* sprite = dynamic_cast<Sprite*>(target)) {
                const ContentReader sr(c, cwhere + " (Sprite)");
                if (sr.has("sliced")) {
                    sprite->type = sr.flag("sliced") ? Sprite::Type::Sliced : Sprite::Type::Simple;
                    values.erase("sliced");
                }
                // This is written even when "sliced" is absent: the key still holds the class name
                // as text, while the field takes a number. The sprite's present type is then kept.
                values["type"] = static_cast<int>(sprite->type);
            }
            pending.push_back({target, std::move(values), fmt::format("{} ({})", cwhere, type)});
        }
    }
    // The first pass has already checked that this is a list and that each child has a name, and
    // has made the missing objects. That is why the lookup below needs no null check; this pass
    // must not run without the first.
    if (auto it = node.find("children"); it != node.end())
        for (const json& child : *it) {
            const std::string name = child["name"].get<std::string>();
            Transform* t = nullptr;
            for (std::size_t i = 0; i < obj.transform().childCount() && !t; ++i)
                if (obj.transform().child(i)->gameObject().name == name) t = obj.transform().child(i);
            addComponents(t->gameObject(), child, where + "/" + clipped(name), pending);
        }
}

void putOnLayer(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (std::size_t i = 0; i < t.childCount(); ++i) putOnLayer(*t.child(i), layer);
}

}  // namespace

namespace {

// Turns a path in the layout into an object below `root`. An empty path or "." means the root
// itself, and an unknown path gives null. The returned function holds a reference, so the root
// must outlive it.
RefResolver below(GameObject& root) {
    return [&root](const std::string& path) -> GameObject* {
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
}

// Builds `node` onto `root` (the passes above), then puts it on the interface layer.
void buildLayout(GameObject& root, const json& node, const std::string& where) {
    buildObjects(root, node, where);
    RefResolver resolve = below(root);
    std::vector<Pending> pending;
    addComponents(root, node, where, pending);
    // Fields last: references may name any component of the finished tree.
    for (Pending& p : pending) {
        // The loader does not know where in the layout the component stands, so its message is
        // passed on with that place in front.
        try {
            loadFields(*p.component, p.values, resolve);
        } catch (const ContentError& e) {
            throw ContentError(fmt::format("{}: {}", p.where, e.what()));
        }
    }
    // A HUD button is heard through its ButtonSignal: the command id is written there, once.
    for (Pending& p : pending)
        if (auto* button = dynamic_cast<Button*>(p.component);
            button && !button->commandId.empty() && button->GetComponent<ButtonSignal>())
            throw ContentError(
                fmt::format("{}: \"commandId\": a button with a ButtonSignal takes its command id "
                            "from the ButtonSignal's \"ID\"",
                            p.where));
    // This covers the whole tree, including objects that existed before and are not in the layout.
    // It comes last and so overrides any "layer" the layout gives.
    putOnLayer(root.transform(), UiCamera::kLayer);
}

// A template of the "templates" block: a node with a component of class T on its root.
template <class T>
T* buildTemplate(const json& templates, const char* key, const std::string& where) {
    const ContentReader r(templates, where);
    const json& node = r.member(key);
    const std::string at = fmt::format("{}: {}", where, key);
    // References inside a template are resolved from the template's own root, so they cannot name
    // objects of the HUD.
    GameObject* root = Engine::get().createTemplate(nodeName(node, at));
    buildLayout(*root, node, at);
    T* c = root->GetComponent<T>();
    if (!c) throw ContentError(fmt::format("{}: expected a {} component on the template's root", at, T::kTypeName));
    return c;
}

}  // namespace

HudTemplates HudBuilder::build(GameControl& hud, const std::filesystem::path& file) {
    const std::string where = file.string();
    json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("HUD"))
        throw ContentError(fmt::format("{}: expected an object with the key \"HUD\"", where));
    const ContentReader r(j, where);
    r.onlyKeys({"HUD", "templates"});
    GameObject& root = hud.gameObject();
    const json& node = j["HUD"];
    // The root is the object the caller passed in, not one made from the file, so a name is
    // refused here while every child needs one.
    if (node.contains("name")) throw ContentError(fmt::format("{}: HUD: the HUD keeps its own name", where));
    buildLayout(root, node, where + ": HUD");
    // A camera that already exists is kept, so building a HUD again does not add a second one.
    if (UiCamera::all().empty()) createUiCamera();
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
