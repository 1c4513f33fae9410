// Continuous collision and the record of predictive contacts: see DynamicsWorld.h.

#include "platform/physics/DynamicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace aero::detail {

// The swept-sphere test of continuous collision: the closest object ahead that the body
// would collide with and respond to, approached head-on.
struct CcdCallback final : btCollisionWorld::ClosestConvexResultCallback {
    CcdCallback(btCollisionObject* me, const btVector3& from, const btVector3& to, btOverlappingPairCache* cache,
                btDispatcher* dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), cache_(cache), dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {}

    // Applies the filters of an ordinary collision to the sweep: the broadphase pair filter, then
    // the dispatcher's test, then whether the pair would respond. Without the last one a trigger
    // could stop a fast body.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == me_) return false;
        if (!cache_->needsBroadphaseCollision(proxy, me_->getBroadphaseHandle())) return false;
        if (!dispatcher_->needsCollision(me_, other)) return false;
        return dispatcher_->needsResponse(me_, other);
    }

    // Returning 1 turns a hit away without recording it, so m_closestHitFraction keeps its value
    // and a farther valid hit can still be found.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == me_ || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The motion has to run against the surface by more than the allowed penetration. With
        // 0.04 allowed and an upward normal, a move of (1, -0.5, 0) gives -0.5 and counts, while a
        // slide of (1, 0, 0) gives 0 and is dropped. Otherwise a body sliding along a floor would
        // be stopped by it.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1;
        // A farther hit must leave before hitChild is written, or the child index would no longer
        // belong to the closest hit.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        // Bullet marks the child of a compound shape with a shape part of -1 and puts the child's
        // index in m_triangleIndex. For other shapes hitChild is -1.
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

void DynamicsWorld::forgetPredictive(const btCollisionObject* o) {
    // Runs from the back because removal swaps in the last element, which has been visited
    // already.
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        if (m->getBody0() != o && m->getBody1() != o) continue;
        // The hit records point at the manifold, so they go before it is released.
        std::erase_if(hits_, [m](const PredictiveHit& h) { return h.manifold == m; });
        m_dispatcher1->releaseManifold(m);
        m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
        m_predictiveManifolds.pop_back();
    }
}

void DynamicsWorld::releaseAllPredictive() {
    hits_.clear();
    releasePredictiveContacts();
}

bool DynamicsWorld::sweep(btRigidBody* body, const btTransform& predicted, CcdCallback& cb) {
    btTransform to = predicted;
    // Keeping the present rotation makes the sweep a pure translation, which is all a sphere
    // around the centre of mass needs.
    to.setBasis(body->getWorldTransform().getBasis());
    btSphereShape sphere(body->getCcdSweptSphereRadius());
    convexSweepTest(&sphere, body->getWorldTransform(), to, cb);
    return cb.hasHit() && cb.m_closestHitFraction < 1.0f;
}

bool DynamicsWorld::wantsSweep(btRigidBody* body, const btTransform& predicted) {
    if (!getDispatchInfo().m_useContinuous || body->getCcdSquareMotionThreshold() == 0) return false;
    // Squares are compared to avoid a root. A motion threshold of 0.25 is stored as 0.0625: a move
    // of 0.2 (0.04) is not swept, a move of 0.3 (0.09) is.
    btScalar sq = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
    return body->getCcdSquareMotionThreshold() < sq && body->getCcdSweptSphereRadius() > 0;
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    // Last step's contacts are dropped first; hits_ goes ahead of the manifolds it points to.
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
        // The gap along the normal: a predicted move of (0, -2, 0) hitting an upward normal at
        // fraction 0.25 gives 0.5. Being positive, it lets the solver close the gap within the
        // step but not pass through.
        btScalar distance = distVec.dot(-cb.m_hitNormalWorld);
        btPersistentManifold* m = m_dispatcher1->getNewManifold(body, cb.m_hitCollisionObject);
        m_predictiveManifolds.push_back(m);
        // This is the centre of the swept sphere at impact, not a point on the surface. The
        // surface point is kept separately in hits_.
        btVector3 worldPointB = body->getWorldTransform().getOrigin() + distVec;
        btVector3 localPointB = cb.m_hitCollisionObject->getWorldTransform().inverse() * worldPointB;
        btManifoldPoint point(btVector3(0, 0, 0), localPointB, cb.m_hitNormalWorld, distance);
        point.m_index1 = cb.hitChild;
        // The flag marks the point as predictive, since its distance may exceed what Bullet
        // accepts for a touching contact.
        int index = m->addManifoldPoint(point, true);
        btManifoldPoint& pt = m->getContactPoint(index);
        // No bounce is applied while the body is still short of the surface.
        pt.m_combinedRestitution = 0;
        pt.m_combinedFriction = gCalculateCombinedFrictionCallback(body, cb.m_hitCollisionObject);
        pt.m_positionWorldOnA = body->getWorldTransform().getOrigin();
        pt.m_positionWorldOnB = worldPointB;
        hits_.push_back({m, cb.m_hitPointWorld});
    }
}

// Moves the bodies with the velocities the solver left. The sweep is repeated because those may
// differ from the ones the predictive contacts were made with.
void DynamicsWorld::integrateTransforms(btScalar dt) {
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
                // The pose is predicted again for the shortened time: with dt 0.02 and a hit at
                // 0.25 the body advances 0.005 seconds, in rotation as well as position. The rest
                // of the step's motion is dropped.
                body->predictIntegratedTransform(dt * cb.m_closestHitFraction, predicted);
                body->setHitFraction(0.0f);
            }
        }
        body->proceedToTransform(predicted);
    }
}

}  // namespace aero::detail
