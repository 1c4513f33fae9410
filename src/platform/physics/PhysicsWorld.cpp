// The physics world on Bullet: setting Bullet up, the registration of colliders and bodies,
// and the step. What each of the world's other sources does is listed in PhysicsWorldImpl.h.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

using detail::DynamicsWorld;
using detail::PhysicsBody;
using detail::PhysicsObject;
using detail::PhysicsPart;

namespace {

// Keeps the records that tie colliders and bodies to Bullet, and runs the step. Adding a component
// makes a record and sets flags; its shape and placement follow later, when the part is resolved.
// A step syncs, pushes each body to Bullet, simulates, pulls the bodies back parents first, and
// ends with the contacts. Removed records go to spare lists for reuse, and retired shapes wait in
// a graveyard while Bullet objects may still point at them.
PhysicsWorld* gCurrent = nullptr;

// Parts of compounds on layers that ignore each other do not touch.
bool childShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    // buildShape points each shape at its part and retire clears that pointer. A shape with no
    // part is let through.
    auto* a = s0 ? static_cast<const PhysicsPart*>(s0->getUserPointer()) : nullptr;
    auto* b = s1 ? static_cast<const PhysicsPart*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return !Physics::getIgnoreLayerCollision(a->layer, b->layer);
}

struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(co); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

int depthOf(const GameObject* o) {
    int d = 0;
    for (const Transform* t = o->transform().parent(); t; t = t->parent()) ++d;
    return d;
}

// A record from the spare ones when there are, a new one otherwise.
template <class T>
std::unique_ptr<T> takeSpare(std::vector<std::unique_ptr<T>>& spares) {
    if (spares.empty()) return std::make_unique<T>();
    std::unique_ptr<T> r = std::move(spares.back());
    spares.pop_back();
    return r;
}

// `record` taken out of the live list; null when it is not there.
template <class T>
std::unique_ptr<T> takeOut(std::vector<std::unique_ptr<T>>& live, const T* record) {
    auto it = std::find_if(live.begin(), live.end(), [record](auto& q) { return q.get() == record; });
    if (it == live.end()) return nullptr;
    std::unique_ptr<T> r = std::move(*it);
    live.erase(it);
    return r;
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    boxSphere.m_swapped = true;
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, 0, 0));  // applied per body
    gCompoundChildShapePairCallback = childShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = childShapesMayTouch;
}

PhysicsWorld::Impl::~Impl() {
    if (torndown) *torndown = true;
    for (auto& b : bodies) {
        removeObject(b->solid);
        removeObject(b->sensor);
        // The component may outlive the world, so it must not keep a pointer to a freed record.
        if (auto* rb = b->alive.get()) rb->link_.record = nullptr;
    }
    for (auto& p : parts) {
        if (p->own) removeObject(*p->own);
        if (auto* c = p->alive.get()) c->link_.record = nullptr;
    }
    world->releaseAllPredictive();
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    // Bodies go before parts and the graveyard, because their Bullet objects can point at shapes
    // held there.
    bodies.clear();
    parts.clear();
    graveyard.clear();
}

// ----- Bullet objects -----

void PhysicsWorld::Impl::addObject(PhysicsObject& o) {
    if (o.inWorld || !o.co) return;
    // Group 1 and mask -1 are the same for each object added here, so they exclude nothing; the
    // filter callback set in the constructor decides which pairs form.
    if (o.rigid) world->addRigidBody(static_cast<btRigidBody*>(o.co.get()), 1, -1);
    else world->addCollisionObject(o.co.get(), 1, -1);
    o.inWorld = true;
}

void PhysicsWorld::Impl::removeObject(PhysicsObject& o) {
    if (!o.inWorld) return;
    world->forgetPredictive(o.co.get());
    if (o.rigid) world->removeRigidBody(static_cast<btRigidBody*>(o.co.get()));
    else world->removeCollisionObject(o.co.get());
    o.inWorld = false;
}

// Activates the dynamic bodies whose bounds meet this object's. Bullet does not wake a sleeping
// body when a static support is removed or moved, so callers do it here, while the object still
// has its shape and transform.
void PhysicsWorld::Impl::wakeAround(const btCollisionObject* co) {
    if (!co || !co->getCollisionShape()) return;
    btVector3 lo, hi;
    co->getCollisionShape()->getAabb(co->getWorldTransform(), lo, hi);
    WakeCallback cb;
    broadphase->aabbTest(lo, hi, cb);
}

// Taking the object out drops its overlapping pairs and adding it finds them again, so they pass
// the filter anew.
void PhysicsWorld::Impl::reinsert(PhysicsObject& o) {
    if (!o.inWorld) return;
    removeObject(o);
    addObject(o);
    if (auto* rb = btRigidBody::upcast(o.co.get()); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
    wakeAround(o.co.get());
}

std::unique_ptr<detail::PhysicsPart> PhysicsWorld::Impl::newPart() { return takeSpare(spareParts); }

std::unique_ptr<detail::PhysicsBody> PhysicsWorld::Impl::newBody() { return takeSpare(spareBodies); }

void PhysicsWorld::Impl::keepSpare(std::unique_ptr<PhysicsPart> p) {
    *p = PhysicsPart{};
    spareParts.push_back(std::move(p));
}

void PhysicsWorld::Impl::keepSpare(std::unique_ptr<PhysicsBody> b) {
    // A new record, but with the memory of its part lists.
    std::vector<PhysicsPart*> all = std::move(b->parts), solid = std::move(b->solid.parts),
                              sensor = std::move(b->sensor.parts);
    *b = PhysicsBody{};
    // Clearing drops the pointers but keeps the capacity. The lists were moved out first because
    // the reset above would have replaced them.
    all.clear();
    solid.clear();
    sensor.clear();
    b->parts = std::move(all);
    b->solid.parts = std::move(solid);
    b->sensor.parts = std::move(sensor);
    spareBodies.push_back(std::move(b));
}

// The shape is parked, not freed, since a static object or a body's compound may point at it until
// that is rebuilt. Its user pointer is cleared because the part's record can be reused before
// then.
void PhysicsWorld::Impl::retire(PhysicsPart& p) {
    if (p.data.shape) p.data.shape->setUserPointer(nullptr);
    graveyard.push_back(std::move(p.data));
    p.data = {};
}

// ----- stepping -----

void PhysicsWorld::Impl::step(float dt) {
    lastDt = dt;
    sync(true, dt);
    for (auto& b : bodies) push(*b, dt);
    // With 0 substeps Bullet advances once by exactly dt, without splitting the time into fixed
    // steps.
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

// ----- PhysicsWorld -----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return gCurrent; }

// Returns the current world, else the engine's, else a new one that the engine then owns. The
// constructor sets gCurrent, so the next call returns at the first test.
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
    std::unique_ptr<PhysicsPart> p = impl_->newPart();
    p->collider = &c;
    p->alive = &c;
    // The record stays at this address when its unique_ptr moves into the list, so the link holds
    // until the record is removed.
    c.link_.record = p.get();
    impl_->parts.push_back(std::move(p));
    impl_->anyPending = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    PhysicsPart* p = c.link_.record;
    if (!p) return;
    c.link_.record = nullptr;
    // Detaching comes first: it reads a static object's shape to wake the bodies around it, and
    // retire moves that shape away.
    impl_->detachPart(*p);
    impl_->retire(*p);
    if (auto gone = takeOut(impl_->parts, p)) impl_->keepSpare(std::move(gone));
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.link_.record) return;
    GameObject* go = &rb.gameObject();
    if (impl_->bodyByObject.count(go)) {
        log::warning("physics: '{}' has more than one Rigidbody; the extra one is ignored", go->path());
        return;
    }
    std::unique_ptr<PhysicsBody> b = impl_->newBody();
    b->rb = &rb;
    b->alive = &rb;
    b->object = go;
    b->kinematic = rb.isKinematic;
    b->detect = rb.detectCollisions;
    rb.link_.record = b.get();
    // Reuses a map node taken out by removeBody, with a new key and value, so the insert needs no
    // new node.
    if (auto& spare = impl_->spareEntries; !spare.empty()) {
        auto entry = std::move(spare.back());
        spare.pop_back();
        entry.key() = go;
        entry.mapped() = b.get();
        impl_->bodyByObject.insert(std::move(entry));
    } else {
        impl_->bodyByObject[go] = b.get();
    }
    impl_->bodies.push_back(std::move(b));
    // Colliders below it may now be its parts.
    go->GetComponentsInChildren(impl_->collidersBelow, true);
    // ownerOf decides later, so a collider below a nearer body stays with that one. Colliders
    // without a record are not registered and are skipped.
    for (Collider* c : impl_->collidersBelow)
        if (c->link_.record) c->link_.record->needsResolve = true;
    impl_->anyPending = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    PhysicsBody* b = rb.link_.record;
    if (!b) return;
    rb.link_.record = nullptr;
    // The parts keep their shapes and keys. Being unplaced, they take the first branch of
    // resolvePart, which finds the next body above or makes a static object.
    for (PhysicsPart* p : b->parts) {
        if (!p) continue;
        p->owner = nullptr;
        p->placed = false;
        p->needsResolve = true;
    }
    impl_->anyPending = true;
    b->parts.clear();
    // Both objects leave the world before keepSpare, whose reset of the record destroys them.
    impl_->removeObject(b->solid);
    impl_->removeObject(b->sensor);
    if (auto it = impl_->bodyByObject.find(b->object); it != impl_->bodyByObject.end() && it->second == b)
        impl_->spareEntries.push_back(impl_->bodyByObject.extract(it));
    if (auto gone = takeOut(impl_->bodies, b)) impl_->keepSpare(std::move(gone));
}

void PhysicsWorld::layerMatrixChanged() { impl_->matrixDirty = true; }

bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
    PhysicsBody* b = rb.link_.record;
    // False for a kinematic body, and for one that has no Bullet body yet.
    return b && b->body() && !b->kinematic && !b->body()->isActive();
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->parts.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::touchingPairCount() const { return impl_->touching.size(); }

}  // namespace aero
