// The screen layout reader: see ScreenBuilder.h.

#include "content/ScreenBuilder.h"

#include <fmt/format.h>

#include "content/TemplateLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/ScreenAnchor.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/Main.h"
#include "ui/ButtonSignal.h"

namespace aero::content {

using nlohmann::json;

namespace {

// Looks at direct children only and returns the first with that name, or null.
GameObject* childNamed(Transform& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        if (parent.child(i)->gameObject().name == name) return &parent.child(i)->gameObject();
    return nullptr;
}

// "anchor" and "fill": the object keeps its place on the visible screen.
void anchorObject(GameObject& obj, const ContentReader& r) {
    // With neither key present, an anchor the object already has stays as it is.
    if (!r.has("anchor") && !r.has("fill")) return;
    // An existing anchor is reused, so building a layout over the same object again does not stack
    // a second one.
    auto* a = obj.GetComponent<ScreenAnchor>();
    if (!a) a = obj.AddComponent<ScreenAnchor>();
    if (r.has("anchor")) {
        std::string expected = "expected one of";
        for (std::string_view n : ScreenBuilder::anchorNames()) expected += fmt::format(" \"{}\"", n);
        a->edge = static_cast<ScreenAnchor::Edge>(r.choice("anchor", ScreenBuilder::anchorNames(), expected));
    }
    // The offset is the position just read from the layout, which is why applyNode must run before
    // this function. With "fill" alone the edge keeps its earlier value.
    a->offset = obj.transform().localPosition;
    a->fill = r.flag("fill", false);
}

// First pass: every object of the layout exists and has its transform values. `depth` counts the
// object and those above it in the layout.
void buildObjects(GameObject& obj, const json& node, const std::string& where, std::size_t depth) {
    const ContentReader r(node, where);
    r.onlyKeys({"name", "tag", "layer", "active", "position", "euler", "scale", "anchor", "fill",
                "components", "children"});
    if (depth > kMostNodeDepth)
        throw ContentError(
            fmt::format("{}: a node tree nests at most {} objects deep", where, kMostNodeDepth));
    // The object's own values only: a copy of the whole node would copy the tree below it too.
    json values = json::object();
    for (const char* k : {"tag", "layer", "active", "position", "euler", "scale"})
        if (const json* v = r.find(k)) values[k] = *v;
    applyNode(obj, values, where);
    anchorObject(obj, r);
    if (const json* children = r.find("children")) {
        if (!children->is_array()) r.fail("children", "expected a list");
        for (const json& child : *children) {
            const std::string name = nodeName(child, childPlace(where, "?"));
            GameObject* c = childNamed(obj.transform(), name);
            if (!c) c = Engine::get().createObject(name, &obj.transform());
            buildObjects(*c, child, childPlace(where, name), depth + 1);
        }
    }
}

// A component whose fields are still to be loaded. The values are a copy because a sprite's are
// altered first, and `where` keeps the place for a later error text.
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
                values["type"] = static_cast<int>(sprite->type);
            }
            pending.push_back({target, std::move(values), fmt::format("{} ({})", cwhere, type)});
        }
    }
    if (auto it = node.find("children"); it != node.end())
        for (const json& child : *it) {
            const std::string name = child["name"].get<std::string>();
            addComponents(*childNamed(obj.transform(), name), child, childPlace(where, name), pending);
        }
}

// The command ids, quoted, for the message of a button with an unknown one.
std::string commandList() {
    std::string list;
    for (const Main::Command& c : Main::commands()) list += (list.empty() ? "" : ", ") + quote(c.id);
    return list;
}

void putOnLayer(Transform& t, int layer) {
    // Covers the whole tree, so a "layer" given in a layout node is overwritten.
    t.gameObject().layer = layer;
    for (std::size_t i = 0; i < t.childCount(); ++i) putOnLayer(*t.child(i), layer);
}

}  // namespace

const std::vector<std::string_view>& ScreenBuilder::anchorNames() {
    // The order matters: a name's index is cast straight to ScreenAnchor::Edge, so "topLeft"
    // stands for value 5. A new name has to go where the enum has its value.
    static const std::vector<std::string_view> names = {
        "centre", "top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft", "bottomRight"};
    return names;
}

void ScreenBuilder::build(GameObject& root, const json& node, const std::string& where) {
    if (!node.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    if (node.contains("name")) throw ContentError(fmt::format("{}: a screen keeps its own name", where));
    buildObjects(root, node, where, 1);
    RefResolver resolve = [&root](const std::string& path) -> GameObject* {
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    std::vector<Pending> pending;
    addComponents(root, node, where, pending);
    // Fields last: references may name any component of the finished screen.
    for (Pending& p : pending) {
        try {
            loadFields(*p.component, p.values, resolve);
        } catch (const ContentError& e) {
            throw ContentError(fmt::format("{}: {}", p.where, e.what()));
        }
    }
    // A button is heard through its ButtonSignal, whose id goes to the main controller: an id
    // that is none of its commands would make a button that does nothing.
    for (Pending& p : pending)
        if (auto* signal = dynamic_cast<ButtonSignal*>(p.component); signal && !Main::command(signal->ID))
            throw ContentError(fmt::format("{}: \"ID\": {} is no command of the game; expected one of {}",
                                           p.where, quote(signal->ID), commandList()));
    putOnLayer(root.transform(), UiCamera::kLayer);
    if (UiCamera::all().empty()) createUiCamera();
    // Placed now, so that a tap before the first frame finds every anchored object in its place.
    for (ScreenAnchor* a : root.GetComponentsInChildren<ScreenAnchor>(true)) a->apply();
}

std::vector<GameObject*> ScreenBuilder::buildFile(const std::filesystem::path& file, Transform* parent) {
    const std::string where = file.string();
    const json j = readJsonFile(file);
    if (!j.is_object() || j.empty())
        throw ContentError(fmt::format("{}: expected an object with one key per screen", where));
    std::vector<GameObject*> screens;
    // The JSON library keeps object keys sorted, so screens are built and returned in order of
    // name, not in the order of the file.
    for (const auto& [name, node] : j.items()) {
        const std::string swhere = fmt::format("{}: {}", where, clipped(name));
        // A slash separates the steps of a path, so a name containing one could not be told from a
        // path.
        if (name.empty() || name.find('/') != std::string::npos)
            throw ContentError(fmt::format("{}: a screen's name is not empty and has no '/'", swhere));
        GameObject* root = nullptr;
        if (parent) {
            // Below a parent the first child of that name is taken; among the root objects the
            // loop runs on, so the last match counts. Without a match a new object is created.
            root = childNamed(*parent, name);
        } else {
            for (GameObject* g : Engine::get().roots())
                if (g->name == name) root = g;
        }
        if (!root) root = Engine::get().createObject(name, parent);
        build(*root, node, swhere);
        screens.push_back(root);
    }
    return screens;
}

}  // namespace aero::content
