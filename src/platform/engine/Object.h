#pragma once
// Base of everything a reference can point at (scene objects, transforms,
// components), and the weak reference handle used between them.

#include <memory>
#include <string>
#include <type_traits>

namespace aero {

class Object;

// Shared between an object and every reference to it; cleared when the object dies.
struct ObjectHandle {
    Object* target = nullptr;
};

class Object {
public:
    Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
    // A copy is a new object: it never shares the identity of its source.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { handle_->target = nullptr; }

    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // A destroyed object brought back for reuse (a pooled copy) is a new object to references:
    // those taken in its previous life keep reading null. The handle is kept when nothing
    // holds it any more.
    void renewIdentity() {
        if (handle_.use_count() == 1)
            handle_->target = this;
        else
            handle_ = std::make_shared<ObjectHandle>(ObjectHandle{this});
    }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

// Untyped part of Ref<T>, so that visitors can read and rewrite references generically.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) : handle_(o ? o->handle() : nullptr) {}

    Object* object() const { return handle_ ? handle_->target : nullptr; }
    void reset(const Object* o = nullptr) { handle_ = o ? o->handle() : nullptr; }
    explicit operator bool() const { return object() != nullptr; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

// Does an object fit a reference of type T? Only instantiated where a field list
// is visited, so a header may hold a Ref to a class it merely declares.
using RefAccepts = bool (*)(const Object*);
template <class T>
bool refAccepts(const Object* o) {
    return o && dynamic_cast<const T*>(o) != nullptr;
}

// A weak reference: reads as null once its target has been destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* t) : RefBase(toObject(t)) {}
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(toObject(static_cast<T*>(other.get()))) {}

    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    Ref& operator=(const T* t) {
        reset(toObject(t));
        return *this;
    }

    T* get() const { return static_cast<T*>(fromObject(object())); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static const Object* toObject(const T* t) {
        if constexpr (std::is_base_of_v<Object, T>) return t;
        else return dynamic_cast<const Object*>(t);
    }
    static T* fromObject(Object* o) {
        if (!o) return nullptr;
        // A reference is only ever set from a T, so the downcast is exact.
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(o);
        else return dynamic_cast<T*>(o);
    }
};

template <class T, class U>
bool operator==(const Ref<T>& a, const U* b) { return a.get() == b; }
template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }

}  // namespace aero
