#pragma once
// Inside the physics world (included by the physics sources only): Bullet's discrete world,
// with continuous collision for every body shape (Bullet's own only sweeps convex shapes; the
// sweep uses a sphere anyway) and a record of the predictive contacts, which are reported like
// touching contacts.

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace aero::detail {

struct CcdCallback;

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    struct PredictiveHit {
        const btPersistentManifold* manifold;
        btVector3 point;  // on the surface that was hit
    };
    const std::vector<PredictiveHit>& predictiveHits() const { return hits_; }

    // Drops the predictive contacts of an object leaving the world.
    void forgetPredictive(const btCollisionObject* o);
    void releaseAllPredictive();

protected:
    bool sweep(btRigidBody* body, const btTransform& predicted, CcdCallback& cb);
    bool wantsSweep(btRigidBody* body, const btTransform& predicted);
    void createPredictiveContacts(btScalar dt) override;
    void integrateTransforms(btScalar dt) override;

private:
    std::vector<PredictiveHit> hits_;
};

}  // namespace aero::detail
