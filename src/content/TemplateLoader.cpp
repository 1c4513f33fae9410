#include "content/TemplateLoader.h"

#include <fmt/format.h>

#include "platform/math/Math.h"

namespace aero::content {

using nlohmann::json;

namespace {

const std::vector<std::string> kNodeKeys = {"name",  "tag",   "layer",      "active",  "position",
                                            "euler", "scale", "components", "children"};

// A key that is absent leaves the object's present value alone, which lets the same code serve new
// objects and ones built earlier. "name" is an allowed key but is not applied here.
void applyObjectValues(GameObject& obj, const json& node, const std::string& where) {
    const ContentReader r(node, where);
    r.onlyKeys(kNodeKeys);
    if (r.has("tag")) obj.tag = r.text("tag");
    if (r.has("layer")) obj.layer = r.whole("layer", 0, 31, "expected a layer number 0 to 31");
    if (r.has("active")) obj.SetActive(r.flag("active"));
    // Within the world's reach of the parent, turned by up to ten turns, scaled up to 10000 times
    // (negative mirrors).
    if (r.has("position")) obj.transform().localPosition = r.vec3("position", -1e6f, 1e6f);
    if (r.has("euler")) obj.transform().localRotation = math::euler(r.vec3("euler", -3600.0f, 3600.0f));
    if (r.has("scale")) obj.transform().localScale = r.vec3("scale", -1e4f, 1e4f);
}

// A component waiting for its fields. `values` points into the caller's JSON, so that document
// must stay alive and unchanged until the queue is worked off.
struct Pending {
    Component* component;
    const json* values;
    std::string where;
};

// `where` names the node's parent (the file's entry for a root), `here` the node; `depth` counts the
// node and those above it. Each place is cut short (childPlace), so that building a node costs the
// same at any depth.
GameObject* build(const json& node, const std::string& where, Transform* parent, bool asTemplate,
                  std::vector<Pending>& pending, std::size_t depth) {
    if (!node.is_object()) ContentReader(node, where).fail("expected an object");
    const std::string name = node.contains("name") ? nodeName(node, where) : "object";
    const std::string here = childPlace(where, name);
    if (depth > kMostNodeDepth)
        throw ContentError(
            fmt::format("{}: a node tree nests at most {} objects deep", here, kMostNodeDepth));
    const ContentReader r(node, here);
    Engine& e = Engine::get();
    GameObject* obj = asTemplate ? e.createTemplate(name, parent) : e.createObject(name, parent);
    applyObjectValues(*obj, node, here);
    if (const json* list = r.find("components")) {
        if (!list->is_array()) r.fail("components", "expected a list");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& c = (*list)[i];
            std::string cwhere = fmt::format("{}: component {}", here, i + 1);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw ContentError(fmt::format("{}: expected an object with a \"type\"", cwhere));
            std::string type = c["type"].get<std::string>();
            auto comp = ComponentRegistry::get().create(type);
            if (!comp)
                throw ContentError(fmt::format("{}: no component class named {}", cwhere, quote(type)));
            Component* raw = obj->addComponent(std::move(comp));
            pending.push_back({raw, &c, cwhere});
        }
    }
    if (const json* children = r.find("children")) {
        if (!children->is_array()) r.fail("children", "expected a list");
        for (const json& child : *children)
            build(child, here, &obj->transform(), asTemplate, pending, depth + 1);
    }
    return obj;
}

// The resolver holds a reference to `root`, so it must not outlive that object. A path that leads
// nowhere gives null, and `loadFields` decides what that means.
RefResolver resolverFor(GameObject& root) {
    return [&root](const std::string& path) -> GameObject* {
        if (path == "." || path.empty()) return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
}

}  // namespace

GameObject* buildNode(const json& node, const std::string& where, Transform* parent, bool asTemplate) {
    std::vector<Pending> pending;
    GameObject* root = build(node, where, parent, asTemplate, pending, 1);
    // Fields last: references may name any object of the finished hierarchy.
    auto resolve = resolverFor(*root);
    for (auto& p : pending) {
        try {
            loadFields(*p.component, *p.values, resolve);
        } catch (const ContentError& e) {
            Engine::get().destroyImmediate(root);
            // Named by the component's own place: "file: map/Map/Tower: component 1: BoxCollider.size: ..."
            throw ContentError(fmt::format("{}: {}", p.where, e.what()));
        }
    }
    return root;
}

// With one BoxCollider on the object and two BoxCollider entries, the first entry fills the
// existing one and the second adds another.
Component& componentFor(GameObject& obj, const json& c, const std::string& where,
                        std::vector<const Component*>& used) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw ContentError(fmt::format("{}: expected an object with a \"type\"", where));
    const std::string type = c["type"].get<std::string>();
    Component* target = nullptr;
    for (auto& existing : obj.components())
        if (type == existing->typeName() &&
            std::find(used.begin(), used.end(), existing.get()) == used.end()) {
            target = existing.get();
            break;
        }
    if (!target) {
        auto made = ComponentRegistry::get().create(type);
        if (!made) throw ContentError(fmt::format("{}: no component class named {}", where, quote(type)));
        target = obj.addComponent(std::move(made));
    }
    // New components are recorded too, or the next entry of the same type would match this one and
    // overwrite it.
    used.push_back(target);
    return *target;
}

// The slash is refused because it separates the names in a reference path.
std::string nodeName(const json& node, const std::string& where) {
    const ContentReader r(node, where);
    const json* name = r.find("name");
    if (!name || !name->is_string() || name->get<std::string>().empty() ||
        name->get<std::string>().find('/') != std::string::npos)
        r.fail("name", "expected a name without '/'");
    return name->get<std::string>();
}

void applyNode(GameObject& obj, const json& node, const std::string& where) {
    applyObjectValues(obj, node, where);
    const ContentReader r(node, where);
    auto resolve = resolverFor(obj);
    if (const json* list = r.find("components")) {
        if (!list->is_array()) r.fail("components", "expected a list");
        std::vector<const Component*> used;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& c = (*list)[i];
            std::string cwhere = fmt::format("{}: component {}", where, i + 1);
            Component* target = &componentFor(obj, c, cwhere, used);
            try {
                loadFields(*target, c, resolve);
            } catch (const ContentError& e) {
                throw ContentError(fmt::format("{}: {}", cwhere, e.what()));
            }
        }
    }
    if (const json* children = r.find("children")) {
        if (!children->is_array()) r.fail("children", "expected a list");
        for (const json& child : *children) {
            std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                        ? child["name"].get<std::string>()
                                        : "";
            Transform* existing = childName.empty() ? nullptr : obj.transform().Find(childName);
            if (existing)
                applyNode(existing->gameObject(), child, childPlace(where, childName));
            else
                buildNode(child, where, &obj.transform(), obj.isTemplate());
        }
    }
}

}  // namespace aero::content
