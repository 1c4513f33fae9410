/*
 * Derives world values on demand from the local ones by walking up the parents. Nothing is cached,
 * so a change to a parent shows at once in its descendants, and the world setters convert back
 * into the parent's space before storing. At each level a point is scaled, rotated, then moved;
 * the inverse methods undo this from the root down. Reparenting keeps both sides of the link in
 * step.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace aero {

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const Vec3& p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
    Quat q = localRotation;
    // Ancestors multiply from the left, giving root * ... * parent * local; quaternion products do
    // not commute, so the order matters.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation * q;
    return q;
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

Vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
Vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation); }
void Transform::setLocalEulerAngles(const Vec3& e) { localRotation = math::euler(e); }

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale;
    return s;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                  glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::setForward(const Vec3& f) { setRotation(math::lookRotation(f)); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
    Vec3 r = localRotation * (localScale * p) + localPosition;
    return parent_ ? parent_->TransformPoint(r) : r;
}

// Rotation only, so the length is kept; TransformVector applies scale as well.
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }

Vec3 Transform::TransformVector(const Vec3& v) const {
    Vec3 r = localRotation * (localScale * v);
    return parent_ ? parent_->TransformVector(r) : r;
}

// An axis with zero scale gives 0 instead of infinity or NaN: (4, 2, 3) by (2, 0, 1) gives (2, 0,
// 3).
static Vec3 safeDivide(const Vec3& v, const Vec3& s) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    Vec3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    return safeDivide(glm::inverse(localRotation) * (local - localPosition), localScale);
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    Vec3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    return safeDivide(glm::inverse(localRotation) * local, localScale);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
    Quat q = math::euler(euler);
    // Multiplying on the left turns about the world axes, on the right about the local ones.
    if (worldSpace) setRotation(q * rotation());
    else localRotation = glm::normalize(localRotation * q);
}

void Transform::Rotate(const Vec3& axis, float degrees, bool worldSpace) {
    if (worldSpace) setRotation(math::angleAxis(degrees, axis) * rotation());
    else localRotation = glm::normalize(localRotation * math::angleAxis(degrees, axis));
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
    setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::SetParent(Transform* p, bool keepWorld) {
    if (p == parent_) return;
    // IsChildOf is true for the transform itself, so this also refuses self-parenting.
    if (p && p->IsChildOf(this)) return;  // would make a cycle
    if (p && p->gameObject_->isTemplate() != gameObject_->isTemplate()) return;
    // World values must be read before the link changes, since afterwards they would be computed
    // through the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3(1.0f);
        // A world scale of 4 under a parent scale of 2 gives a local scale of 2.
        localScale = safeDivide(ws, ps);
    }
    gameObject_->refreshActive();
}

// For "A/B" it takes the first live child named A, then looks for B in that child alone, without
// trying another A. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject_->name == part && !c->gameObject_->isDestroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        // The last part needs its own case: npos + 1 wraps to 0 and would start the same path
        // again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* x = this; x; x = x->parent_)
        if (x == t) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after removal, so the index counts the other siblings: in [A, B, C], moving A to 1
    // gives [B, A, C].
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, this);
}

}  // namespace aero
