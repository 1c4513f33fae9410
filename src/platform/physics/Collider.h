#pragma once
// Collision shapes. A collider below a Rigidbody (on its object or a child, not under
// another Rigidbody) is a part of that body; one with no Rigidbody above it is static.
// Disabling the component or deactivating its object takes it out of the simulation.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

namespace detail {
struct PhysicsPart;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Heightfield };

class Collider : public Component {
public:
    ~Collider() override;

    // No collision response; onTriggerEnter/Stay/Exit instead.
    bool isTrigger = false;
    // Offset of the shape in the object's local space (scaled with the object).
    Vec3 center{0.0f};

    virtual ColliderShape shapeKind() const = 0;

    // The body this collider is a part of, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics world has it; empty (at the object's
    // position) while the collider is not in the simulation.
    Bounds bounds() const;
    // Ray against this collider alone.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr) const;

    // Mesh and height data are picked up when their sizes change; after changing values in
    // place, call refresh().
    void refresh() { ++generation_; }
    unsigned generation() const { return generation_; }

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

private:
    friend class PhysicsWorld;
    unsigned generation_ = 0;
    detail::PhysicsLink<detail::PhysicsPart> link_;
};

class BoxCollider final : public Collider {
    AERO_COMPONENT(BoxCollider)

public:
    Vec3 size{1.0f};

    ColliderShape shapeKind() const override { return ColliderShape::Box; }
    void fields(FieldVisitor& v) override;
};

class SphereCollider final : public Collider {
    AERO_COMPONENT(SphereCollider)

public:
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

    ColliderShape shapeKind() const override { return ColliderShape::Sphere; }
    void fields(FieldVisitor& v) override;
};

class CapsuleCollider final : public Collider {
    AERO_COMPONENT(CapsuleCollider)

public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 = x, 1 = y, 2 = z

    ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
    void fields(FieldVisitor& v) override;
};

// A triangle mesh in the object's local space: for static and kinematic use. With `convex`
// (or on a dynamic body) its convex hull is used instead.
class MeshCollider final : public Collider {
    AERO_COMPONENT(MeshCollider)

public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    bool convex = false;

    void setMesh(std::vector<Vec3> v, std::vector<int> t) {
        vertices = std::move(v);
        triangles = std::move(t);
        refresh();
    }

    ColliderShape shapeKind() const override { return ColliderShape::Mesh; }
    void fields(FieldVisitor& v) override;
};

// A grid of heights. Sample (i, j) sits at local (i * cellSize, heights[j * samplesX + i],
// j * cellSize): the grid starts at the object's position (plus `center`) and runs along +x
// and +z.
class HeightfieldCollider final : public Collider {
    AERO_COMPONENT(HeightfieldCollider)

public:
    int samplesX = 0;
    int samplesZ = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;

    void setHeights(int countX, int countZ, float cell, std::vector<float> h) {
        samplesX = countX;
        samplesZ = countZ;
        cellSize = cell;
        heights = std::move(h);
        refresh();
    }
    // The raw sample, clamped to the grid.
    float sample(int i, int j) const;

    ColliderShape shapeKind() const override { return ColliderShape::Heightfield; }
    void fields(FieldVisitor& v) override;
};

}  // namespace aero
