/*
 * Collider components join the physics world when enabled and leave it when disabled or destroyed.
 * While link_ holds a record, bounds and raycast are answered by the current world; without one
 * they fall back to an empty box and a miss. Each shape hands the base fields to the visitor
 * before its own, so isTrigger and center come first for all shapes. The checks at the end hold
 * those same fields to ranges, including how vertices relate to triangles and sample counts to
 * heights.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <fmt/format.h>
#include "platform/engine/FieldCheck.h"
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
    // A collider destroyed while still linked has to leave the world here. The world may already
    // be gone, so it is looked up through current() and tested for null.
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

// Walks from the collider's own object up through its parents and returns the first Rigidbody that
// is active and enabled. A disabled body is passed over, so the collider then belongs to the next
// enabled one higher up, or is static if there is none.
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
    // This position is what the caller gets when the collider has no record or no world exists;
    // the center offset is not added to it.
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
    // Both counts are tested for being positive before the product is formed, so the unsigned
    // conversion cannot wrap. Missing or too short data reads as height 0 instead of past the end
    // of the vector.
    if (samplesX <= 0 || samplesZ <= 0 || heights.size() < static_cast<std::size_t>(samplesX) * samplesZ)
        return 0.0f;
    i = std::clamp(i, 0, samplesX - 1);
    j = std::clamp(j, 0, samplesZ - 1);
    // Rows run along x. With samplesX = 3 and samplesZ = 2, sample(5, 1) clamps i to 2 and reads
    // heights[1 * 3 + 2], the last of the six.
    return heights[static_cast<std::size_t>(j) * samplesX + i];
}

void HeightfieldCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("samplesX", samplesX);
    v.field("samplesZ", samplesZ);
    v.field("cellSize", cellSize);
    v.field("heights", heights);
}

// Shapes from a hair's width to a million units across, placed within a million units of their
// object; a heightfield of up to 4097 samples a side (64 MB of heights), one height for each.
void checkCenter(const Collider& c, const FieldCheck& k) {
    k.range("center", c.center, -1e6f, 1e6f);
}

AERO_CHECK_FIELDS(BoxCollider, [](const BoxCollider& c, const FieldCheck& k) {
    checkCenter(c, k);
    k.positive("size", c.size, 1e6f);
})
AERO_CHECK_FIELDS(SphereCollider, [](const SphereCollider& c, const FieldCheck& k) {
    checkCenter(c, k);
    k.positive("radius", c.radius, 1e6f);
})
AERO_CHECK_FIELDS(CapsuleCollider, [](const CapsuleCollider& c, const FieldCheck& k) {
    checkCenter(c, k);
    k.positive("radius", c.radius, 1e6f);
    k.range("height", c.height, 0.0f, 1e6f);
    k.range("direction", c.direction, 0, 2);
})
AERO_CHECK_FIELDS(MeshCollider, [](const MeshCollider& c, const FieldCheck& k) {
    checkCenter(c, k);
    for (const Vec3& v : c.vertices) k.range("vertices", v, -1e6f, 1e6f);
    if (c.triangles.size() % 3 != 0) k.fail("triangles", "expected three vertex indices per triangle");
    // Four vertices give 3 as the last valid index. With no vertices it is -1, which leaves no
    // index valid.
    const int last = static_cast<int>(c.vertices.size()) - 1;
    for (int i : c.triangles) k.range("triangles", i, 0, last);
})
AERO_CHECK_FIELDS(HeightfieldCollider, [](const HeightfieldCollider& c, const FieldCheck& k) {
    checkCenter(c, k);
    // An unfilled heightfield has to leave early, since its zero counts would break the minimum of
    // 2 samples a side below.
    if (c.samplesX == 0 && c.samplesZ == 0 && c.heights.empty()) return;  // none yet
    k.range("samplesX", c.samplesX, 2, 4097);
    k.range("samplesZ", c.samplesZ, 2, 4097);
    k.positive("cellSize", c.cellSize, 1e5f);
    if (c.heights.size() != static_cast<std::size_t>(c.samplesX) * static_cast<std::size_t>(c.samplesZ))
        k.fail("heights",
               fmt::format("expected samplesX x samplesZ = {} heights, got {}",
                           static_cast<std::size_t>(c.samplesX) * static_cast<std::size_t>(c.samplesZ),
                           c.heights.size()));
    for (float h : c.heights) k.range("heights", h, -1e6f, 1e6f);
})

}  // namespace aero
