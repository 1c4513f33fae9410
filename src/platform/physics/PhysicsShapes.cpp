// The Bullet shape of each collider, built from its settings and scaled by its object's lossy
// scale, and where the shape sits: as a part of its body, or in a static object of its own.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

using detail::bt;
using detail::kMinSize;
using detail::PhysicsBody;
using detail::PhysicsObject;
using detail::PhysicsPart;
using detail::ShapeKey;

namespace {

// Turns a collider's settings into a Bullet shape and gives that shape its place. resolvePart
// drives the work: it finds the owning body, makes a key of the shape's inputs, rebuilds through
// buildShape when the key differs, and then computes the placement. A part under a body joins that
// body's list and marks it dirty; a part without one gets a static collision object. Building
// comes before placing, because a height field's build sets the offset that the placement reads.
float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Collects the values that decide the shape, for comparison with the last build. Meshes and height
// fields enter by element count and data address, not by content. The scale loses its sign, so
// mirroring an object does not change the key.
ShapeKey keyOf(const Collider& c, const PhysicsBody* owner) {
    ShapeKey k;
    k.kind = c.shapeKind();
    k.scale = glm::abs(c.transform().lossyScale());
    k.generation = c.generation();
    switch (k.kind) {
        case ColliderShape::Box: k.size = static_cast<const BoxCollider&>(c).size; break;
        case ColliderShape::Sphere: k.radius = static_cast<const SphereCollider&>(c).radius; break;
        case ColliderShape::Capsule: {
            auto& cc = static_cast<const CapsuleCollider&>(c);
            k.radius = cc.radius;
            k.height = cc.height;
            k.direction = cc.direction;
            break;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            k.n1 = m.vertices.size();
            k.n2 = m.triangles.size();
            k.p1 = m.vertices.data();
            k.p2 = m.triangles.data();
            // Bullet does not support moving triangle meshes, so a mesh below a non-kinematic body
            // becomes a hull. Switching isKinematic therefore changes the key of a non-convex mesh
            // and rebuilds it.
            k.hull = m.convex || (owner && !owner->rb->isKinematic);
            break;
        }
        case ColliderShape::Heightfield: {
            auto& h = static_cast<const HeightfieldCollider&>(c);
            k.countX = h.samplesX;
            k.countZ = h.samplesZ;
            k.cell = h.cellSize;
            k.n1 = h.heights.size();
            k.p1 = h.heights.data();
            break;
        }
    }
    return k;
}

void warnOnce(PhysicsPart& p, const std::string& what) {
    if (p.warned) return;
    p.warned = true;
    log::warning("physics: {} on '{}': {}", p.collider->typeName(), p.collider->gameObject().path(), what);
}

// Leaves p.data.shape null when the mesh is unusable. The scale is multiplied into the points, so
// the shape needs no scaling of its own.
void buildMesh(PhysicsPart& p, const MeshCollider& m, const Vec3& s, bool hull) {
    detail::Retired& d = p.data;
    if (m.vertices.empty()) return warnOnce(p, "no vertices");
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : m.vertices) shape->addPoint(bt(v * s), false);
        shape->recalcLocalAabb();
        if (!m.convex && !p.warned) warnOnce(p, "a non-convex mesh on a dynamic body uses its convex hull");
        d.shape = std::move(shape);
        return;
    }
    if (m.triangles.size() < 3 || m.triangles.size() % 3 != 0)
        return warnOnce(p, "triangles must hold three indices per triangle");
    for (int i : m.triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= m.vertices.size())
            return warnOnce(p, fmt::format("triangle index {} out of range", i));
    d.vertices.reserve(m.vertices.size() * 3);
    for (const Vec3& v : m.vertices) {
        Vec3 w = v * s;
        d.vertices.insert(d.vertices.end(), {w.x, w.y, w.z});
    }
    d.indices = m.triangles;
    // The index array and the shape keep plain pointers to what they are given, so the vectors in
    // d must live, unresized, as long as the shape. Moving the whole record into the graveyard
    // keeps their buffers where they are.
    d.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d.indices.size() / 3), d.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m.vertices.size()), d.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d.shape = std::make_unique<btBvhTriangleMeshShape>(d.mesh.get(), true);
}

void buildHeightfield(PhysicsPart& p, const HeightfieldCollider& h, const Vec3& s) {
    detail::Retired& d = p.data;
    if (h.samplesX < 2 || h.samplesZ < 2) return warnOnce(p, "needs at least 2 x 2 samples");
    if (!(h.cellSize > 0)) return warnOnce(p, "cellSize must be positive");
    std::size_t n = static_cast<std::size_t>(h.samplesX) * static_cast<std::size_t>(h.samplesZ);
    if (h.heights.size() != n)
        return warnOnce(p, fmt::format("{} heights for {} x {} samples", h.heights.size(), h.samplesX, h.samplesZ));
    // Bullet reads the heights from this buffer instead of copying them, so the part holds its own
    // copy next to the shape.
    d.heights = h.heights;
    auto [lo, hi] = std::minmax_element(d.heights.begin(), d.heights.end());
    float minH = *lo, maxH = *hi;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(h.samplesX, h.samplesZ, d.heights.data(), minH, maxH,
                                                             1, false);
    shape->setLocalScaling(btVector3(h.cellSize * s.x, s.y, h.cellSize * s.z));
    shape->buildAccelerator();
    // Bullet centres a height field on the middle of its bounds; this offset brings the first
    // sample's corner to the collider's centre. With 5 x 5 samples, cell size 2 and heights from 0
    // to 6 it is (4, 3, 4). It is unscaled, because placementOf applies the scale.
    p.shapeOffset = Vec3((h.samplesX - 1) * h.cellSize * 0.5f, (minH + maxH) * 0.5f,
                         (h.samplesZ - 1) * h.cellSize * 0.5f);
    d.shape = std::move(shape);
}

// Where the part's shape sits: in its body object's frame, or in the world.
btTransform placementOf(const PhysicsPart& p) {
    const Transform& ct = p.collider->transform();
    if (p.owner) {
        // Through the local transforms below the body's object, not through world poses:
        // the same value wherever the body is, so a body in motion is not rebuilt every step.
        const Transform* body = &p.owner->object->transform();
        Vec3 pos = p.collider->center + p.shapeOffset;
        Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
        // Each level scales, rotates, then moves. A centre of (1, 0, 0) on an unrotated child with
        // scale 2 and position (0, 1, 0) becomes (2, 1, 0); a body scale of 3 then gives (6, 3,
        // 0). A collider on the body's own object skips the loop.
        for (const Transform* t = &ct; t && t != body; t = t->parent()) {
            pos = t->localRotation * (t->localScale * pos) + t->localPosition;
            rot = t->localRotation * rot;
        }
        pos *= body->lossyScale();
        return btTransform(bt(glm::normalize(rot)), bt(pos));
    }
    Vec3 pos = ct.TransformPoint(p.collider->center + p.shapeOffset);
    return btTransform(bt(glm::normalize(ct.rotation())), bt(pos));
}

}  // namespace

// Replaces the shape and the mass figures derived from it. The key is stored before the build, so
// a collider whose settings give no shape is not tried again until its key changes.
void PhysicsWorld::Impl::buildShape(PhysicsPart& p, const ShapeKey& k) {
    retire(p);
    p.key = k;
    p.hasKey = true;
    p.shapeOffset = Vec3(0.0f);
    p.volume = 0;
    p.inscribed = 0;
    const Collider& c = *p.collider;
    const Vec3 s = glm::max(k.scale, Vec3(kMinSize));
    detail::Retired& d = p.data;
    switch (k.kind) {
        case ColliderShape::Box: {
            Vec3 h = glm::max(glm::abs(k.size) * s * 0.5f, Vec3(kMinSize));
            d.shape = std::make_unique<btBoxShape>(bt(h));
            p.volume = 8.0f * h.x * h.y * h.z;
            p.inscribed = std::min(h.x, std::min(h.y, h.z));
            break;
        }
        case ColliderShape::Sphere: {
            float r = std::max(std::abs(k.radius) * maxComponent(s), kMinSize);
            d.shape = std::make_unique<btSphereShape>(r);
            p.volume = 4.0f / 3.0f * SIMD_PI * r * r * r;
            p.inscribed = r;
            break;
        }
        case ColliderShape::Capsule: {
            int axis = std::clamp(k.direction, 0, 2);
            float axial = s[axis];
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::abs(k.radius) * radial, kMinSize);
            // The height includes both caps, while Bullet wants only the straight part. Along y
            // with height 2, radius 0.5 and scale (1, 3, 2), r is 1 and cyl is 6 - 2 = 4. A height
            // shorter than the two caps gives 0, which is a sphere.
            float cyl = std::max(std::abs(k.height) * axial - 2.0f * r, 0.0f);
            if (axis == 0) d.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) d.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else d.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            p.volume = SIMD_PI * r * r * cyl + 4.0f / 3.0f * SIMD_PI * r * r * r;
            p.inscribed = r;
            break;
        }
        case ColliderShape::Mesh: buildMesh(p, static_cast<const MeshCollider&>(c), s, k.hull); break;
        case ColliderShape::Heightfield:
            buildHeightfield(p, static_cast<const HeightfieldCollider&>(c), s);
            break;
    }
    if (!d.shape) return;
    d.shape->setUserPointer(&p);
    btVector3 inertia(0, 0, 0);
    // Bullet treats triangle meshes and height fields as static only, so they are not asked; their
    // inertia stays zero and the box below supplies it.
    if (k.kind != ColliderShape::Heightfield && !(k.kind == ColliderShape::Mesh && !k.hull))
        d.shape->calculateLocalInertia(1.0f, inertia);
    btVector3 lo, hi;
    d.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    // The negated test also sends a NaN to the box. Half extents (1, 2, 3) give x = (4 + 9) / 3,
    // about 4.33, for a mass of 1.
    if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
        // A solid box of the shape's bounds.
        inertia = btVector3(ext.y() * ext.y() + ext.z() * ext.z(), ext.x() * ext.x() + ext.z() * ext.z(),
                            ext.x() * ext.x() + ext.y() * ext.y()) / 3.0f;
    }
    p.unitInertia = inertia.absolute() + btVector3(1e-6f, 1e-6f, 1e-6f);
    if (p.volume <= 0) p.volume = std::max(8.0f * ext.x() * ext.y() * ext.z(), 1e-9f);
    if (p.inscribed <= 0) p.inscribed = 0.5f * std::min(ext.x(), std::min(ext.y(), ext.z()));
}

// ----- parts -----

PhysicsBody* PhysicsWorld::Impl::ownerOf(const GameObject& go) const {
    if (bodyByObject.empty()) return nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto it = bodyByObject.find(&t->gameObject()); it != bodyByObject.end()) return it->second;
    return nullptr;
}

void PhysicsWorld::Impl::detachPart(PhysicsPart& p) {
    if (!p.placed) return;
    if (p.owner) {
        std::erase(p.owner->parts, &p);
        // The slot is emptied, not erased, so the entries after it keep their positions.
        for (auto* o : {&p.owner->solid, &p.owner->sensor})
            for (auto*& q : o->parts)
                if (q == &p) q = nullptr;
        p.owner->shapesDirty = true;
    } else if (p.own) {
        removeObject(*p.own);
        // Wakes bodies that may have rested on the object. It reads the object's shape and
        // transform, so it comes before the reset.
        wakeAround(p.own->co.get());
        p.own.reset();
    }
    p.placed = false;
}

// Also replaces an existing object. The placement, layer and trigger state must be set beforehand.
// Without a shape the part ends up with no object, though resolvePart still counts it as placed.
void PhysicsWorld::Impl::makeStaticObject(PhysicsPart& p) {
    if (p.own) {
        removeObject(*p.own);
        // After a rebuild the old object still points at the retired shape, which the graveyard
        // keeps alive for this bounds query.
        wakeAround(p.own->co.get());
        p.own.reset();
    }
    if (!p.shape()) return;
    auto o = std::make_unique<PhysicsObject>();
    o->co = std::make_unique<btCollisionObject>();
    o->co->setCollisionShape(p.shape());
    o->co->setWorldTransform(p.placement);
    o->co->setInterpolationWorldTransform(p.placement);
    o->co->setUserPointer(o.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->co->setCollisionFlags(flags);
    o->co->setActivationState(ISLAND_SLEEPING);
    o->parts = {&p};
    o->layerBits = 1u << p.layer;
    o->trigger = p.trigger;
    p.own = std::move(o);
    addObject(*p.own);
    wakeAround(p.own->co.get());
}

// A new part, or one whose owner or trigger state changed, is taken out and placed afresh;
// otherwise only what differs is updated. The owner is looked up first because keyOf needs it to
// choose between hull and triangles.
void PhysicsWorld::Impl::resolvePart(PhysicsPart& p) {
    p.needsResolve = false;
    Collider& c = *p.collider;
    GameObject& go = c.gameObject();
    PhysicsBody* owner = ownerOf(go);
    bool trig = c.isTrigger;
    int layer = std::clamp(go.layer, 0, Physics::kLayerCount - 1);
    ShapeKey key = keyOf(c, owner);
    bool shapeChanged = !p.hasKey || !(key == p.key);

    if (!p.placed || owner != p.owner || trig != p.trigger) {
        detachPart(p);
        p.owner = owner;
        p.trigger = trig;
        p.layer = layer;
        if (shapeChanged) buildShape(p, key);
        p.placement = placementOf(p);
        p.placed = true;
        if (owner) {
            owner->parts.push_back(&p);
            owner->shapesDirty = true;
        } else {
            makeStaticObject(p);
        }
        return;
    }
    bool rebuildStatic = false;
    if (shapeChanged) {
        buildShape(p, key);
        if (owner) owner->shapesDirty = true;
        else rebuildStatic = true;
    }
    if (layer != p.layer) {
        p.layer = layer;
        if (owner) owner->shapesDirty = true;
        else rebuildStatic = true;
    }
    btTransform pl = placementOf(p);
    bool moved = !(pl == p.placement);
    p.placement = pl;
    if (owner) {
        if (moved) owner->shapesDirty = true;
    } else if (rebuildStatic) {
        makeStaticObject(p);
    } else if (moved && p.own) {
        wakeAround(p.own->co.get());
        p.own->co->setWorldTransform(pl);
        p.own->co->setInterpolationWorldTransform(pl);
        // The world refreshes the bounds of active objects only, and this one is marked sleeping,
        // so its bounds are updated by hand.
        if (p.own->inWorld) world->updateSingleAabb(p.own->co.get());
        wakeAround(p.own->co.get());
    }
}

}  // namespace aero
