/*
 * Carries a change of an object's own active flag down the hierarchy and ties added components to
 * their owner. SetActive leads to refreshActive, which combines the flag with the parent's,
 * reports a changed result to the Engine for live objects and then recurses into the children.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace aero {

GameObject::GameObject(std::string n, bool isTemplate) : name(std::move(n)), template_(isTemplate) {}

GameObject::~GameObject() {
    // Components go first, while their object is still whole.
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::refreshActive() {
    // Reads the parent's combined flag, so a parent must be refreshed before its children.
    bool now = activeSelf_ && (!transform_.parent() || transform_.parent()->gameObject().activeInHierarchy_);
    // Templates only update their flags: the Engine is not told, so the child list can be walked
    // without a copy.
    if (template_) {
        activeInHierarchy_ = now;
        for (Transform* c : transform_.children()) c->gameObject().refreshActive();
        return;
    }
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        Engine::get().activate(*this, now);
    }
    // Hooks may change the hierarchy: walk a copy.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* c : kids) c->gameObject().refreshActive();
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the Engine is told of the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!template_) Engine::get().componentAdded(raw);
    return raw;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

}  // namespace aero
