#pragma once
// Inside the physics world (included by the physics sources only): the records it keeps for
// colliders and bodies, and the state its sources share. The world's work is split by job:
//  - PhysicsWorld.cpp: setting up Bullet, registration, the step;
//  - PhysicsShapes.cpp: the Bullet shape of each collider and where it sits;
//  - PhysicsBodies.cpp: bodies and their settings, game state in before a step and out after;
//  - PhysicsContacts.cpp: the touching pairs and their contact and trigger messages;
//  - PhysicsQueries.cpp: ray casts, sphere casts and overlaps;
//  - DynamicsWorld.cpp: continuous collision.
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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsContacts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

namespace detail {

// Sizes below this are raised to it, so that no shape is degenerate.
constexpr btScalar kMinSize = 1.0e-4f;

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat gl(const btQuaternion& q) { return glm::normalize(Quat(q.w(), q.x(), q.y(), q.z())); }
inline btTransform poseOf(const Transform& t) {
    return btTransform(bt(glm::normalize(t.rotation())), bt(t.position()));
}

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

inline bool layersMayCollide(std::uint32_t a, std::uint32_t b) {
    for (int l = 0; l < Physics::kLayerCount && a; ++l, a >>= 1)
        if ((a & 1u) && (Physics::collisionMask(l) & b)) return true;
    return false;
}

inline PhysicsObject* recordOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsObject*>(co->getUserPointer()) : nullptr;
}

inline bool objectsMayTouch(const PhysicsObject& a, const PhysicsObject& b) {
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

}  // namespace detail

struct PhysicsWorld::Impl {
    using PhysicsBody = detail::PhysicsBody;
    using PhysicsObject = detail::PhysicsObject;
    using PhysicsPart = detail::PhysicsPart;
    using PairRecord = detail::PairRecord;

    detail::PairFilter filter;
    btEmptyShape empty;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    // The exact test of a sphere against a box, both ways round, in place of Bullet's general
    // convex one: that one turns the normal round now and then for a sphere far from the box's
    // centre (a wheel on a runway), and the solver then pushes the sphere into the box.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<detail::DynamicsWorld> world;
    std::vector<detail::Retired> graveyard;
    std::vector<std::unique_ptr<PhysicsPart>> parts;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::pair<PhysicsBody*, int>> order;  // bodies by depth, rebuilt each step
    std::unordered_map<const GameObject*, PhysicsBody*> bodyByObject;
    // Records of removed colliders and bodies, emptied but keeping their lists' memory, and the
    // freed map entries: a shot or effect that comes back from its pool allocates nothing here.
    std::vector<std::unique_ptr<PhysicsPart>> spareParts;
    std::vector<std::unique_ptr<PhysicsBody>> spareBodies;
    std::vector<std::unordered_map<const GameObject*, PhysicsBody*>::node_type> spareEntries;
    std::vector<Collider*> collidersBelow;              // addBody's scan
    std::vector<PhysicsPart*> solidParts, sensorParts;  // rebuildBody's split
    std::vector<PairRecord> touching;
    // Buffers of the contact pass, kept between steps with their capacity (records keep
    // their point lists): the pass allocates nothing once the scene has settled.
    std::vector<PairRecord> previous;  // last step's pairs, during the pass only
    std::vector<PairRecord> spare;     // emptied records ready for reuse
    std::vector<PairRecord> frozen;    // copies of this step's pairs that handlers are sent from
    std::vector<detail::ContactEvent> events;
    std::vector<detail::PredictivePoint> predictive;
    detail::PairIndex nowIndex, beforeIndex;
    Collision scratch;
    // Set while messages are sent: tells the pass that a handler tore the world down.
    bool* torndown = nullptr;
    bool matrixDirty = false;
    bool anyPending = false;  // some part waits to be resolved
    float lastDt = Time::kDefaultFixedDeltaTime;

    Impl();
    ~Impl();

    // Bullet objects and the step (PhysicsWorld.cpp).
    void addObject(PhysicsObject& o);
    void removeObject(PhysicsObject& o);
    void wakeAround(const btCollisionObject* co);
    // Re-adding an object makes the broadphase filter look at its pairs again.
    void reinsert(PhysicsObject& o);
    void retire(PhysicsPart& p);
    // A new record, from the spare ones when there are; a removed one goes back emptied.
    std::unique_ptr<PhysicsPart> newPart();
    std::unique_ptr<PhysicsBody> newBody();
    void keepSpare(std::unique_ptr<PhysicsPart> p);
    void keepSpare(std::unique_ptr<PhysicsBody> b);
    void step(float dt);

    // Shapes and parts (PhysicsShapes.cpp).
    void buildShape(PhysicsPart& p, const detail::ShapeKey& k);
    PhysicsBody* ownerOf(const GameObject& go) const;
    void detachPart(PhysicsPart& p);
    void makeStaticObject(PhysicsPart& p);
    void resolvePart(PhysicsPart& p);

    // Bodies (PhysicsBodies.cpp).
    void computeMass(PhysicsBody& b, const std::vector<PhysicsPart*>& solids);
    // The object's pose as the simulation has it.
    btTransform objectPose(const PhysicsBody& b) const;
    void rebuildBody(PhysicsBody& b);
    void applyMass(PhysicsBody& b);
    void applySettings(PhysicsBody& b, float dt);
    void followSensor(PhysicsBody& b, const btTransform& objectWorld);
    void rememberPose(PhysicsBody& b);
    // Picks up a pose set by game code: a teleport.
    void syncPose(PhysicsBody& b);
    bool needsRebuildForCom(const PhysicsBody& b) const;
    // A full sync (each step) looks at every collider; a query only takes in new colliders
    // and bodies and the poses of bodies.
    void sync(bool full, float dt);
    void push(PhysicsBody& b, float dt);
    void pull(PhysicsBody& b);

    // Contacts (PhysicsContacts.cpp).
    // The part of an object that a contact or a query result is about.
    PhysicsPart* partFor(const PhysicsObject& o, int partId, int index, const btVector3& point) const;
    btVector3 velocityAt(const PhysicsPart* p, const btVector3& point) const;
    // A record for a pair met this step: an emptied one from the spare list when there is one.
    PairRecord freshRecord();
    const btVector3* predictivePoint(const btPersistentManifold* m) const;
    void contacts();
};

}  // namespace aero
