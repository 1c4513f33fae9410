// Queries of the physics world: ray casts, sphere casts, overlaps, a ray against one collider
// and a collider's bounds. Every query takes in new colliders and the poses of bodies first
// (see Physics::syncTransforms), and all of them filter what they hit the same way.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

using detail::bt;
using detail::gl;
using detail::kMinSize;
using detail::PhysicsObject;
using detail::PhysicsPart;
using detail::poseOf;
using detail::recordOf;

namespace {

// Rays longer than this are cut (the island is 60,000 units across).
constexpr float kMaxRayLength = 1.0e6f;

// Unsigned bits make the layer tests plain; a mask of -1 becomes all 32 layers.
std::uint32_t maskBits(int mask) { return static_cast<std::uint32_t>(mask); }

// What a query may hit, the same for every ray, sweep and overlap: objects with parts on the
// mask's layers (triggers only when asked), never the query's own probe nor the body it ignores,
// and of those objects only the parts on the mask's layers.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe = nullptr;
    const detail::PhysicsBody* ignore = nullptr;

    // This is the coarse test, by object. One with parts on layers 2 and 5 passes for a mask of
    // layer 5 alone, and part() later turns down the hits on its layer 2 part.
    bool passes(const btBroadphaseProxy* proxy) const {
        if (probe && proxy->m_clientObject == probe) return false;
        PhysicsObject* o = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!o || o->parts.empty() || !(o->layerBits & mask)) return false;
        if (ignore && o->body == ignore) return false;
        return triggers || !o->trigger;
    }

    // The part a result is about, or null when the filter rejects it.
    PhysicsPart* part(const btCollisionObject* co, const btCollisionWorld::LocalShapeInfo* info,
                      const btVector3& point) const {
        PhysicsObject* o = recordOf(co);
        if (!o) return nullptr;
        // Without shape info the defaults 0 and -1 match no compound child, so partFor takes the
        // only part or the one nearest to the point.
        int partId = info ? info->m_shapePart : 0;
        int index = info ? info->m_triangleIndex : -1;
        PhysicsPart* p = impl.partFor(*o, partId, index, point);
        // The shift needs a layer from 0 to 31.
        if (!p || !(mask & (1u << p->layer))) return nullptr;
        return p;
    }
};

// A Bullet result callback that asks the filter which objects to test.
template <class Callback>
struct Filtered : Callback {
    template <class... Args>
    explicit Filtered(const QueryFilter& f, Args&&... args)
        : Callback(std::forward<Args>(args)...), filter(f) {}
    // Replaces the callback's own test of collision groups and masks, so the filter alone decides
    // which objects are tested in detail.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.passes(proxy); }
    // Held by value because the queries pass a temporary. It still refers to the world's Impl, so
    // a callback must not outlive the world.
    QueryFilter filter;
};

struct ClosestRay final : Filtered<btCollisionWorld::ClosestRayResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 point = m_rayFromWorld.lerp(m_rayToWorld, r.m_hitFraction);
        PhysicsPart* p = filter.part(r.m_collisionObject, r.m_localShapeInfo, point);
        // Returning the closest fraction unchanged rejects the hit without shortening the ray. If
        // a part at 0.3 is turned down while the closest is 1, a part behind it at 0.6 can still
        // be found.
        if (!p) return m_closestHitFraction;
        part = p;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    PhysicsPart* part = nullptr;
};

struct AllRay final : Filtered<btCollisionWorld::RayResultCallback> {
    AllRay(const QueryFilter& f, const btVector3& fromPoint, const btVector3& toPoint)
        : Filtered(f), from(fromPoint), to(toPoint) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 point = from.lerp(to, r.m_hitFraction);
        PhysicsPart* p = filter.part(r.m_collisionObject, r.m_localShapeInfo, point);
        if (!p) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // Bullet may give the normal in the object's own space, where it has to be turned by the
        // object's rotation.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Each part is listed once, with its nearest hit: a mesh crossed at 0.7 and at 0.2 keeps
        // 0.2, whichever is reported first.
        auto it = std::find_if(hits.begin(), hits.end(), [p](const Hit& h) { return h.part == p; });
        if (it == hits.end()) hits.push_back({p, point, n, r.m_hitFraction});
        else if (r.m_hitFraction < it->fraction) *it = {p, point, n, r.m_hitFraction};
        return m_closestHitFraction;  // keep looking
    }
    struct Hit {
        PhysicsPart* part;
        btVector3 point, normal;
        btScalar fraction;
    };
    btVector3 from, to;
    std::vector<Hit> hits;
};

struct ClosestSweep final : Filtered<btCollisionWorld::ClosestConvexResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Despite its name the hit point is in world space here; the base callback likewise copies
        // it unchanged into m_hitPointWorld.
        PhysicsPart* p = filter.part(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitPointLocal);
        if (!p) return m_closestHitFraction;
        part = p;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    PhysicsPart* part = nullptr;
};

// Colliders touching the filter's probe, each once.
struct Overlap final : Filtered<btCollisionWorld::ContactResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                             const btCollisionObjectWrapper* w1, int partId1, int index1) override {
        // Contact tests can also report points where the shapes are still slightly apart, and
        // these are no overlap.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may pass the probe as either of the two objects. The ids and the surface point
        // must come from the other one, or the wrong part would be looked up.
        bool firstIsMe = w0->getCollisionObject() == filter.probe;
        const btCollisionObject* other = firstIsMe ? w1->getCollisionObject() : w0->getCollisionObject();
        btCollisionWorld::LocalShapeInfo info{firstIsMe ? partId1 : partId0, firstIsMe ? index1 : index0};
        btVector3 point = firstIsMe ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        if (PhysicsPart* p = filter.part(other, &info, point))
            if (std::find(found.begin(), found.end(), p->collider) == found.end()) found.push_back(p->collider);
        return 0;
    }
    std::vector<Collider*> found;
};

void fill(RaycastHit* hit, PhysicsPart* p, const btVector3& point, const btVector3& normal, float distance) {
    // Callers that only want a yes or no pass null.
    if (!hit) return;
    hit->point = gl(point);
    Vec3 n = gl(normal);
    float len = glm::length(n);
    // A zero normal stays zero, as dividing by its length would give NaN.
    hit->normal = len > 0 ? n / len : Vec3(0.0f);
    hit->distance = distance;
    hit->collider = p->collider;
    hit->rigidbody = p->owner ? p->owner->rb : nullptr;
    hit->transform = &p->collider->transform();
}

// The ends of a query ray, cut to its length; false for no ray at all.
bool rayBetween(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& from, btVector3& to,
                float& length) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too. On false the three outputs are
    // left unset and must not be read.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    // An infinite maxDistance is fine and becomes the longest ray allowed.
    length = std::min(maxDistance, kMaxRayLength);
    from = bt(origin);
    // The direction need not have unit length: (0, 0, 4) with a length of 10 ends 10 units along
    // z.
    to = bt(origin + direction / len * length);
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, bool hitTriggers, const Rigidbody* ignore) {
    btVector3 from, to;
    float length;
    if (!rayBetween(origin, direction, maxDistance, from, to, length)) return false;
    // Comes after the ray check, so a ray that cannot hit costs no sync, and before the test,
    // which would otherwise see old poses.
    impl_->sync(false, impl_->lastDt);
    // A null record, from no body to ignore or one without a record, excludes nothing.
    ClosestRay cb(QueryFilter{maskBits(layerMask), hitTriggers, *impl_, nullptr,
                              ignore ? ignore->link_.record : nullptr},
                  from, to);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.part) return false;
    // The hit fraction is a share of the cut ray, so 0.25 of a length of 40 is a distance of 10.
    fill(hit, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!rayBetween(origin, direction, maxDistance, from, to, length)) return out;
    impl_->sync(false, impl_->lastDt);
    AllRay cb(QueryFilter{maskBits(layerMask), hitTriggers, *impl_}, from, to);
    impl_->world->rayTest(from, to, cb);
    // Bullet reports hits in no useful order; the caller gets them nearest first.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        fill(&r, h.part, h.point, h.normal, h.fraction * length);
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, bool hitTriggers) {
    btVector3 from, to;
    float length;
    if (!rayBetween(origin, direction, maxDistance, from, to, length)) return false;
    impl_->sync(false, impl_->lastDt);
    // A zero or negative radius is raised to the smallest size, so the sweep still has a real
    // shape.
    btSphereShape sphere(std::max(radius, kMinSize));
    ClosestSweep cb(QueryFilter{maskBits(layerMask), hitTriggers, *impl_}, from, to);
    impl_->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.part) return false;
    // The distance is how far the sphere's center travels, not how far away the hit point is. A
    // sphere of radius 1 sent straight at a wall 10 units away reports about 9, with the point at
    // about 10.
    fill(hit, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int layerMask,
                                                   bool hitTriggers) {
    impl_->sync(false, impl_->lastDt);
    btSphereShape sphere(std::max(radius, kMinSize));
    // The probe lives on this stack and is never added to the world; contactTest only compares it
    // with what is there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    // The filter needs the probe's address both to skip it and to tell it from the other object in
    // each contact.
    Overlap cb(QueryFilter{maskBits(layerMask), hitTriggers, *impl_, &probe});
    impl_->world->contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::raycastCollider(const Collider& c, const Vec3& origin, const Vec3& direction, float maxDistance,
                                   RaycastHit* hit) {
    btVector3 from, to;
    float length;
    if (!rayBetween(origin, direction, maxDistance, from, to, length)) return false;
    impl_->sync(false, impl_->lastDt);
    // Read after the sync, which takes in new colliders; one that still has no part or shape
    // cannot be hit.
    PhysicsPart* p = c.link_.record;
    if (!p || !p->shape()) return false;
    // A part with a body belongs to the body's sensor or solid object, depending on whether it is
    // a trigger. A part without one has an object of its own.
    PhysicsObject* o = p->owner ? (p->trigger ? &p->owner->sensor : &p->owner->solid) : p->own.get();
    if (!o || !o->co) return false;
    btTransform wt = p->placement;
    // With a body the placement is relative to it and needs the body's pose in front; without one
    // it is used as the world transform directly.
    if (p->owner) wt = impl_->objectPose(*p->owner) * p->placement;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Tests this one shape directly, so colliders in front of it do not block the ray, and no
    // layer or trigger filter applies.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), o->co.get(), p->shape(), wt, cb);
    if (!cb.hasHit()) return false;
    fill(hit, p, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

bool PhysicsWorld::colliderBounds(const Collider& c, Bounds& out) {
    PhysicsPart* p = c.link_.record;
    if (!p) return false;
    // Unlike the other queries this one syncs only when the part is waiting to be resolved. The
    // shape is checked afterwards, since the sync may change it.
    if (p->needsResolve) impl_->sync(false, impl_->lastDt);
    if (!p->shape()) return false;
    // From the collider's transform as it is now.
    btTransform wt = p->placement;
    if (p->owner) wt = poseOf(p->owner->object->transform()) * p->placement;
    else {
        const Transform& ct = c.transform();
        // Without a body the pose is rebuilt from the collider's transform instead of the stored
        // placement, which may be behind it. The rotation is normalized because Bullet's basis
        // expects a unit quaternion.
        wt = btTransform(bt(glm::normalize(ct.rotation())), bt(ct.TransformPoint(c.center + p->shapeOffset)));
    }
    btVector3 lo, hi;
    p->shape()->getAabb(wt, lo, hi);
    // From two corners to a center and half sizes: x from 2 to 6 gives center 4 and extent 2. The
    // box is aligned to the world axes, so it grows when a long shape is turned.
    out.center = gl((lo + hi) * 0.5f);
    out.extents = gl((hi - lo) * 0.5f);
    return true;
}

}  // namespace aero
