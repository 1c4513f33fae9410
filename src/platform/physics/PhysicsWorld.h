#pragma once
// The simulation: an engine system created the first time a physics component needs it,
// stepped once per fixed step (after every fixedUpdate), torn down with the engine.
//
// Each step: the world takes in what game code changed (colliders added or removed,
// bodies teleported through their transforms, settings, velocities, forces), advances by
// exactly one step of dt, writes poses and velocities back, then compares the touching
// pairs with the previous step and sends the contact and trigger messages.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace aero {

class Collider;
class Rigidbody;
struct Bounds;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, null if none was created yet (never creates one).
    static PhysicsWorld* current();
    // The world of the running engine, created if needed.
    static PhysicsWorld& require();

    void fixedStep(float dt) override;
    // Takes in every change made by game code, static colliders included.
    void syncTransforms();

    // Queries (see Physics).
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit* hit,
                 bool hitTriggers, const Rigidbody* ignore = nullptr);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                       bool hitTriggers);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                    int layerMask, bool hitTriggers);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask, bool hitTriggers);
    bool raycastCollider(const Collider& c, const Vec3& origin, const Vec3& direction, float maxDistance,
                         RaycastHit* hit);
    bool colliderBounds(const Collider& c, Bounds& out);

    // Registration, called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void layerMatrixChanged();
    bool bodySleeping(const Rigidbody& rb) const;

    // For tests and diagnostics.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::size_t touchingPairCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace aero
