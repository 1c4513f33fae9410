/*
 * Owns the components and the transform of one node in the hierarchy and finds components by type.
 * Lookups test with dynamic_cast, so T may also be a base class, and they skip components marked
 * destroyed. Searches downwards and upwards follow the Transform links and repeat that test on
 * each object they reach. The constructor is private, which leaves creation to the friend classes.
 */
#pragma once
// A named object of the scene: tag, layer, active flag, one transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace aero {

class GameObject : public Object {
public:
    // The transform is built with this object's address and the components have a single owner, so
    // a member-wise copy could not stand on its own.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // A template lives outside the live scene: it is only copied, never run.
    bool isTemplate() const { return template_; }
    bool isDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // The returned pointer does not own: components_ keeps the component. The cast is exact,
        // since addComponent hands back the very object made here.
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        // With several matches, the first in components_ order wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree. Templates are exempt, so their
        // components are found even when their flag is off.
        if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into a list kept by the caller (emptied first), for scans that run every frame.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // Clearing keeps the vector's capacity, so repeated scans stop allocating once it is large
        // enough.
        out.clear();
        collectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object, so its own component comes before one of an ancestor. Active
        // flags are not looked at.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // "Root/Child/Obj".
    std::string path() const;

private:
    friend class Engine;
    friend class Transform;
    GameObject(std::string name, bool isTemplate);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Appends without emptying the list, because the recursion shares one list across the
        // subtree.
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void refreshActive();

    // Declared before components_, so it is built first and outlives them on destruction.
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own switch. The flag below also needs the ancestors to be on: a child left on
    // under a parent switched off has true here and false there.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool destroyed_ = false;
    // A spawned copy (Engine::spawn): its original, and whether it waits in the pool.
    const GameObject* spawnedFrom_ = nullptr;
    bool parked_ = false;
};

template <class T>
T* Component::GetComponent() const {
    // Null until addComponent has set the owner. Defined here because the call needs the complete
    // GameObject.
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace aero
