#pragma once
// One list of a component's fields serves loading authored values, copying on
// instantiate, remapping references and writing the state dump. Each field is
// marked with its use, which says which of these take it.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace aero {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;

// What a field is. Content files may name a field of any use.
enum class Use {
    Authored,  // set by content or the code that builds a template; copied; dumped
    Setting,   // authored, and one of the settings a catalogue's settings table lists
    State,     // run-time state: dumped; a copy starts with the value a new component has
    Derived,   // computed when read: dumped only
};
// Authored values (settings included) travel with a copy.
constexpr bool copied(Use u) {
    return u == Use::Authored || u == Use::Setting;
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    void field(std::string_view name, bool& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, int& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, float& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, double& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, std::string& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, Vec2& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, Vec3& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, Vec4& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, Quat& v, Use use = Use::Authored) { visit(name, v, use); }
    // A reference, with the test of what it may point at.
    void field(std::string_view name, RefBase& v, RefAccepts accepts, Use use = Use::Authored) {
        visit(name, v, accepts, use);
    }
    template <class T>
    void field(std::string_view name, Ref<T>& r, Use use = Use::Authored) {
        visit(name, static_cast<RefBase&>(r), &refAccepts<T>, use);
    }

    // Lists: the visitor sees the size, then each element as "name[i]".
    void field(std::string_view name, std::vector<int>& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, std::vector<float>& v, Use use = Use::Authored) { visit(name, v, use); }
    void field(std::string_view name, std::vector<std::string>& v, Use use = Use::Authored) {
        visit(name, v, use);
    }
    void field(std::string_view name, std::vector<Vec3>& v, Use use = Use::Authored) { visit(name, v, use); }
    void refList(std::string_view name, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                 const std::function<void(std::size_t)>& resize, RefAccepts accepts,
                 Use use = Use::Authored) {
        visitRefs(name, size, at, resize, accepts, use);
    }
    template <class T>
    void field(std::string_view name, std::vector<Ref<T>>& v, Use use = Use::Authored) {
        std::size_t n = v.size();
        refList(
            name, n, [&](std::size_t i) -> RefBase& { return v[i]; }, [&](std::size_t s) { v.resize(s); },
            &refAccepts<T>, use);
    }

    // Enumerations travel as their integer value.
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void field(std::string_view name, E& e, Use use = Use::Authored) {
        int i = static_cast<int>(e);
        visit(name, i, use);
        e = static_cast<E>(i);
    }

protected:
    virtual void visit(std::string_view name, bool& v, Use use) = 0;
    virtual void visit(std::string_view name, int& v, Use use) = 0;
    virtual void visit(std::string_view name, float& v, Use use) = 0;
    virtual void visit(std::string_view name, double& v, Use use) = 0;
    virtual void visit(std::string_view name, std::string& v, Use use) = 0;
    virtual void visit(std::string_view name, Vec2& v, Use use) = 0;
    virtual void visit(std::string_view name, Vec3& v, Use use) = 0;
    virtual void visit(std::string_view name, Vec4& v, Use use) = 0;
    virtual void visit(std::string_view name, Quat& v, Use use) = 0;
    virtual void visit(std::string_view name, RefBase& v, RefAccepts accepts, Use use) = 0;
    virtual void visit(std::string_view name, std::vector<int>& v, Use use) = 0;
    virtual void visit(std::string_view name, std::vector<float>& v, Use use) = 0;
    virtual void visit(std::string_view name, std::vector<std::string>& v, Use use) = 0;
    virtual void visit(std::string_view name, std::vector<Vec3>& v, Use use) = 0;
    virtual void visitRefs(std::string_view name, std::size_t& size,
                           const std::function<RefBase&(std::size_t)>& at,
                           const std::function<void(std::size_t)>& resize, RefAccepts accepts, Use use) = 0;
};

// The values of the fields of one use, kept by name from one field list so
// that they can be set on another instance of the same class.
class FieldValues {
public:
    using FieldList = std::function<void(FieldVisitor&)>;
    FieldValues(const FieldList& from, Use use);
    FieldValues(FieldValues&&) noexcept;
    ~FieldValues();
    void setOn(const FieldList& to) const;
    bool empty() const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
    Use use_;
};

// A member that a copy of its owner does not take: the copy holds a new,
// default-constructed T. For what a component keeps beside its fields
// (registrations, generated meshes, callbacks set in code, caches), so that
// the component's implicit copy constructor is right. A copy of the member
// itself starts new too: to keep its value, copy it as a T. Assigning the
// owner (a pooled component made a copy again in place) makes the member new
// as well; a T with `void renew()` does that itself, keeping its memory.
template <class T>
struct Fresh : T {
    static_assert(std::is_class_v<T>, "group plain values in a struct");
    using T::T;
    using T::operator=;
    Fresh() : T() {}
    Fresh(const Fresh&) : T() {}
    Fresh& operator=(const Fresh&) {
        if constexpr (requires(T & t) { t.renew(); })
            static_cast<T&>(*this).renew();
        else
            static_cast<T&>(*this) = T();
        return *this;
    }
};

// A callback set in code. Called only through a std::function copied from it
// (`std::function<...> f = member;`), which the callback may then replace.
template <class R, class... A>
struct Fresh<std::function<R(A...)>> : std::function<R(A...)> {
    using Function = std::function<R(A...)>;
    using Function::Function;
    using Function::operator=;
    Fresh() : Function() {}
    Fresh(const Fresh&) : Function() {}
    Fresh& operator=(const Fresh&) {
        Function::operator=(nullptr);
        return *this;
    }

private:
    // Not callable itself, so that a std::function made from it copies the
    // callback rather than wrapping this member (whose copies start empty).
    using Function::operator();
};

}  // namespace aero
