// The physics world on Bullet. Every Bullet type of the game lives in this file.
//
// Records:
//  - PhysicsPart, one per enabled Collider: its Bullet shape (scaled by the object's lossy
//    scale), where the shape sits (in the body object's frame for a body part, in the world
//    for a static one), its layer and trigger flag.
//  - PhysicsBody, one per enabled Rigidbody: a btRigidBody holding the solid parts (one
//    shape, or a compound whose frame is the centre of mass with principal axes), and a
//    kinematic "sensor" object holding the trigger parts, which follows the body.
//  - PhysicsObject, one per Bullet collision object: the parts in child order, the union of
//    their layers. Its pointer is the collision object's user pointer; each shape's user
//    pointer is its part.
// Layer filtering is done per object in the broadphase (any pair of layers that may touch)
// and per part inside compounds (Bullet's child pair callbacks) and when reading contacts.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

namespace {

// Points within this distance count as touching.
constexpr btScalar kContactOffset = 0.01f;
// Rays longer than this are cut (the island is 60,000 units across).
constexpr float kMaxRayLength = 1.0e6f;
constexpr btScalar kMinSize = 1.0e-4f;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat gl(const btQuaternion& q) { return glm::normalize(Quat(q.w(), q.x(), q.y(), q.z())); }
btTransform poseOf(const Transform& t) { return btTransform(bt(glm::normalize(t.rotation())), bt(t.position())); }

PhysicsWorld* gCurrent = nullptr;

}  // namespace

namespace detail {

struct PhysicsBody;
struct PhysicsObject;

// What the shape of a collider was built from; a difference means a new shape.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vec3 scale{0.0f};
    Vec3 size{0.0f};
    float radius = 0.0f, height = 0.0f, cell = 0.0f;
    int direction = 0, countX = 0, countZ = 0;
    std::size_t n1 = 0, n2 = 0;
    const void* p1 = nullptr;
    const void* p2 = nullptr;
    unsigned generation = 0;
    bool hull = false;
    bool operator==(const ShapeKey&) const = default;
};

// Shapes (and the data they point into) kept until the bodies that used them are rebuilt.
struct Retired {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
};

struct PhysicsObject {
    std::unique_ptr<btCollisionObject> co;
    PhysicsBody* body = nullptr;
    std::vector<PhysicsPart*> parts;  // child order of the compound; one entry for a direct shape
    std::unique_ptr<btCompoundShape> compound;
    std::uint32_t layerBits = 0;
    bool trigger = false;
    bool inWorld = false;
    bool rigid = false;
};

struct PhysicsPart {
    Collider* collider = nullptr;
    Ref<Collider> alive;
    PhysicsBody* owner = nullptr;
    bool placed = false;  // sits in an object (its own, or its body's)
    bool needsResolve = true;
    bool trigger = false;
    int layer = 0;
    bool hasKey = false;
    bool warned = false;
    ShapeKey key;
    Retired data;               // the live shape and its data
    Vec3 shapeOffset{0.0f};     // shape origin in the collider's local space, besides `center`
    btTransform placement = btTransform::getIdentity();
    btScalar volume = 0;
    btVector3 unitInertia{0, 0, 0};
    btScalar inscribed = 0;
    std::unique_ptr<PhysicsObject> own;  // a static part's collision object
    btCollisionShape* shape() const { return data.shape.get(); }
};

struct PhysicsBody {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> alive;
    GameObject* object = nullptr;
    std::vector<PhysicsPart*> parts;
    PhysicsObject solid, sensor;
    btTransform comFrame = btTransform::getIdentity();
    btTransform sensorOffset = btTransform::getIdentity();
    btVector3 unitInertia{1, 1, 1};
    btScalar inscribed = 0;
    bool shapesDirty = true;
    bool massDirty = true;
    // Settings as applied to Bullet.
    bool kinematic = false;
    bool detect = true;
    bool customCom = false;
    Vec3 com{0.0f};
    float mass = -1.0f;
    // Pose as last written to (or read from) the transform.
    bool hasLast = false;
    Vec3 lastPos{0.0f};
    Quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 pulledV{0.0f}, pulledW{0.0f};
    // State at the start of the step, for relative velocities.
    btVector3 preV{0, 0, 0}, preW{0, 0, 0}, preCom{0, 0, 0};
    Vec3 prePos{0.0f};
    bool moved = false;
    btRigidBody* body() const { return static_cast<btRigidBody*>(solid.co.get()); }
};

}  // namespace detail

using detail::PhysicsBody;
using detail::PhysicsObject;
using detail::PhysicsPart;
using detail::ShapeKey;

namespace {

bool layersMayCollide(std::uint32_t a, std::uint32_t b) {
    for (int l = 0; l < Physics::kLayerCount && a; ++l, a >>= 1)
        if ((a & 1u) && (Physics::collisionMask(l) & b)) return true;
    return false;
}

PhysicsObject* recordOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsObject*>(co->getUserPointer()) : nullptr;
}

bool objectsMayTouch(const PhysicsObject& a, const PhysicsObject& b) {
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    if (!a.layerBits || !b.layerBits) return false;
    if ((a.body && !a.body->detect) || (b.body && !b.body->detect)) return false;
    bool aDynamic = a.body && !a.body->kinematic;
    bool bDynamic = b.body && !b.body->kinematic;
    if (!a.trigger && !b.trigger && !aDynamic && !bDynamic) return false;
    return layersMayCollide(a.layerBits, b.layerBits);
}

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = recordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = recordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && objectsMayTouch(*a, *b);
    }
};

// Parts of compounds on layers that ignore each other do not touch.
bool childShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = s0 ? static_cast<const PhysicsPart*>(s0->getUserPointer()) : nullptr;
    auto* b = s1 ? static_cast<const PhysicsPart*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return !Physics::getIgnoreLayerCollision(a->layer, b->layer);
}

// The swept-sphere test of continuous collision: the closest object ahead that the body
// would collide with and respond to, approached head-on.
struct CcdCallback final : btCollisionWorld::ClosestConvexResultCallback {
    CcdCallback(btCollisionObject* me, const btVector3& from, const btVector3& to, btOverlappingPairCache* cache,
                btDispatcher* dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), cache_(cache), dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == me_) return false;
        if (!cache_->needsBroadphaseCollision(proxy, me_->getBroadphaseHandle())) return false;
        if (!dispatcher_->needsCollision(me_, other)) return false;
        return dispatcher_->needsResponse(me_, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == me_ || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        hitChild = (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) ? r.m_localShapeInfo->m_triangleIndex
                                                                                 : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    int hitChild = -1;

private:
    btCollisionObject* me_;
    btOverlappingPairCache* cache_;
    btDispatcher* dispatcher_;
    btScalar allowedPenetration_;
};

// Bullet's discrete world, with continuous collision for every body shape (Bullet's own
// only sweeps convex shapes; the sweep uses a sphere anyway) and a record of the
// predictive contacts, which are reported like touching contacts.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    struct PredictiveHit {
        const btPersistentManifold* manifold;
        btVector3 point;  // on the surface that was hit
    };
    const std::vector<PredictiveHit>& predictiveHits() const { return hits_; }

    void forgetPredictive(const btCollisionObject* o) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != o && m->getBody1() != o) continue;
            std::erase_if(hits_, [m](const PredictiveHit& h) { return h.manifold == m; });
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
    }
    void releaseAllPredictive() {
        hits_.clear();
        releasePredictiveContacts();
    }

protected:
    bool sweep(btRigidBody* body, const btTransform& predicted, CcdCallback& cb) {
        btTransform to = predicted;
        to.setBasis(body->getWorldTransform().getBasis());
        btSphereShape sphere(body->getCcdSweptSphereRadius());
        convexSweepTest(&sphere, body->getWorldTransform(), to, cb);
        return cb.hasHit() && cb.m_closestHitFraction < 1.0f;
    }
    bool wantsSweep(btRigidBody* body, const btTransform& predicted) {
        if (!getDispatchInfo().m_useContinuous || body->getCcdSquareMotionThreshold() == 0) return false;
        btScalar sq = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
        return body->getCcdSquareMotionThreshold() < sq && body->getCcdSweptSphereRadius() > 0;
    }

    void createPredictiveContacts(btScalar dt) override {
        hits_.clear();
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1.0f);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            btTransform predicted;
            body->predictIntegratedTransform(dt, predicted);
            if (!wantsSweep(body, predicted)) continue;
            CcdCallback cb(body, body->getWorldTransform().getOrigin(), predicted.getOrigin(),
                           getBroadphase()->getOverlappingPairCache(), m_dispatcher1,
                           getDispatchInfo().m_allowedCcdPenetration);
            if (!sweep(body, predicted, cb)) continue;
            btVector3 distVec = (predicted.getOrigin() - body->getWorldTransform().getOrigin()) * cb.m_closestHitFraction;
            btScalar distance = distVec.dot(-cb.m_hitNormalWorld);
            btPersistentManifold* m = m_dispatcher1->getNewManifold(body, cb.m_hitCollisionObject);
            m_predictiveManifolds.push_back(m);
            btVector3 worldPointB = body->getWorldTransform().getOrigin() + distVec;
            btVector3 localPointB = cb.m_hitCollisionObject->getWorldTransform().inverse() * worldPointB;
            btManifoldPoint point(btVector3(0, 0, 0), localPointB, cb.m_hitNormalWorld, distance);
            point.m_index1 = cb.hitChild;
            int index = m->addManifoldPoint(point, true);
            btManifoldPoint& pt = m->getContactPoint(index);
            pt.m_combinedRestitution = 0;
            pt.m_combinedFriction = gCalculateCombinedFrictionCallback(body, cb.m_hitCollisionObject);
            pt.m_positionWorldOnA = body->getWorldTransform().getOrigin();
            pt.m_positionWorldOnB = worldPointB;
            hits_.push_back({m, cb.m_hitPointWorld});
        }
    }

    void integrateTransforms(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1.0f);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            btTransform predicted;
            body->predictIntegratedTransform(dt, predicted);
            if (wantsSweep(body, predicted)) {
                CcdCallback cb(body, body->getWorldTransform().getOrigin(), predicted.getOrigin(),
                               getBroadphase()->getOverlappingPairCache(), m_dispatcher1,
                               getDispatchInfo().m_allowedCcdPenetration);
                if (sweep(body, predicted, cb)) {
                    // Stop at the time of impact; the contact is resolved next step.
                    body->setHitFraction(cb.m_closestHitFraction);
                    body->predictIntegratedTransform(dt * cb.m_closestHitFraction, predicted);
                    body->setHitFraction(0.0f);
                }
            }
            body->proceedToTransform(predicted);
        }
    }

private:
    std::vector<PredictiveHit> hits_;
};

struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(co); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

// A touching pair of colliders, seen from `a`.
struct PairKey {
    const Collider* lo;
    const Collider* hi;
    bool trigger;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        std::size_t h = std::hash<const void*>()(k.lo);
        h ^= std::hash<const void*>()(k.hi) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h ^ static_cast<std::size_t>(k.trigger);
    }
};

struct PairRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Ref<Collider> aRef, bRef;
    bool trigger = false;
    bool awake = true;
    std::vector<ContactPoint> points;  // seen from a: on b's surface, normals from b toward a
    std::vector<Vec3> pointsOnA;       // the same points on a's surface, for b's view
    Vec3 relativeVelocity{0.0f};       // a minus b
    Vec3 impulse{0.0f};                // on a
    float deepest = 1e30f;
    Vec3 deepestPoint{0.0f};
    PhysicsPart* pa = nullptr;  // valid while gathering only
    PhysicsPart* pb = nullptr;
    PairKey key() const { return a < b ? PairKey{a, b, trigger} : PairKey{b, a, trigger}; }
    bool alive() const { return aRef.get() == a && bRef.get() == b && a && b; }
};

enum class Phase { Enter, Stay, Exit };

// Pair key to record index, open addressing in a buffer kept between steps: emptied at
// every step, grown when needed, never freed, so a steady step allocates nothing.
class PairIndex {
public:
    void clear() {
        if (slots_.empty()) slots_.assign(16, Slot{});
        else std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }
    // The index stored for `k`, and whether `value` was stored for it just now.
    std::pair<std::size_t, bool> emplace(const PairKey& k, std::size_t value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        Slot& s = slots_[probe(k)];
        if (s.used) return {s.value, false};
        s = Slot{k, value, true};
        ++count_;
        return {value, true};
    }
    const std::size_t* find(const PairKey& k) const {
        if (slots_.empty()) return nullptr;
        const Slot& s = slots_[probe(k)];
        return s.used ? &s.value : nullptr;
    }
    bool contains(const PairKey& k) const { return find(k) != nullptr; }

private:
    struct Slot {
        PairKey key{nullptr, nullptr, false};
        std::size_t value = 0;
        bool used = false;
    };
    std::size_t probe(const PairKey& k) const {
        std::uint64_t h = PairKeyHash()(k);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 32;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (slots_[i].used && !(slots_[i].key == k)) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) {
                slots_[probe(s.key)] = s;
                ++count_;
            }
    }
    std::vector<Slot> slots_;  // size a power of two, at most half used
    std::size_t count_ = 0;
};

struct ContactEvent {
    Phase phase;
    std::size_t index;  // into the previous step's pairs for exits, into this step's otherwise
};

// A predictive contact's point, with its place in the world's list (the first one counts).
struct PredictivePoint {
    const btPersistentManifold* manifold;
    std::size_t order;
    btVector3 point;
};

float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

}  // namespace

struct PhysicsWorld::Impl {
    PairFilter filter;
    btEmptyShape empty;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    std::vector<detail::Retired> graveyard;
    std::vector<std::unique_ptr<PhysicsPart>> parts;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::pair<PhysicsBody*, int>> order;  // bodies by depth, rebuilt each step
    std::unordered_map<const GameObject*, PhysicsBody*> bodyByObject;
    std::vector<PairRecord> touching;
    // Buffers of the contact pass, kept between steps with their capacity (records keep
    // their point lists): the pass allocates nothing once the scene has settled.
    std::vector<PairRecord> previous;  // last step's pairs, during the pass only
    std::vector<PairRecord> spare;     // emptied records ready for reuse
    std::vector<PairRecord> frozen;    // copies of this step's pairs that handlers are sent from
    std::vector<ContactEvent> events;
    std::vector<PredictivePoint> predictive;
    PairIndex nowIndex, beforeIndex;
    Collision scratch;
    // Set while messages are sent: tells the pass that a handler tore the world down.
    bool* torndown = nullptr;
    bool matrixDirty = false;
    bool anyPending = false;  // some part waits to be resolved
    float lastDt = Time::kDefaultFixedDeltaTime;

    Impl() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setForceUpdateAllAabbs(false);
        world->setGravity(btVector3(0, 0, 0));  // applied per body
        gCompoundChildShapePairCallback = childShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = childShapesMayTouch;
    }

    ~Impl() {
        if (torndown) *torndown = true;
        for (auto& b : bodies) {
            removeObject(b->solid);
            removeObject(b->sensor);
            if (auto* rb = b->alive.get()) rb->link_.record = nullptr;
        }
        for (auto& p : parts) {
            if (p->own) removeObject(*p->own);
            if (auto* c = p->alive.get()) c->link_.record = nullptr;
        }
        world->releaseAllPredictive();
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        bodies.clear();
        parts.clear();
        graveyard.clear();
    }

    // ----- Bullet objects -----

    void addObject(PhysicsObject& o) {
        if (o.inWorld || !o.co) return;
        if (o.rigid) world->addRigidBody(static_cast<btRigidBody*>(o.co.get()), 1, -1);
        else world->addCollisionObject(o.co.get(), 1, -1);
        o.inWorld = true;
    }

    void removeObject(PhysicsObject& o) {
        if (!o.inWorld) return;
        world->forgetPredictive(o.co.get());
        if (o.rigid) world->removeRigidBody(static_cast<btRigidBody*>(o.co.get()));
        else world->removeCollisionObject(o.co.get());
        o.inWorld = false;
    }

    void wakeAround(const btCollisionObject* co) {
        if (!co || !co->getCollisionShape()) return;
        btVector3 lo, hi;
        co->getCollisionShape()->getAabb(co->getWorldTransform(), lo, hi);
        WakeCallback cb;
        broadphase->aabbTest(lo, hi, cb);
    }

    // Re-adding an object makes the broadphase filter look at its pairs again.
    void reinsert(PhysicsObject& o) {
        if (!o.inWorld) return;
        removeObject(o);
        addObject(o);
        if (auto* rb = btRigidBody::upcast(o.co.get()); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        wakeAround(o.co.get());
    }

    void retire(PhysicsPart& p) {
        if (p.data.shape) p.data.shape->setUserPointer(nullptr);
        graveyard.push_back(std::move(p.data));
        p.data = {};
    }

    // ----- shapes -----

    ShapeKey keyOf(const Collider& c, const PhysicsBody* owner) const {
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

    void buildShape(PhysicsPart& p, const ShapeKey& k) {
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
        if (k.kind != ColliderShape::Heightfield && !(k.kind == ColliderShape::Mesh && !k.hull))
            d.shape->calculateLocalInertia(1.0f, inertia);
        btVector3 lo, hi;
        d.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
            // A solid box of the shape's bounds.
            inertia = btVector3(ext.y() * ext.y() + ext.z() * ext.z(), ext.x() * ext.x() + ext.z() * ext.z(),
                                ext.x() * ext.x() + ext.y() * ext.y()) / 3.0f;
        }
        p.unitInertia = inertia.absolute() + btVector3(1e-6f, 1e-6f, 1e-6f);
        if (p.volume <= 0) p.volume = std::max(8.0f * ext.x() * ext.y() * ext.z(), 1e-9f);
        if (p.inscribed <= 0) p.inscribed = 0.5f * std::min(ext.x(), std::min(ext.y(), ext.z()));
    }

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
        d.heights = h.heights;
        auto [lo, hi] = std::minmax_element(d.heights.begin(), d.heights.end());
        float minH = *lo, maxH = *hi;
        auto shape = std::make_unique<btHeightfieldTerrainShape>(h.samplesX, h.samplesZ, d.heights.data(), minH, maxH,
                                                                 1, false);
        shape->setLocalScaling(btVector3(h.cellSize * s.x, s.y, h.cellSize * s.z));
        shape->buildAccelerator();
        p.shapeOffset = Vec3((h.samplesX - 1) * h.cellSize * 0.5f, (minH + maxH) * 0.5f,
                             (h.samplesZ - 1) * h.cellSize * 0.5f);
        d.shape = std::move(shape);
    }

    // Where the part's shape sits: in its body object's frame, or in the world.
    btTransform placementOf(const PhysicsPart& p) const {
        const Transform& ct = p.collider->transform();
        if (p.owner) {
            // Through the local transforms below the body's object, not through world poses:
            // the same value wherever the body is, so a body in motion is not rebuilt every step.
            const Transform* body = &p.owner->object->transform();
            Vec3 pos = p.collider->center + p.shapeOffset;
            Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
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

    // ----- parts -----

    PhysicsBody* ownerOf(const GameObject& go) const {
        if (bodyByObject.empty()) return nullptr;
        for (const Transform* t = &go.transform(); t; t = t->parent())
            if (auto it = bodyByObject.find(&t->gameObject()); it != bodyByObject.end()) return it->second;
        return nullptr;
    }

    void detachPart(PhysicsPart& p) {
        if (!p.placed) return;
        if (p.owner) {
            std::erase(p.owner->parts, &p);
            for (auto* o : {&p.owner->solid, &p.owner->sensor})
                for (auto*& q : o->parts)
                    if (q == &p) q = nullptr;
            p.owner->shapesDirty = true;
        } else if (p.own) {
            removeObject(*p.own);
            wakeAround(p.own->co.get());
            p.own.reset();
        }
        p.placed = false;
    }

    void makeStaticObject(PhysicsPart& p) {
        if (p.own) {
            removeObject(*p.own);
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

    void resolvePart(PhysicsPart& p) {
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
            if (p.own->inWorld) world->updateSingleAabb(p.own->co.get());
            wakeAround(p.own->co.get());
        }
    }

    // ----- bodies -----

    void computeMass(PhysicsBody& b, const std::vector<PhysicsPart*>& solids) {
        Rigidbody& rb = *b.rb;
        b.customCom = rb.customCenterOfMass_;
        b.com = rb.centerOfMass_;
        if (solids.empty()) {
            b.comFrame = btTransform(btQuaternion::getIdentity(), b.customCom ? bt(b.com) : btVector3(0, 0, 0));
            b.unitInertia = btVector3(1, 1, 1);
            b.inscribed = 0;
        } else if (solids.size() == 1 && !b.customCom) {
            b.comFrame = solids[0]->placement;
            b.unitInertia = solids[0]->unitInertia;
            b.inscribed = solids[0]->inscribed;
        } else {
            btScalar total = 0;
            for (auto* p : solids) total += p->volume;
            auto weight = [&](const PhysicsPart* p) {
                return total > 0 ? p->volume / total : btScalar(1) / static_cast<btScalar>(solids.size());
            };
            btVector3 com(0, 0, 0);
            if (b.customCom) com = bt(b.com);
            else
                for (auto* p : solids) com += p->placement.getOrigin() * weight(p);
            btMatrix3x3 j(0, 0, 0, 0, 0, 0, 0, 0, 0);
            b.inscribed = 1e30f;
            for (auto* p : solids) {
                btScalar w = weight(p);
                const btMatrix3x3& r = p->placement.getBasis();
                btMatrix3x3 local = r.scaled(p->unitInertia) * r.transpose();
                btVector3 d = p->placement.getOrigin() - com;
                btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                  d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                  d.dot(d) - d.z() * d.z());
                for (int row = 0; row < 3; ++row) j[row] += (local[row] + shift[row]) * w;
                b.inscribed = std::min(b.inscribed, p->inscribed);
            }
            btMatrix3x3 rot;
            j.diagonalize(rot, 1e-9f, 32);
            b.unitInertia = btVector3(std::max(j[0][0], btScalar(1e-6f)), std::max(j[1][1], btScalar(1e-6f)),
                                      std::max(j[2][2], btScalar(1e-6f)));
            btQuaternion q;
            rot.getRotation(q);
            b.comFrame = btTransform(q.normalized(), com);
        }
        if (!b.customCom) rb.centerOfMass_ = gl(b.comFrame.getOrigin());
    }

    // The object's pose as the simulation has it.
    btTransform objectPose(const PhysicsBody& b) const {
        if (b.body() && b.hasLast) return b.body()->getWorldTransform() * b.comFrame.inverse();
        return poseOf(b.object->transform());
    }

    void rebuildBody(PhysicsBody& b) {
        b.shapesDirty = false;
        std::erase(b.parts, nullptr);
        btTransform pose = objectPose(b);
        std::vector<PhysicsPart*> solids, sensors;
        for (auto* p : b.parts) {
            if (!p->shape()) continue;
            (p->trigger ? sensors : solids).push_back(p);
        }
        computeMass(b, solids);

        // Solid parts: the rigid body.
        btCollisionShape* shape = &empty;
        std::unique_ptr<btCompoundShape> compound;
        std::uint32_t bits = 0;
        for (auto* p : solids) bits |= 1u << p->layer;
        if (solids.size() == 1 && solids[0]->placement == b.comFrame) {
            shape = solids[0]->shape();
        } else if (!solids.empty()) {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
            btTransform inv = b.comFrame.inverse();
            for (auto* p : solids) compound->addChildShape(inv * p->placement, p->shape());
            shape = compound.get();
        }
        if (!b.solid.co) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, b.unitInertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setUserPointer(&b.solid);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setSleepingThresholds(0.8f, 1.0f);
            b.solid.co = std::move(body);
            b.solid.rigid = true;
            b.solid.body = &b;
        }
        removeObject(b.solid);
        b.body()->setCollisionShape(shape);
        b.solid.compound = std::move(compound);
        b.solid.parts = solids;
        b.solid.layerBits = bits;
        btTransform bw = pose * b.comFrame;
        b.body()->setWorldTransform(bw);
        b.body()->setInterpolationWorldTransform(bw);
        b.massDirty = true;
        applyMass(b);
        addObject(b.solid);
        if (!b.kinematic) b.body()->activate(true);

        // Trigger parts: a kinematic sensor that follows the body.
        removeObject(b.sensor);
        if (sensors.empty()) {
            b.sensor.co.reset();
            b.sensor.compound.reset();
            b.sensor.parts.clear();
            b.sensor.layerBits = 0;
            return;
        }
        if (!b.sensor.co) {
            b.sensor.co = std::make_unique<btCollisionObject>();
            b.sensor.co->setUserPointer(&b.sensor);
            b.sensor.co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
            b.sensor.co->forceActivationState(DISABLE_DEACTIVATION);
            b.sensor.body = &b;
            b.sensor.trigger = true;
        }
        std::unique_ptr<btCompoundShape> sensorCompound;
        std::uint32_t sensorBits = 0;
        for (auto* p : sensors) sensorBits |= 1u << p->layer;
        if (sensors.size() == 1) {
            b.sensorOffset = sensors[0]->placement;
            b.sensor.co->setCollisionShape(sensors[0]->shape());
        } else {
            b.sensorOffset = btTransform::getIdentity();
            sensorCompound = std::make_unique<btCompoundShape>(true, static_cast<int>(sensors.size()));
            for (auto* p : sensors) sensorCompound->addChildShape(p->placement, p->shape());
            b.sensor.co->setCollisionShape(sensorCompound.get());
        }
        b.sensor.compound = std::move(sensorCompound);
        b.sensor.parts = sensors;
        b.sensor.layerBits = sensorBits;
        b.sensor.co->setWorldTransform(pose * b.sensorOffset);
        b.sensor.co->setInterpolationWorldTransform(pose * b.sensorOffset);
        addObject(b.sensor);
    }

    void applyMass(PhysicsBody& b) {
        if (!b.massDirty || !b.body()) return;
        b.massDirty = false;
        btRigidBody* body = b.body();
        b.mass = b.rb->mass;
        if (b.kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btScalar m = std::max(b.rb->mass, 1.0e-6f);
            body->setMassProps(m, b.unitInertia * m);
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        }
        body->updateInertiaTensor();
    }

    void applySettings(PhysicsBody& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body();
        bool pairs = false;
        if (rb.isKinematic != b.kinematic) {
            b.kinematic = rb.isKinematic;
            b.massDirty = true;
            pairs = true;
        }
        if (rb.detectCollisions != b.detect) {
            b.detect = rb.detectCollisions;
            pairs = true;
        }
        if (rb.mass != b.mass) b.massDirty = true;
        applyMass(b);
        body->setGravity(rb.useGravity && !b.kinematic ? bt(Physics::gravity) : btVector3(0, 0, 0));
        auto damping = [dt](float drag) {
            if (!(drag > 0) || !(dt > 0)) return 0.0f;
            return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        };
        body->setDamping(damping(rb.drag), damping(rb.angularDrag));
        int c = rb.constraints;
        using RC = RigidbodyConstraints;
        body->setLinearFactor(btVector3(c & RC::FreezePositionX ? 0 : 1, c & RC::FreezePositionY ? 0 : 1,
                                        c & RC::FreezePositionZ ? 0 : 1));
        body->setAngularFactor(btVector3(c & RC::FreezeRotationX ? 0 : 1, c & RC::FreezeRotationY ? 0 : 1,
                                         c & RC::FreezeRotationZ ? 0 : 1));
        if (!b.kinematic && rb.collisionDetection == CollisionDetectionMode::Continuous && b.inscribed > 0) {
            body->setCcdMotionThreshold(b.inscribed * 0.5f);
            body->setCcdSweptSphereRadius(b.inscribed);
        } else {
            body->setCcdMotionThreshold(0);
            body->setCcdSweptSphereRadius(0);
        }
        if (pairs) {
            reinsert(b.solid);
            reinsert(b.sensor);
        }
    }

    void followSensor(PhysicsBody& b, const btTransform& objectWorld) {
        if (!b.sensor.co) return;
        btTransform t = objectWorld * b.sensorOffset;
        b.sensor.co->setWorldTransform(t);
        b.sensor.co->setInterpolationWorldTransform(t);
        if (b.sensor.inWorld) world->updateSingleAabb(b.sensor.co.get());
    }

    void rememberPose(PhysicsBody& b) {
        const Transform& t = b.object->transform();
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        b.hasLast = true;
    }

    // Picks up a pose set by game code: a teleport.
    void syncPose(PhysicsBody& b) {
        const Transform& t = b.object->transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        if (b.hasLast && pos == b.lastPos && rot == b.lastRot) return;
        btTransform objectWorld(bt(glm::normalize(rot)), bt(pos));
        btTransform bw = objectWorld * b.comFrame;
        btRigidBody* body = b.body();
        if (b.kinematic) {
            body->setWorldTransform(bw);
            body->setInterpolationWorldTransform(bw);
        } else {
            body->setCenterOfMassTransform(bw);
            body->activate(true);
        }
        if (b.solid.inWorld) world->updateSingleAabb(body);
        b.lastPos = pos;
        b.lastRot = rot;
        b.hasLast = true;
        followSensor(b, objectWorld);
    }

    bool needsRebuildForCom(const PhysicsBody& b) const {
        const Rigidbody& rb = *b.rb;
        return rb.customCenterOfMass_ != b.customCom || (b.customCom && rb.centerOfMass_ != b.com);
    }

    // ----- sync -----

    // A full sync (each step) looks at every collider; a query only takes in new colliders
    // and bodies and the poses of bodies.
    void sync(bool full, float dt) {
        if (full || anyPending) {
            anyPending = false;
            for (auto& p : parts)
                if (full || p->needsResolve) resolvePart(*p);
        }
        if (matrixDirty) {
            matrixDirty = false;
            for (auto& p : parts)
                if (p->own) reinsert(*p->own);
            for (auto& b : bodies) {
                reinsert(b->solid);
                reinsert(b->sensor);
            }
        }
        for (auto& b : bodies) {
            bool fresh = !b->body();
            if (b->shapesDirty || fresh || needsRebuildForCom(*b)) rebuildBody(*b);
            if (full || fresh) applySettings(*b, dt);
            syncPose(*b);
        }
        graveyard.clear();
    }

    // ----- stepping -----

    void push(PhysicsBody& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body();
        b.moved = false;
        if (b.kinematic) {
            btTransform cur = body->getWorldTransform();
            b.preV = b.preW = btVector3(0, 0, 0);
            if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
                btTransform obj = cur * b.comFrame.inverse();
                if (rb.hasMovePosition_) obj.setOrigin(bt(rb.movePosition_));
                if (rb.hasMoveRotation_) obj.setRotation(bt(rb.moveRotation_));
                btTransform target = obj * b.comFrame;
                body->setInterpolationWorldTransform(cur);
                body->setWorldTransform(target);
                btTransformUtil::calculateVelocity(cur, target, dt, b.preV, b.preW);
                b.moved = true;
            }
            b.preCom = body->getWorldTransform().getOrigin();
        } else {
            bool wake = rb.wakeRequested_;
            if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
                btTransform obj = body->getWorldTransform() * b.comFrame.inverse();
                if (rb.hasMovePosition_) obj.setOrigin(bt(rb.movePosition_));
                if (rb.hasMoveRotation_) obj.setRotation(bt(rb.moveRotation_));
                body->setCenterOfMassTransform(obj * b.comFrame);
                world->updateSingleAabb(body);
                followSensor(b, obj);
                wake = true;
            }
            Vec3 v = rb.velocity_, w = rb.angularVelocity_;
            if (v != b.pulledV || w != b.pulledW) wake = true;
            btScalar invMass = body->getInvMass();
            const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
            btMatrix3x3 basis = body->getWorldTransform().getBasis();
            btVector3 inertiaLocal(0, 0, 0);
            const btVector3& invLocal = body->getInvInertiaDiagLocal();
            for (int i = 0; i < 3; ++i) inertiaLocal[i] = invLocal[i] != 0 ? 1.0f / invLocal[i] : 0;
            btMatrix3x3 inertiaWorld = basis.scaled(inertiaLocal) * basis.transpose();
            btVector3 lin = bt(v) + bt(rb.impulse_) * invMass + bt(rb.velocityChange_);
            btVector3 ang = bt(w) + invI * bt(rb.angularImpulse_) + bt(rb.angularVelocityChange_);
            btVector3 force = bt(rb.force_) + bt(rb.acceleration_) * std::max(rb.mass, 1.0e-6f);
            btVector3 torque = bt(rb.torque_) + inertiaWorld * bt(rb.angularAcceleration_);
            if (!force.isZero() || !torque.isZero() || rb.impulse_ != Vec3(0.0f) || rb.velocityChange_ != Vec3(0.0f) ||
                rb.angularImpulse_ != Vec3(0.0f) || rb.angularVelocityChange_ != Vec3(0.0f))
                wake = true;
            lin *= body->getLinearFactor();
            ang *= body->getAngularFactor();
            if (rb.maxAngularVelocity > 0 && ang.length() > rb.maxAngularVelocity)
                ang *= rb.maxAngularVelocity / ang.length();
            if (rb.sleepRequested_) {
                lin = ang = btVector3(0, 0, 0);
                force = torque = btVector3(0, 0, 0);
                wake = false;
            }
            body->setLinearVelocity(lin);
            body->setAngularVelocity(ang);
            if (!force.isZero()) body->applyCentralForce(force);
            if (!torque.isZero()) body->applyTorque(torque);
            if (rb.sleepRequested_) body->setActivationState(ISLAND_SLEEPING);
            else if (wake) body->activate(true);
            rb.velocity_ = gl(lin);
            rb.angularVelocity_ = gl(ang);
            b.preV = lin;
            b.preW = ang;
            b.preCom = body->getWorldTransform().getOrigin();
        }
        b.prePos = gl((body->getWorldTransform() * b.comFrame.inverse()).getOrigin());
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0.0f);
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0.0f);
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        rb.sleepRequested_ = rb.wakeRequested_ = false;
    }

    void pull(PhysicsBody& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body();
        Transform& t = b.object->transform();
        if (b.kinematic) {
            if (b.moved) {
                btTransform obj = body->getWorldTransform() * b.comFrame.inverse();
                t.setPosition(gl(obj.getOrigin()));
                t.setRotation(gl(obj.getRotation()));
                rememberPose(b);
                followSensor(b, obj);
            }
            rb.velocity_ = gl(body->getLinearVelocity());
            rb.angularVelocity_ = gl(body->getAngularVelocity());
            rb.sleeping_ = false;
        } else {
            btTransform obj = body->getWorldTransform() * b.comFrame.inverse();
            Vec3 pos = gl(obj.getOrigin());
            const btVector3& lf = body->getLinearFactor();
            if (lf.x() == 0 || lf.y() == 0 || lf.z() == 0) {
                for (int i = 0; i < 3; ++i)
                    if (lf[i] == 0) pos[i] = b.prePos[i];
                obj.setOrigin(bt(pos));
                body->setWorldTransform(obj * b.comFrame);
                body->setInterpolationWorldTransform(obj * b.comFrame);
            }
            t.setPosition(pos);
            t.setRotation(gl(obj.getRotation()));
            rememberPose(b);
            btVector3 v = body->getLinearVelocity() * lf;
            btVector3 w = body->getAngularVelocity() * body->getAngularFactor();
            if (rb.maxAngularVelocity > 0 && w.length() > rb.maxAngularVelocity) w *= rb.maxAngularVelocity / w.length();
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
            rb.velocity_ = gl(v);
            rb.angularVelocity_ = gl(w);
            rb.sleeping_ = !body->isActive();
            if (body->isActive() && b.solid.inWorld) world->updateSingleAabb(body);
            followSensor(b, obj);
        }
        b.pulledV = rb.velocity_;
        b.pulledW = rb.angularVelocity_;
    }

    static int depthOf(const GameObject* o) {
        int d = 0;
        for (const Transform* t = o->transform().parent(); t; t = t->parent()) ++d;
        return d;
    }

    void step(float dt) {
        lastDt = dt;
        sync(true, dt);
        for (auto& b : bodies) push(*b, dt);
        world->stepSimulation(dt, 0, dt);
        // Parents first, so that a child's world pose is written against its parent's new one.
        // A kept buffer and an insertion sort (stable, in place): a step allocates nothing.
        order.clear();
        for (auto& b : bodies) order.push_back({b.get(), depthOf(b->object)});
        for (std::size_t i = 1; i < order.size(); ++i)
            for (std::size_t j = i; j > 0 && order[j].second < order[j - 1].second; --j) std::swap(order[j], order[j - 1]);
        for (auto& [b, depth] : order) pull(*b);
        contacts();
    }

    // ----- contacts -----

    PhysicsPart* partFor(const PhysicsObject& o, int partId, int index, const btVector3& point) const {
        if (o.parts.size() == 1) return o.parts[0];
        if (o.compound && partId == -1 && index >= 0 && index < static_cast<int>(o.parts.size()) && o.parts[index])
            return o.parts[index];
        // A triangle of a mesh inside a compound: the part nearest to the point.
        PhysicsPart* best = nullptr;
        btScalar bestD = 1e30f;
        for (int i = 0; i < static_cast<int>(o.parts.size()); ++i) {
            PhysicsPart* p = o.parts[i];
            if (!p || !p->shape()) continue;
            btTransform wt = o.compound ? o.co->getWorldTransform() * o.compound->getChildTransform(i)
                                        : o.co->getWorldTransform();
            btVector3 lo, hi;
            p->shape()->getAabb(wt, lo, hi);
            btVector3 c = point;
            c.setMax(lo);
            c.setMin(hi);
            btScalar d = (c - point).length2();
            if (d < bestD) {
                bestD = d;
                best = p;
            }
        }
        return best;
    }

    btVector3 velocityAt(const PhysicsPart* p, const btVector3& point) const {
        if (!p || !p->owner) return btVector3(0, 0, 0);
        const PhysicsBody& b = *p->owner;
        return b.preV + b.preW.cross(point - b.preCom);
    }

    static bool awake(const PhysicsPart* p) {
        return p && p->owner && p->owner->body() && (p->owner->kinematic || p->owner->body()->isActive());
    }

    // A record for a pair met this step: an emptied one from the spare list when there is one.
    PairRecord freshRecord() {
        if (spare.empty()) return PairRecord{};
        PairRecord r = std::move(spare.back());
        spare.pop_back();
        return r;
    }

    // Back to a default record, keeping the capacity of its point lists.
    static void recycle(PairRecord& r) {
        std::vector<ContactPoint> points = std::move(r.points);
        std::vector<Vec3> pointsOnA = std::move(r.pointsOnA);
        points.clear();
        pointsOnA.clear();
        r = PairRecord{};
        r.points = std::move(points);
        r.pointsOnA = std::move(pointsOnA);
    }

    const btVector3* predictivePoint(const btPersistentManifold* m) const {
        auto less = [](const PredictivePoint& p, const btPersistentManifold* x) {
            return std::less<const btPersistentManifold*>()(p.manifold, x);
        };
        auto it = std::lower_bound(predictive.begin(), predictive.end(), m, less);
        return it != predictive.end() && it->manifold == m ? &it->point : nullptr;
    }

    void contacts() {
        predictive.clear();
        for (auto& h : world->predictiveHits()) predictive.push_back({h.manifold, predictive.size(), h.point});
        std::sort(predictive.begin(), predictive.end(), [](const PredictivePoint& x, const PredictivePoint& y) {
            if (x.manifold != y.manifold) return std::less<const btPersistentManifold*>()(x.manifold, y.manifold);
            return x.order < y.order;
        });

        // Last step's pairs move aside; this step's are gathered into `touching`.
        previous.swap(touching);
        for (PairRecord& r : touching) {
            recycle(r);
            spare.push_back(std::move(r));
        }
        touching.clear();
        std::vector<PairRecord>& now = touching;
        nowIndex.clear();

        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            if (count == 0) continue;
            PhysicsObject* r0 = recordOf(m->getBody0());
            PhysicsObject* r1 = recordOf(m->getBody1());
            if (!r0 || !r1 || !objectsMayTouch(*r0, *r1)) continue;
            const btVector3* pred = predictivePoint(m);
            bool isPredictive = pred != nullptr;
            bool trig = r0->trigger || r1->trigger;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (!isPredictive && pt.getDistance() > kContactOffset) continue;
                PhysicsPart* p0 = partFor(*r0, pt.m_partId0, pt.m_index0, pt.getPositionWorldOnA());
                PhysicsPart* p1 = partFor(*r1, pt.m_partId1, pt.m_index1, pt.getPositionWorldOnB());
                if (!p0 || !p1 || p0 == p1 || Physics::getIgnoreLayerCollision(p0->layer, p1->layer)) continue;
                // Each side is told where it met the other's surface.
                btVector3 onA = isPredictive ? *pred : pt.getPositionWorldOnA();
                btVector3 onB = isPredictive ? *pred : pt.getPositionWorldOnB();
                btVector3 normal = pt.m_normalWorldOnB;  // from p1 toward p0

                Collider* c0 = p0->collider;
                Collider* c1 = p1->collider;
                PairKey key = c0 < c1 ? PairKey{c0, c1, trig} : PairKey{c1, c0, trig};
                auto [at, inserted] = nowIndex.emplace(key, now.size());
                if (inserted) {
                    PairRecord r = freshRecord();
                    r.a = c0;
                    r.b = c1;
                    r.trigger = trig;
                    r.aRef = c0;
                    r.bRef = c1;
                    r.pa = p0;
                    r.pb = p1;
                    now.push_back(std::move(r));
                }
                PairRecord& rec = now[at];
                if (rec.a != p0->collider) {
                    normal = -normal;
                    std::swap(onA, onB);
                }
                Vec3 nrm = gl(normal);
                rec.points.push_back({gl(onB), nrm, rec.a, rec.b, pt.getDistance()});
                rec.pointsOnA.push_back(gl(onA));
                rec.impulse += nrm * pt.getAppliedImpulse();
                if (pt.getDistance() < rec.deepest) {
                    rec.deepest = pt.getDistance();
                    rec.deepestPoint = gl((onA + onB) * 0.5f);
                }
            }
        }
        for (auto& rec : now) {
            btVector3 p = bt(rec.deepestPoint);
            rec.relativeVelocity = gl(velocityAt(rec.pa, p) - velocityAt(rec.pb, p));
            rec.awake = awake(rec.pa) || awake(rec.pb);
            rec.pa = rec.pb = nullptr;
        }

        beforeIndex.clear();
        for (std::size_t i = 0; i < previous.size(); ++i) beforeIndex.emplace(previous[i].key(), i);

        events.clear();
        for (std::size_t i = 0; i < previous.size(); ++i)
            if (!nowIndex.contains(previous[i].key()) && previous[i].alive()) events.push_back({Phase::Exit, i});
        for (std::size_t i = 0; i < now.size(); ++i) {
            const std::size_t* was = beforeIndex.find(now[i].key());
            bool continuing = was && previous[*was].alive();
            if (!continuing) events.push_back({Phase::Enter, i});
            else if (now[i].awake) events.push_back({Phase::Stay, i});
        }

        // Handlers may add, remove or destroy anything, the world included: messages go out
        // from copies held on this stack (they own the kept buffers meanwhile), each pair
        // checked before each call; the buffers go back only if the world still stands.
        if (frozen.size() < now.size()) frozen.resize(now.size());
        for (std::size_t i = 0; i < now.size(); ++i) frozen[i] = now[i];
        std::vector<PairRecord> gone = std::move(previous);
        std::vector<PairRecord> current = std::move(frozen);
        std::vector<ContactEvent> todo = std::move(events);
        Collision col = std::move(scratch);
        previous.clear();
        frozen.clear();
        events.clear();
        bool dead = false;
        bool* outer = torndown;
        torndown = &dead;
        for (const ContactEvent& e : todo) {
            const PairRecord& rec = e.phase == Phase::Exit ? gone[e.index] : current[e.index];
            if (rec.alive()) dispatch(e.phase, rec, col);
        }
        if (dead) {
            if (outer) *outer = true;
            return;
        }
        torndown = outer;
        for (PairRecord& r : gone) {
            recycle(r);
            spare.push_back(std::move(r));
        }
        gone.clear();
        previous = std::move(gone);
        frozen = std::move(current);
        events = std::move(todo);
        scratch = std::move(col);
    }

    template <class Call>
    static void deliver(GameObject* obj, const Ref<Collider>& self, const Ref<Collider>& other, const Call& call) {
        Ref<GameObject> ref(obj);
        if (!obj->activeInHierarchy()) return;
        for (std::size_t i = 0; ref && i < obj->components().size(); ++i) {
            if (!self || !other) return;
            Component* c = obj->components()[i].get();
            if (!c->isDestroyed()) call(*c);
        }
    }

    template <class Call>
    static void sendTo(const Collider& self, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                       const Call& call) {
        GameObject* own = &self.gameObject();
        Rigidbody* rb = self.attachedRigidbody();
        GameObject* bodyObject = rb ? &rb->gameObject() : nullptr;
        Ref<GameObject> bodyRef(bodyObject);
        deliver(own, selfRef, otherRef, call);
        if (bodyObject && bodyObject != own && bodyRef && selfRef && otherRef) deliver(bodyObject, selfRef, otherRef, call);
    }

    // Fills `c` for one side of a pair, reusing its contact list.
    static void collisionFor(Collision& c, Collider& other, const PairRecord& rec, bool flip, bool withContacts) {
        c.collider = &other;
        c.rigidbody = other.attachedRigidbody();
        c.gameObject = &other.gameObject();
        c.transform = &other.transform();
        c.relativeVelocity = flip ? -rec.relativeVelocity : rec.relativeVelocity;
        c.impulse = Vec3(0.0f);
        c.contacts.clear();
        if (withContacts) {
            c.impulse = flip ? -rec.impulse : rec.impulse;
            c.contacts.reserve(rec.points.size());
            for (std::size_t i = 0; i < rec.points.size(); ++i) {
                const ContactPoint& p = rec.points[i];
                c.contacts.push_back(flip ? ContactPoint{rec.pointsOnA[i], -p.normal, rec.b, rec.a, p.separation} : p);
            }
        }
    }

    static void dispatch(Phase phase, const PairRecord& rec, Collision& col) {
        Ref<Collider> aRef = rec.aRef, bRef = rec.bRef;
        if (rec.trigger) {
            auto side = [&](Collider& self, Collider& other, const Ref<Collider>& sr, const Ref<Collider>& orf) {
                sendTo(self, sr, orf, [&](Component& c) {
                    if (phase == Phase::Enter) c.onTriggerEnter(other);
                    else if (phase == Phase::Stay) c.onTriggerStay(other);
                    else c.onTriggerExit(other);
                });
            };
            side(*rec.a, *rec.b, aRef, bRef);
            if (aRef && bRef) side(*rec.b, *rec.a, bRef, aRef);
            return;
        }
        if (phase != Phase::Exit) {
            auto dynamic = [](const Collider& c) {
                Rigidbody* rb = c.attachedRigidbody();
                return rb && !rb->isKinematic;
            };
            if (!dynamic(*rec.a) && !dynamic(*rec.b)) return;
        }
        auto side = [&](Collider& self, Collider& other, const Ref<Collider>& sr, const Ref<Collider>& orf, bool flip) {
            collisionFor(col, other, rec, flip, phase != Phase::Exit);
            sendTo(self, sr, orf, [&](Component& c) {
                if (phase == Phase::Enter) c.onCollisionEnter(col);
                else if (phase == Phase::Stay) c.onCollisionStay(col);
                else c.onCollisionExit(col);
            });
        };
        side(*rec.a, *rec.b, aRef, bRef, false);
        if (aRef && bRef) side(*rec.b, *rec.a, bRef, aRef, true);
    }

    // ----- queries -----

    static std::uint32_t maskBits(int mask) { return static_cast<std::uint32_t>(mask); }

    // The part a query result is about, or null when the filter rejects it.
    static PhysicsPart* queryPart(const btCollisionObject* co, const btCollisionWorld::LocalShapeInfo* info,
                                  const btVector3& point, std::uint32_t mask, const Impl& self) {
        PhysicsObject* o = recordOf(co);
        if (!o) return nullptr;
        int partId = info ? info->m_shapePart : 0;
        int index = info ? info->m_triangleIndex : -1;
        PhysicsPart* p = self.partFor(*o, partId, index, point);
        if (!p || !(mask & (1u << p->layer))) return nullptr;
        return p;
    }

    static bool objectPasses(const btBroadphaseProxy* proxy, std::uint32_t mask, bool hitTriggers) {
        PhysicsObject* o = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!o || o->parts.empty() || !(o->layerBits & mask)) return false;
        return hitTriggers || !o->trigger;
    }

    void fill(RaycastHit* hit, PhysicsPart* p, const btVector3& point, const btVector3& normal, float distance) const {
        if (!hit) return;
        hit->point = gl(point);
        Vec3 n = gl(normal);
        float len = glm::length(n);
        hit->normal = len > 0 ? n / len : Vec3(0.0f);
        hit->distance = distance;
        hit->collider = p->collider;
        hit->rigidbody = p->owner ? p->owner->rb : nullptr;
        hit->transform = &p->collider->transform();
    }

    struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
        ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t m, bool t, const Impl& i)
            : ClosestRayResultCallback(from, to), mask(m), triggers(t), impl(i) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btVector3 point = m_rayFromWorld.lerp(m_rayToWorld, r.m_hitFraction);
            PhysicsPart* p = queryPart(r.m_collisionObject, r.m_localShapeInfo, point, mask, impl);
            if (!p) return m_closestHitFraction;
            part = p;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        std::uint32_t mask;
        bool triggers;
        const Impl& impl;
        PhysicsPart* part = nullptr;
    };

    struct AllRay final : btCollisionWorld::RayResultCallback {
        AllRay(const btVector3& f, const btVector3& t, std::uint32_t m, bool tr, const Impl& i)
            : from(f), to(t), mask(m), triggers(tr), impl(i) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btVector3 point = from.lerp(to, r.m_hitFraction);
            PhysicsPart* p = queryPart(r.m_collisionObject, r.m_localShapeInfo, point, mask, impl);
            if (!p) return m_closestHitFraction;
            m_collisionObject = r.m_collisionObject;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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
        std::uint32_t mask;
        bool triggers;
        const Impl& impl;
        std::vector<Hit> hits;
    };

    struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
        ClosestSweep(const btVector3& from, const btVector3& to, std::uint32_t m, bool t, const Impl& i)
            : ClosestConvexResultCallback(from, to), mask(m), triggers(t), impl(i) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            PhysicsPart* p = queryPart(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitPointLocal, mask, impl);
            if (!p) return m_closestHitFraction;
            part = p;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        std::uint32_t mask;
        bool triggers;
        const Impl& impl;
        PhysicsPart* part = nullptr;
    };

    struct Overlap final : btCollisionWorld::ContactResultCallback {
        Overlap(const btCollisionObject* me, std::uint32_t m, bool t, const Impl& i)
            : self(me), mask(m), triggers(t), impl(i) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (proxy->m_clientObject == self) return false;
            return objectPasses(proxy, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                                 const btCollisionObjectWrapper* w1, int partId1, int index1) override {
            if (cp.getDistance() > 1e-4f) return 0;
            bool firstIsMe = w0->getCollisionObject() == self;
            const btCollisionObject* other = firstIsMe ? w1->getCollisionObject() : w0->getCollisionObject();
            btCollisionWorld::LocalShapeInfo info{firstIsMe ? partId1 : partId0, firstIsMe ? index1 : index0};
            btVector3 point = firstIsMe ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
            if (PhysicsPart* p = queryPart(other, &info, point, mask, impl))
                if (std::find(found.begin(), found.end(), p->collider) == found.end()) found.push_back(p->collider);
            return 0;
        }
        const btCollisionObject* self;
        std::uint32_t mask;
        bool triggers;
        const Impl& impl;
        std::vector<Collider*> found;
    };

    static bool ray(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& from, btVector3& to,
                    float& length) {
        float len = glm::length(direction);
        if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
        length = std::min(maxDistance, kMaxRayLength);
        from = bt(origin);
        to = bt(origin + direction / len * length);
        return true;
    }
};

// ----- PhysicsWorld -----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return gCurrent; }

PhysicsWorld& PhysicsWorld::require() {
    if (gCurrent) return *gCurrent;
    Engine& e = Engine::get();
    if (auto* w = e.system<PhysicsWorld>()) return *w;
    return *static_cast<PhysicsWorld*>(e.addSystem(std::make_unique<PhysicsWorld>()));
}

void PhysicsWorld::fixedStep(float dt) {
    if (dt > 0) impl_->step(dt);
}

void PhysicsWorld::syncTransforms() { impl_->sync(true, impl_->lastDt); }

void PhysicsWorld::addCollider(Collider& c) {
    if (c.link_.record) return;
    auto p = std::make_unique<PhysicsPart>();
    p->collider = &c;
    p->alive = &c;
    c.link_.record = p.get();
    impl_->parts.push_back(std::move(p));
    impl_->anyPending = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    PhysicsPart* p = c.link_.record;
    if (!p) return;
    c.link_.record = nullptr;
    impl_->detachPart(*p);
    impl_->retire(*p);
    std::erase_if(impl_->parts, [p](auto& q) { return q.get() == p; });
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.link_.record) return;
    GameObject* go = &rb.gameObject();
    if (impl_->bodyByObject.count(go)) {
        log::warning("physics: '{}' has more than one Rigidbody; the extra one is ignored", go->path());
        return;
    }
    auto b = std::make_unique<PhysicsBody>();
    b->rb = &rb;
    b->alive = &rb;
    b->object = go;
    b->kinematic = rb.isKinematic;
    b->detect = rb.detectCollisions;
    rb.link_.record = b.get();
    impl_->bodyByObject[go] = b.get();
    impl_->bodies.push_back(std::move(b));
    // Colliders below it may now be its parts.
    for (Collider* c : go->GetComponentsInChildren<Collider>(true))
        if (c->link_.record) c->link_.record->needsResolve = true;
    impl_->anyPending = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    PhysicsBody* b = rb.link_.record;
    if (!b) return;
    rb.link_.record = nullptr;
    for (PhysicsPart* p : b->parts) {
        if (!p) continue;
        p->owner = nullptr;
        p->placed = false;
        p->needsResolve = true;
    }
    impl_->anyPending = true;
    b->parts.clear();
    impl_->removeObject(b->solid);
    impl_->removeObject(b->sensor);
    if (auto it = impl_->bodyByObject.find(b->object); it != impl_->bodyByObject.end() && it->second == b)
        impl_->bodyByObject.erase(it);
    std::erase_if(impl_->bodies, [b](auto& q) { return q.get() == b; });
}

void PhysicsWorld::layerMatrixChanged() { impl_->matrixDirty = true; }

bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
    PhysicsBody* b = rb.link_.record;
    return b && b->body() && !b->kinematic && !b->body()->isActive();
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->parts.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::touchingPairCount() const { return impl_->touching.size(); }

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, bool hitTriggers) {
    btVector3 from, to;
    float length;
    if (!Impl::ray(origin, direction, maxDistance, from, to, length)) return false;
    impl_->sync(false, impl_->lastDt);
    Impl::ClosestRay cb(from, to, Impl::maskBits(layerMask), hitTriggers, *impl_);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.part) return false;
    impl_->fill(hit, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!Impl::ray(origin, direction, maxDistance, from, to, length)) return out;
    impl_->sync(false, impl_->lastDt);
    Impl::AllRay cb(from, to, Impl::maskBits(layerMask), hitTriggers, *impl_);
    impl_->world->rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        impl_->fill(&r, h.part, h.point, h.normal, h.fraction * length);
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, bool hitTriggers) {
    btVector3 from, to;
    float length;
    if (!Impl::ray(origin, direction, maxDistance, from, to, length)) return false;
    impl_->sync(false, impl_->lastDt);
    btSphereShape sphere(std::max(radius, kMinSize));
    Impl::ClosestSweep cb(from, to, Impl::maskBits(layerMask), hitTriggers, *impl_);
    impl_->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.part) return false;
    impl_->fill(hit, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int layerMask,
                                                   bool hitTriggers) {
    impl_->sync(false, impl_->lastDt);
    btSphereShape sphere(std::max(radius, kMinSize));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Impl::Overlap cb(&probe, Impl::maskBits(layerMask), hitTriggers, *impl_);
    impl_->world->contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::raycastCollider(const Collider& c, const Vec3& origin, const Vec3& direction, float maxDistance,
                                   RaycastHit* hit) {
    btVector3 from, to;
    float length;
    if (!Impl::ray(origin, direction, maxDistance, from, to, length)) return false;
    impl_->sync(false, impl_->lastDt);
    PhysicsPart* p = c.link_.record;
    if (!p || !p->shape()) return false;
    PhysicsObject* o = p->owner ? (p->trigger ? &p->owner->sensor : &p->owner->solid) : p->own.get();
    if (!o || !o->co) return false;
    btTransform wt = p->placement;
    if (p->owner) wt = impl_->objectPose(*p->owner) * p->placement;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), o->co.get(), p->shape(), wt, cb);
    if (!cb.hasHit()) return false;
    impl_->fill(hit, p, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

bool PhysicsWorld::colliderBounds(const Collider& c, Bounds& out) {
    PhysicsPart* p = c.link_.record;
    if (!p) return false;
    if (p->needsResolve) impl_->sync(false, impl_->lastDt);
    if (!p->shape()) return false;
    // From the collider's transform as it is now.
    btTransform wt = p->placement;
    if (p->owner) wt = poseOf(p->owner->object->transform()) * p->placement;
    else {
        const Transform& ct = c.transform();
        wt = btTransform(bt(glm::normalize(ct.rotation())), bt(ct.TransformPoint(c.center + p->shapeOffset)));
    }
    btVector3 lo, hi;
    p->shape()->getAabb(wt, lo, hi);
    out.center = gl((lo + hi) * 0.5f);
    out.extents = gl((hi - lo) * 0.5f);
    return true;
}

}  // namespace aero
