#pragma once
// A behaviour attached to a scene object, called by the engine at fixed points of the frame.

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;

class Component : public Object {
public:
    Component() = default;
    // A copy belongs to no object yet and has run no hook.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override;

    // Supplied by AERO_COMPONENT.
    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // A destroyed component of a pooled copy made again what clone() of `original` (of the
    // same class) would make, in place: its object, identity and memory stay. False, and
    // nothing changed, for a class that cannot be assigned (see reusable()).
    virtual bool reuseFrom(const Component& original) = 0;
    virtual bool reusable() const = 0;

    // Authored settings, references and state, listed once, each with its use (see Fields.h).
    virtual void fields(FieldVisitor&) {}

    // Hooks. Frame hooks run only while enabled and active in the hierarchy.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // Contact messages reach disabled components too.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    bool hasObject() const { return gameObject_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component; it ends with the component or
    // when its object is deactivated.
    void startRoutine(Routine r);
    void stopAllRoutines();

protected:
    // Assignment takes the other's settings as a copy does; the object, identity and
    // lifecycle stay (see reuseFrom).
    Component& operator=(const Component& o) {
        enabled_ = o.enabled_;
        return *this;
    }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
};

// A copy made with the class's implicit copy constructor, whose run-time state
// fields (Use::State) then hold what a new component of the class holds. What
// a component keeps beside its fields and must not share with a copy lives in
// Fresh<> members.
template <class T>
void freshState(T& c) {
    static const FieldValues fresh = [] {
        T n;
        return FieldValues([&](FieldVisitor& v) { static_cast<Component&>(n).fields(v); }, Use::State);
    }();
    if (!fresh.empty()) fresh.setOn([&](FieldVisitor& v) { static_cast<Component&>(c).fields(v); });
}

template <class T>
std::unique_ptr<Component> cloneComponent(const T& original) {
    auto copy = std::make_unique<T>(original);
    freshState(*copy);
    return copy;
}

// The same copy made in place by assignment (a pooled component; see Component::reuseFrom).
template <class T>
bool reuseComponent(T& self, const Component& original) {
    if constexpr (std::is_copy_assignable_v<T>) {
        self = static_cast<const T&>(original);
        freshState(self);
        return true;
    } else {
        return false;
    }
}

// Declares the type name and copy of a component class; put it in the class body.
// clang-format off
#define AERO_COMPONENT(Type)                                                                        \
public:                                                                                             \
    static constexpr const char* kTypeName = #Type;                                                 \
    const char* typeName() const override { return kTypeName; }                                     \
    std::unique_ptr<::aero::Component> clone() const override { return ::aero::cloneComponent(*this); } \
    bool reuseFrom(const ::aero::Component& o) override { return ::aero::reuseComponent(*this, o); }   \
    bool reusable() const override { return std::is_copy_assignable_v<Type>; }                      \
                                                                                                    \
private:
// clang-format on

}  // namespace aero
