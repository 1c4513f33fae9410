/*
 * Keeps a body's velocities, centre of mass and settings between physics steps, and gathers the
 * work that game code asks for. Setters, forces and moves here mostly write fields; the physics
 * world picks these up at its next step. Enabling registers the component with that world,
 * creating it if needed, and disabling takes it out again. Sleep and wake are also just requests,
 * and a later one replaces an earlier one.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/PhysicsWorld.h"

namespace aero {

AERO_REGISTER_COMPONENT(Rigidbody)

Rigidbody::~Rigidbody() {
    // Goes through current(), not require(), so that destroying a body never creates a world.
    if (link_.record)
        if (auto* w = PhysicsWorld::current()) w->removeBody(*this);
}

void Rigidbody::fields(FieldVisitor& v) {
    v.field("mass", mass);
    v.field("drag", drag);
    v.field("angularDrag", angularDrag);
    v.field("useGravity", useGravity);
    v.field("isKinematic", isKinematic);
    v.field("detectCollisions", detectCollisions);
    v.field("constraints", constraints);
    v.field("collisionDetection", collisionDetection);
    v.field("maxAngularVelocity", maxAngularVelocity);
    v.field("customCenterOfMass", customCenterOfMass_);
    v.field("centerOfMass", centerOfMass_);
    v.field("velocity", velocity_);
    v.field("angularVelocity", angularVelocity_);
}

void Rigidbody::onEnable() { PhysicsWorld::require().addBody(*this); }

void Rigidbody::onDisable() {
    if (auto* w = PhysicsWorld::current()) w->removeBody(*this);
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    wakeUp();
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    wakeUp();
}

Vec3 Rigidbody::getPointVelocity(const Vec3& worldPoint) const {
    // A point off the centre of mass also gets the spin's share, w x r: with w = (0, 0, 2) and a
    // point 3 units along +x from the centre, that adds (0, 6, 0).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::setCenterOfMass(const Vec3& c) {
    centerOfMass_ = c;
    customCenterOfMass_ = true;
}

// Only the flag drops; centerOfMass() returns the old value until the field is written again.
void Rigidbody::resetCenterOfMass() { customCenterOfMass_ = false; }

// Scale is left out because centerOfMass_ is an unscaled offset.
Vec3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass_; }

Vec3 Rigidbody::position() const { return hasObject() ? transform().position() : Vec3(0.0f); }
Quat Rigidbody::rotation() const { return hasObject() ? transform().rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f); }

void Rigidbody::setPosition(const Vec3& p) {
    if (hasObject()) transform().setPosition(p);
}

void Rigidbody::setRotation(const Quat& q) {
    if (hasObject()) transform().setRotation(q);
}

void Rigidbody::movePosition(const Vec3& p) {
    // Unlike forces, moves don't add up: a second call before the step replaces the target.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::moveRotation(const Quat& q) {
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    // Calls add up. Each mode has its own sum because mass and step length enter each one
    // differently.
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: acceleration_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
    wakeUp();
}

void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angularAcceleration_ += t; break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
    wakeUp();
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    addForce(f, mode);
    // The lever arm is taken from the pose at the time of the call. A force of (0, 10, 0) applied
    // 2 units along +x from the centre gives a torque of (0, 0, 20).
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), f), mode);
}

void Rigidbody::sleep() {
    sleepRequested_ = true;
    wakeRequested_ = false;
}

void Rigidbody::wakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
}

bool Rigidbody::isSleeping() const {
    // A pending request answers before the last step's state, so callers see their own sleep() or
    // wakeUp() at once.
    if (sleepRequested_) return true;
    if (wakeRequested_) return false;
    return sleeping_;
}

AERO_CHECK_FIELDS(Rigidbody, [](const Rigidbody& b, const FieldCheck& k) {
    k.positive("mass", b.mass, 1e6f);
    k.range("drag", b.drag, 0.0f, 1e4f);
    k.range("angularDrag", b.angularDrag, 0.0f, 1e4f);
    // The six flags use bits 1 to 6, so FreezeAll is 126.
    k.range("constraints", b.constraints, 0, RigidbodyConstraints::FreezeAll);
    k.range("collisionDetection", static_cast<int>(b.collisionDetection), 0, 1);
    k.range("maxAngularVelocity", b.maxAngularVelocity, 0.0f, 1e4f);
})

}  // namespace aero
