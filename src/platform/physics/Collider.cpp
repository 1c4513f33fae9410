#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/PhysicsWorld.h"

namespace aero {

AERO_REGISTER_COMPONENT(BoxCollider)
AERO_REGISTER_COMPONENT(SphereCollider)
AERO_REGISTER_COMPONENT(CapsuleCollider)
AERO_REGISTER_COMPONENT(MeshCollider)
AERO_REGISTER_COMPONENT(HeightfieldCollider)

Collider::~Collider() {
    if (link_.record)
        if (auto* w = PhysicsWorld::current()) w->removeCollider(*this);
}

void Collider::fields(FieldVisitor& v) {
    v.field("isTrigger", isTrigger);
    v.field("center", center);
}

void Collider::onEnable() { PhysicsWorld::require().addCollider(*this); }

void Collider::onDisable() {
    if (auto* w = PhysicsWorld::current()) w->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!hasObject()) return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds b;
    if (!hasObject()) return b;
    b.center = transform().position();
    if (link_.record)
        if (auto* w = PhysicsWorld::current()) w->colliderBounds(*this, b);
    return b;
}

bool Collider::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit) const {
    auto* w = PhysicsWorld::current();
    return link_.record && w && w->raycastCollider(*this, origin, direction, maxDistance, hit);
}

void BoxCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("size", size);
}

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius);
}

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius);
    v.field("height", height);
    v.field("direction", direction);
}

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("vertices", vertices);
    v.field("triangles", triangles);
    v.field("convex", convex);
}

float HeightfieldCollider::sample(int i, int j) const {
    if (samplesX <= 0 || samplesZ <= 0 || heights.size() < static_cast<std::size_t>(samplesX) * samplesZ)
        return 0.0f;
    i = std::clamp(i, 0, samplesX - 1);
    j = std::clamp(j, 0, samplesZ - 1);
    return heights[static_cast<std::size_t>(j) * samplesX + i];
}

void HeightfieldCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("samplesX", samplesX);
    v.field("samplesZ", samplesZ);
    v.field("cellSize", cellSize);
    v.field("heights", heights);
}

}  // namespace aero
