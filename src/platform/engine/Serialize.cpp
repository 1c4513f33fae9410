/*
 * Moves component values between their field lists and JSON. Each operation passes a visitor to a
 * component's fields(), which hands over field names with references to the values: the loader
 * writes through them, the dumper reads them and the remapper swaps reference targets. References
 * travel as object paths, made by pathOf on the way out and turned back by a resolver and
 * pickTarget on the way in. Loading is strict: after the visit, a key that no field claimed is an
 * error, and the class's field check runs last. The registry maps class names to factories and
 * kind tests.
 */
#include "platform/engine/Serialize.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace aero {

using nlohmann::json;

namespace {

// Visits values only where a subclass cares; everything else is left alone.
class IgnoringVisitor : public FieldVisitor {
protected:
    void visit(std::string_view, bool&, Use) override {}
    void visit(std::string_view, int&, Use) override {}
    void visit(std::string_view, float&, Use) override {}
    void visit(std::string_view, double&, Use) override {}
    void visit(std::string_view, std::string&, Use) override {}
    void visit(std::string_view, Vec2&, Use) override {}
    void visit(std::string_view, Vec3&, Use) override {}
    void visit(std::string_view, Vec4&, Use) override {}
    void visit(std::string_view, Quat&, Use) override {}
    void visit(std::string_view, RefBase&, RefAccepts, Use) override {}
    void visit(std::string_view, std::vector<int>&, Use) override {}
    void visit(std::string_view, std::vector<float>&, Use) override {}
    void visit(std::string_view, std::vector<std::string>&, Use) override {}
    void visit(std::string_view, std::vector<Vec3>&, Use) override {}
    void visitRefs(std::string_view, std::size_t&, const std::function<RefBase&(std::size_t)>&,
                   const std::function<void(std::size_t)>&, RefAccepts, Use) override {}
};

// Map is either a hash map or a list of pairs. It is held by reference, so it must outlive the
// visitor, which both remapReferences overloads ensure by using the visitor for a single fields()
// call.
template <class Map>
class Remapper final : public IgnoringVisitor {
public:
    explicit Remapper(const Map& m) : map_(m) {}

protected:
    using IgnoringVisitor::visit;
    void visit(std::string_view, RefBase& r, RefAccepts, Use) override { remap(r); }
    void visitRefs(std::string_view, std::size_t& n, const std::function<RefBase&(std::size_t)>& at,
                   const std::function<void(std::size_t)>&, RefAccepts, Use) override {
        // Slots are rewritten in place and the count stays as it is, so neither the size nor the
        // resize callback is touched.
        for (std::size_t i = 0; i < n; ++i) remap(at(i));
    }

private:
    // A null reference, or one whose target is not in the map, is left unchanged. References that
    // lead out of the copied objects therefore keep their old target.
    void remap(RefBase& r) {
        const Object* o = r.object();
        if (!o) return;
        // Chosen at compile time: the unordered_map has find, while a vector of pairs has none and
        // takes the linear search.
        if constexpr (requires { map_.find(o); }) {
            if (auto it = map_.find(o); it != map_.end()) r.reset(it->second);
        } else {
            // The first matching pair wins and ends the search, so a new target is not mapped a
            // second time: with A to B and B to C, a reference to A ends at B.
            for (const auto& [from, to] : map_)
                if (from == o) return r.reset(to);
        }
    }
    const Map& map_;
};

// JSON cannot express NaN or infinity, so they become null, the same as for floats.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }
json number(float v) { return floatJson(v); }

// Writes every field, or only those of one use.
class Dumper final : public FieldVisitor {
public:
    // With no use given the filter is empty and lets all fields through.
    explicit Dumper(std::optional<Use> only = {}) : only_(only) {}
    json out = json::object();

protected:
    void visit(std::string_view n, bool& v, Use u) override { put(n, u, v); }
    void visit(std::string_view n, int& v, Use u) override { put(n, u, v); }
    void visit(std::string_view n, float& v, Use u) override { put(n, u, number(v)); }
    void visit(std::string_view n, double& v, Use u) override { put(n, u, number(v)); }
    void visit(std::string_view n, std::string& v, Use u) override { put(n, u, v); }
    // The braced list becomes a JSON array, because its elements are not pairs that start with a
    // string, which the library would read as an object.
    void visit(std::string_view n, Vec2& v, Use u) override { put(n, u, {number(v.x), number(v.y)}); }
    void visit(std::string_view n, Vec3& v, Use u) override {
        put(n, u, {number(v.x), number(v.y), number(v.z)});
    }
    void visit(std::string_view n, Vec4& v, Use u) override {
        put(n, u, {number(v.x), number(v.y), number(v.z), number(v.w)});
    }
    void visit(std::string_view n, Quat& v, Use u) override {
        // As Euler angles, the way rotations are authored.
        Vec3 e = math::eulerAngles(v);
        // Three numbers, the same form the loader reads back into a quaternion.
        put(n, u, {number(e.x), number(e.y), number(e.z)});
    }
    void visit(std::string_view n, RefBase& r, RefAccepts, Use u) override { put(n, u, refJson(r)); }
    void visit(std::string_view n, std::vector<int>& v, Use u) override { put(n, u, v); }
    void visit(std::string_view n, std::vector<float>& v, Use u) override {
        json a = json::array();
        // Converted one at a time, since handing over the whole vector would widen each float to
        // double and lose the short decimals.
        for (float f : v) a.push_back(number(f));
        put(n, u, std::move(a));
    }
    void visit(std::string_view n, std::vector<std::string>& v, Use u) override { put(n, u, v); }
    void visit(std::string_view n, std::vector<Vec3>& v, Use u) override {
        json a = json::array();
        // The target is an array, so the braced list is added as one nested [x, y, z] element.
        for (auto& p : v) a.push_back({number(p.x), number(p.y), number(p.z)});
        put(n, u, std::move(a));
    }
    void visitRefs(std::string_view n, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                   const std::function<void(std::size_t)>&, RefAccepts, Use u) override {
        json a = json::array();
        for (std::size_t i = 0; i < size; ++i) a.push_back(refJson(at(i)));
        put(n, u, std::move(a));
    }

private:
    // A field of another use leaves no key at all, rather than a null. If a name comes twice, the
    // later value replaces the earlier one.
    void put(std::string_view n, Use u, json value) {
        if (!only_ || *only_ == u) out[std::string(n)] = std::move(value);
    }
    static json refJson(const RefBase& r) {
        Object* o = r.object();
        return o ? json(pathOf(o)) : json(nullptr);
    }
    std::optional<Use> only_;
};

// Each visit looks its field up with get, leaves the value alone when the key is absent, and
// otherwise checks the JSON before assigning. Fields are set as they are visited, so those before
// a faulty one already hold their new values when the error is raised. The values, the resolver
// and the type name are not copied and must outlive the loader.
class Loader final : public FieldVisitor {
public:
    Loader(const json& v, const RefResolver& r, const char* type) : values_(v), resolve_(r), type_(type) {}
    // Keys that some field has claimed; loadFields compares the input with it to find unknown
    // ones.
    std::set<std::string> seen;

protected:
    // Content may name a field of any use.

    void visit(std::string_view n, bool& v, Use) override {
        if (auto* j = get(n)) {
            // Tested before get<bool>, whose own type error would not name the field.
            if (!j->is_boolean()) fail(n, "expected true or false");
            v = j->get<bool>();
        }
    }
    void visit(std::string_view n, int& v, Use) override {
        if (auto* j = get(n)) {
            if (!isWholeNumber(*j)) fail(n, "expected a whole number");
            v = toInt(n, *j);
        }
    }
    void visit(std::string_view n, float& v, Use) override {
        if (auto* j = get(n)) v = floatNum(n, *j);
    }
    void visit(std::string_view n, double& v, Use) override {
        if (auto* j = get(n)) v = num(n, *j);
    }
    void visit(std::string_view n, std::string& v, Use) override {
        if (auto* j = get(n)) {
            if (!j->is_string()) fail(n, "expected a string");
            v = j->get<std::string>();
        }
    }
    void visit(std::string_view n, Vec2& v, Use) override {
        if (auto* j = get(n)) {
            auto a = nums(n, *j, 2);
            v = {a[0], a[1]};
        }
    }
    void visit(std::string_view n, Vec3& v, Use) override {
        if (auto* j = get(n)) {
            auto a = nums(n, *j, 3);
            v = {a[0], a[1], a[2]};
        }
    }
    void visit(std::string_view n, Vec4& v, Use) override {
        if (auto* j = get(n)) {
            // Colours are four-number fields too; the field cannot say whether it is one, so a
            // string is read as a colour and a list as four numbers.
            if (j->is_string()) {
                v = colorValue(*j, place(n));
                return;
            }
            auto a = nums(n, *j, 4);
            v = {a[0], a[1], a[2], a[3]};
        }
    }
    void visit(std::string_view n, Quat& v, Use) override {
        // Rotations are authored as Euler angles in degrees.
        if (auto* j = get(n)) {
            // A rotation takes exactly three numbers: [0, 90, 0] is accepted, while a quaternion
            // written as four is refused.
            auto a = nums(n, *j, 3);
            v = math::euler(a[0], a[1], a[2]);
        }
    }
    void visit(std::string_view n, RefBase& r, RefAccepts accepts, Use) override {
        if (auto* j = get(n)) setRef(n, *j, r, accepts);
    }
    void visit(std::string_view n, std::vector<int>& v, Use) override {
        if (auto* j = get(n)) {
            // An authored list replaces the present contents instead of adding to them: {1, 2}
            // loaded from [5] becomes {5}.
            v.clear();
            for (auto& e : array(n, *j)) {
                if (!isWholeNumber(e)) fail(n, "expected whole numbers");
                v.push_back(toInt(n, e));
            }
        }
    }
    void visit(std::string_view n, std::vector<float>& v, Use) override {
        if (auto* j = get(n)) {
            v.clear();
            for (auto& e : array(n, *j)) v.push_back(floatNum(n, e));
        }
    }
    void visit(std::string_view n, std::vector<std::string>& v, Use) override {
        if (auto* j = get(n)) {
            v.clear();
            for (auto& e : array(n, *j)) {
                if (!e.is_string()) fail(n, "expected strings");
                v.push_back(e.get<std::string>());
            }
        }
    }
    void visit(std::string_view n, std::vector<Vec3>& v, Use) override {
        if (auto* j = get(n)) {
            v.clear();
            for (auto& e : array(n, *j)) {
                auto a = nums(n, e, 3);
                v.emplace_back(a[0], a[1], a[2]);
            }
        }
    }
    void visitRefs(std::string_view n, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                   const std::function<void(std::size_t)>& resize, RefAccepts accepts, Use) override {
        if (auto* j = get(n)) {
            auto& a = array(n, *j);
            // The storage must have its new length before at(i) can hand out slots, and the
            // separate count is then brought into step.
            resize(a.size());
            size = a.size();
            // Elements get their own name for messages, so a bad third entry of "targets" is
            // reported as "targets[2]".
            for (std::size_t i = 0; i < a.size(); ++i) setRef(fmt::format("{}[{}]", n, i), a[i], at(i), accepts);
        }
    }

private:
    // Returns a pointer into the input, or null when the key is absent. An explicit JSON null
    // counts as present: it clears a reference, but a bool or string field refuses it.
    const json* get(std::string_view n) {
        std::string key(n);
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        seen.insert(key);
        return &*it;
    }
    // How messages name the field: "Class.field".
    std::string place(std::string_view n) const { return fmt::format("{}.{}", type_, n); }
    // Being noreturn, it lets callers use the value right after a failed check would have left.
    [[noreturn]] void fail(std::string_view n, std::string_view what) const { contentFault(place(n), what); }
    // A whole number that fits an int.
    int toInt(std::string_view n, const json& j) const {
        // The bounds are those of int, so the cast cannot wrap: 3000000000 is above 2147483647 and
        // is reported with the message below.
        return static_cast<int>(wholeValue(j, place(n), std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max(),
                                           fmt::format("{} is out of range for a whole number", j.dump())));
    }
    double num(std::string_view n, const json& j) const { return numberValue(j, place(n)); }
    float floatNum(std::string_view n, const json& j) const { return floatValue(j, place(n)); }
    const json& array(std::string_view n, const json& j) const {
        if (!j.is_array()) fail(n, "expected a list");
        return j;
    }
    std::vector<float> nums(std::string_view n, const json& j, std::size_t count) const {
        // The length must match exactly, which is what lets callers index the result from 0 to
        // count - 1 without checks.
        if (!j.is_array() || j.size() != count) fail(n, fmt::format("expected a list of {} numbers", count));
        std::vector<float> out;
        for (auto& e : j) out.push_back(floatNum(n, e));
        return out;
    }
    // Null clears the reference and a string is resolved to a game object, from which the part of
    // the accepted kind is taken. The reference changes only once a target has been found.
    void setRef(std::string_view n, const json& j, RefBase& r, RefAccepts accepts) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        if (!j.is_string()) fail(n, "expected the path of an object, or null");
        std::string path = j.get<std::string>();
        // An empty resolver is treated as finding nothing, since calling an empty std::function
        // would throw an exception that says nothing about the field.
        GameObject* g = resolve_ ? resolve_(path) : nullptr;
        if (!g) fail(n, fmt::format("no object at {}", quote(path)));
        // A path names a game object, never one of its components, so the reference's own kind
        // decides which part is meant.
        Object* target = pickTarget(*g, accepts);
        if (!target) fail(n, fmt::format("{} has nothing of the referenced kind", quote(path)));
        r.reset(target);
    }

    const json& values_;
    const RefResolver& resolve_;
    const char* type_;
};

}  // namespace

// The text is parsed as a double so that JSON stores the value nearest to the short decimal.
// Widening 0.1f directly would dump as 0.10000000149011612.
json floatJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    // The shortest decimal that reads back as the same float: 0.1f dumps as 0.1.
    return std::strtod(fmt::format("{}", v).c_str(), nullptr);
}

// Tries the object, then its transform, then its components in list order. When several parts
// qualify the earliest wins, so of two matching components the second cannot be reached by path.
Object* pickTarget(GameObject& obj, RefAccepts accepts) {
    if (accepts(&obj)) return &obj;
    if (accepts(&obj.transform())) return &obj.transform();
    for (auto& c : obj.components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

void loadFields(Component& c, const json& values, const RefResolver& resolve, const std::vector<std::string>& ignore) {
    // Checked first, because find on a JSON value that is not an object matches nothing and the
    // keys below could not be read.
    if (!values.is_object()) throw ContentError(fmt::format("{}: expected an object of fields", c.typeName()));
    Loader l(values, resolve, c.typeName());
    c.fields(l);
    // Given "type", "speed" and a misspelt "sped" for a class with a field "speed", the visit
    // claims "speed", the ignore list covers "type", and "sped" throws. A real field listed in
    // ignore is still loaded.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (l.seen.count(it.key())) continue;
        if (std::find(ignore.begin(), ignore.end(), it.key()) != ignore.end()) continue;
        throw ContentError(fmt::format("{}.{}: unknown field", c.typeName(), clipped(it.key())));
    }
    // Runs last, so that it sees loaded values together with those that kept their defaults.
    FieldChecks::run(c);
}

void remapReferences(Component& c, const std::unordered_map<const Object*, Object*>& map) {
    Remapper r(map);
    c.fields(r);
}

void remapReferences(Component& c, const std::vector<std::pair<const Object*, Object*>>& map) {
    Remapper r(map);
    c.fields(r);
}

// The component is not const because fields() also serves loading; the dumper itself changes
// nothing.
json dumpFields(Component& c) {
    Dumper d;
    c.fields(d);
    return d.out;
}

json dumpFields(Component& c, Use only) {
    Dumper d(only);
    c.fields(d);
    return d.out;
}

// Transforms and components have no path of their own and give that of their object. Transform
// derives from Object, not Component, hence its separate test. A component without an object gives
// an empty string.
std::string pathOf(const Object* o) {
    if (!o) return {};
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g->path();
    if (auto* t = dynamic_cast<const Transform*>(o)) return t->gameObject().path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->hasObject() ? c->gameObject().path() : std::string{};
    return {};
}

// The component must already be on an object, since gameObject() is used without asking hasObject
// first. Position and angles are world values; "active" covers the hierarchy, while "enabled" is
// the component's own flag.
json dumpItem(Component& c) {
    json item;
    GameObject& g = c.gameObject();
    Vec3 p = g.transform().position();
    Vec3 e = g.transform().eulerAngles();
    item["path"] = g.path();
    item["class"] = c.typeName();
    item["active"] = g.activeInHierarchy();
    item["enabled"] = c.enabled();
    item["position"] = {number(p.x), number(p.y), number(p.z)};
    item["euler"] = {number(e.x), number(e.y), number(e.z)};
    item["fields"] = dumpFields(c);
    return item;
}

// Built on first use, so the static initialisers made by AERO_REGISTER_COMPONENT can run in any
// order across source files.
ComponentRegistry& ComponentRegistry::get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add(std::string name, Factory f, KindTest isKind) {
    // Must come before the next statement, which moves the name away.
    if (isKind) kinds_[name] = isKind;
    factories_[std::move(name)] = std::move(f);
}

// A class registered without a kind test falls back to a lookup by name. Otherwise all live
// components are tested one by one, and the result keeps the engine's order.
std::vector<Component*> ComponentRegistry::liveOfKind(const std::string& name) const {
    auto it = kinds_.find(name);
    if (it == kinds_.end()) return Engine::get().componentsNamed(name);
    std::vector<Component*> out;
    for (Component* c : Engine::get().liveComponents())
        if (it->second(*c)) out.push_back(c);
    return out;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_) out.push_back(name);
    // The hash map's order is unspecified, so sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// An unregistered name gives null, not an error; the caller owns what is returned.
std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace aero
