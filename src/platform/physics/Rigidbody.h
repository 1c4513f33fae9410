#pragma once
// A simulated body. Its colliders are the Collider components on its object and on the
// child objects below it (down to, not into, another Rigidbody). Between physics steps
// the component holds the body's state; the physics world reads it before each step and
// writes the result back, together with the object's pose.

#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"

namespace aero {

namespace detail {
struct PhysicsBody;

// A link from a component to its record in the physics world. A copied component starts unlinked.
template <class T>
struct PhysicsLink {
    T* record = nullptr;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};
}  // namespace detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetectionMode { Discrete, Continuous };

// Flags of Rigidbody::constraints. Axes are world axes.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
    AERO_COMPONENT(Rigidbody)

public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    // Settings, read by the physics world at every step.
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping: v *= 1 / (1 + drag * dt) per step
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    // Moved only by its transform (a teleport) or by movePosition/moveRotation (a motion
    // that pushes dynamic bodies); forces and velocities do not act on it.
    bool isKinematic = false;
    bool detectCollisions = true;
    int constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;
    float maxAngularVelocity = 50.0f;  // radians per second

    // Velocities in world space; angular in radians per second. Setting one wakes the body.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const Vec3& w);
    // Velocity of the body at a world point.
    Vec3 getPointVelocity(const Vec3& worldPoint) const;

    // Centre of mass in the object's local frame (unscaled). Computed from the colliders
    // until set; resetCenterOfMass() returns to the computed one.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& c);
    void resetCenterOfMass();
    bool hasCustomCenterOfMass() const { return customCenterOfMass_; }
    Vec3 worldCenterOfMass() const;

    // The body's pose is its object's pose. Setting it teleports the body.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Moves the body to the pose during the next step: a kinematic body travels there and
    // pushes what it meets; a dynamic body is placed there.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    // Forces are applied during the next step.
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 centerOfMass_{0.0f};
    bool customCenterOfMass_ = false;

    // Work for the next step.
    Vec3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
    Vec3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;
    bool sleeping_ = false;  // as of the last step

    detail::PhysicsLink<detail::PhysicsBody> link_;
};

}  // namespace aero
