#pragma once
// Field lists put to work: loading authored values from JSON, remapping
// references in a copy, and writing the JSON state dump.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ContentReader.h"

namespace aero {

class GameObject;

// Finds the object a reference path names; null when there is none.
using RefResolver = std::function<GameObject*(const std::string& path)>;

// Sets every field named in `values`; a missing field keeps its value. A value
// of the wrong kind, an unknown field or a reference that resolves to nothing
// throws ContentError naming the field. Keys in `ignore` are skipped. A
// four-number field also takes a colour written "#rrggbb" or "#rrggbbaa".
// Then the class's field check (FieldCheck.h) sees that every value is in its range.
void loadFields(Component& c, const nlohmann::json& values, const RefResolver& resolve,
                const std::vector<std::string>& ignore = {"type"});

// Every reference whose target is a key of `map` now points at the mapped object.
void remapReferences(Component& c, const std::unordered_map<const Object*, Object*>& map);
// The same from a short list of pairs (a small subtree), searched in order.
void remapReferences(Component& c, const std::vector<std::pair<const Object*, Object*>>& map);

// The fields as JSON; references as their target's path, or null.
nlohmann::json dumpFields(Component& c);
// Only the fields of one use (a catalogue's settings table: Use::Setting).
nlohmann::json dumpFields(Component& c, Use only);
// One dump item: path, active, enabled, position, euler, fields.
nlohmann::json dumpItem(Component& c);
// A float as JSON in its shortest exact decimal; null when not finite.
nlohmann::json floatJson(float v);
// Path of the object a reference points at ("Root/Child"), empty for null.
std::string pathOf(const Object* o);

// Picks the part of `obj` (itself, its transform or a component) that the
// reference accepts; null if none.
Object* pickTarget(GameObject& obj, RefAccepts accepts);

// Creates components by class name, for content files.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // Whether a component is of the class or one of its subclasses.
    using KindTest = bool (*)(const Component&);
    static ComponentRegistry& get();
    void add(std::string name, Factory f, KindTest isKind = nullptr);
    std::unique_ptr<Component> create(const std::string& name) const;
    bool has(const std::string& name) const { return factories_.count(name) != 0; }
    // Every registered class name, sorted.
    std::vector<std::string> names() const;

    // Every live component of the registered class `name` and of its subclasses, in creation order.
    std::vector<Component*> liveOfKind(const std::string& name) const;

private:
    std::unordered_map<std::string, Factory> factories_;
    std::unordered_map<std::string, KindTest> kinds_;
};

// Put once in a component's .cpp so that content files can name the class.
#define AERO_REGISTER_COMPONENT(Type)                                                              \
    namespace {                                                                                    \
    const bool registered_##Type = [] {                                                            \
        ::aero::ComponentRegistry::get().add(                                                      \
            #Type, [] { return std::make_unique<Type>(); },                                        \
            [](const ::aero::Component& c) { return dynamic_cast<const Type*>(&c) != nullptr; });  \
        return true;                                                                               \
    }();                                                                                           \
    }

}  // namespace aero
