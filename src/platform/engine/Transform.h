/*
 * Stores only local values and links to the parent and children; world values are computed from
 * these on each call. Writing a local field directly is therefore enough to move the whole
 * subtree, with no update call needed. Links should change through SetParent, which keeps parent
 * and child lists consistent.
 */
#pragma once
// Position, rotation and scale of a scene object within its parent.

#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class GameObject;

class Transform : public Object {
public:
    // The owner must not be null, because gameObject() dereferences it unchecked.
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local values, relative to the parent.
    Vec3 localPosition{0.0f};
    // The w part comes first, so this is the identity rotation.
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    // World values.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& e);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& e);
    Vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // The axes follow from the rotation alone, so scale does not change their length.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void setForward(const Vec3& f);

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));
    // Euler rotation in degrees, about the local axes (self) or the world axes.
    void Rotate(const Vec3& euler, bool worldSpace = false);
    void Rotate(const Vec3& axis, float degrees, bool worldSpace = false);
    void Translate(const Vec3& d, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Null makes this a root. A parent below this transform, or one whose template state differs,
    // is silently refused. Without keepWorld the local values stay and the object may jump.
    void SetParent(Transform* p, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    // The index is not checked and must be below childCount().
    Transform* child(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view path) const;  // "A/B/C" below this transform
    Transform* root();
    bool IsChildOf(const Transform* t) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_;
    // Plain links that do not own their targets; null marks a root.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace aero
