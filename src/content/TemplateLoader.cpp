#include "content/TemplateLoader.h"

#include <fmt/format.h>

#include "platform/math/Math.h"

namespace aero::content {

using nlohmann::json;

namespace {

const std::vector<std::string> kNodeKeys = {"name",  "tag",   "layer",      "active",  "position",
                                            "euler", "scale", "components", "children"};

Vec3 vec3(const json& j, const std::string& where, const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw ContentError(fmt::format("{}: \"{}\": expected a list of 3 numbers", where, key));
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

void applyObjectValues(GameObject& obj, const json& node, const std::string& where) {
    if (!node.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end())
            throw ContentError(fmt::format("{}: unknown key \"{}\"", where, it.key()));
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string()) throw ContentError(fmt::format("{}: \"tag\": expected a string", where));
        obj.tag = it->get<std::string>();
    }
    if (auto it = node.find("layer"); it != node.end()) {
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31)
            throw ContentError(fmt::format("{}: \"layer\": expected a layer number 0 to 31", where));
        obj.layer = it->get<int>();
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) throw ContentError(fmt::format("{}: \"active\": expected true or false", where));
        obj.SetActive(it->get<bool>());
    }
    if (auto it = node.find("position"); it != node.end()) obj.transform().localPosition = vec3(*it, where, "position");
    if (auto it = node.find("euler"); it != node.end())
        obj.transform().localRotation = math::euler(vec3(*it, where, "euler"));
    if (auto it = node.find("scale"); it != node.end()) obj.transform().localScale = vec3(*it, where, "scale");
}

struct Pending {
    Component* component;
    const json* values;
    std::string where;
};

GameObject* build(const json& node, const std::string& where, Transform* parent, bool asTemplate,
                  std::vector<Pending>& pending) {
    if (!node.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    std::string name = "object";
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string() || it->get<std::string>().empty() ||
            it->get<std::string>().find('/') != std::string::npos)
            throw ContentError(fmt::format("{}: \"name\": expected a name without '/'", where));
        name = it->get<std::string>();
    }
    Engine& e = Engine::get();
    GameObject* obj = asTemplate ? e.createTemplate(name, parent) : e.createObject(name, parent);
    applyObjectValues(*obj, node, where);
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"components\": expected a list", where));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            std::string cwhere = fmt::format("{}/{}: component {}", where, name, i + 1);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw ContentError(fmt::format("{}: expected an object with a \"type\"", cwhere));
            std::string type = c["type"].get<std::string>();
            auto comp = ComponentRegistry::get().create(type);
            if (!comp) throw ContentError(fmt::format("{}: no component class named \"{}\"", cwhere, type));
            Component* raw = obj->addComponent(std::move(comp));
            pending.push_back({raw, &c, cwhere});
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"children\": expected a list", where));
        for (std::size_t i = 0; i < it->size(); ++i)
            build((*it)[i], fmt::format("{}/{}", where, name), &obj->transform(), asTemplate, pending);
    }
    return obj;
}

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
    GameObject* root = build(node, where, parent, asTemplate, pending);
    // Fields last: references may name any object of the finished hierarchy.
    auto resolve = resolverFor(*root);
    try {
        for (auto& p : pending) loadFields(*p.component, *p.values, resolve);
    } catch (const ContentError& e) {
        Engine::get().destroyImmediate(root);
        throw ContentError(fmt::format("{}: {}", where, e.what()));
    }
    return root;
}

Component& componentFor(GameObject& obj, const json& c, const std::string& where,
                        std::vector<const Component*>& used) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw ContentError(fmt::format("{}: expected an object with a \"type\"", where));
    const std::string type = c["type"].get<std::string>();
    Component* target = nullptr;
    for (auto& existing : obj.components())
        if (type == existing->typeName() && std::find(used.begin(), used.end(), existing.get()) == used.end()) {
            target = existing.get();
            break;
        }
    if (!target) {
        auto made = ComponentRegistry::get().create(type);
        if (!made) throw ContentError(fmt::format("{}: no component class named \"{}\"", where, type));
        target = obj.addComponent(std::move(made));
    }
    used.push_back(target);
    return *target;
}

void applyNode(GameObject& obj, const json& node, const std::string& where) {
    applyObjectValues(obj, node, where);
    auto resolve = resolverFor(obj);
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"components\": expected a list", where));
        std::vector<const Component*> used;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            std::string cwhere = fmt::format("{}: component {}", where, i + 1);
            Component* target = &componentFor(obj, c, cwhere, used);
            try {
                loadFields(*target, c, resolve);
            } catch (const ContentError& e) {
                throw ContentError(fmt::format("{}: {}", cwhere, e.what()));
            }
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) throw ContentError(fmt::format("{}: \"children\": expected a list", where));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& child = (*it)[i];
            std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                        ? child["name"].get<std::string>()
                                        : "";
            Transform* existing = childName.empty() ? nullptr : obj.transform().Find(childName);
            if (existing) applyNode(existing->gameObject(), child, fmt::format("{}/{}", where, childName));
            else buildNode(child, where, &obj.transform(), obj.isTemplate());
        }
    }
}

}  // namespace aero::content
