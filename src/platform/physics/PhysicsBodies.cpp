// The bodies of the physics world: their Bullet objects and mass, their settings, and the
// game state they take in before a step (teleports, velocities, forces, moves) and give back
// after it (poses and velocities).

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

using detail::bt;
using detail::gl;
using detail::PhysicsBody;
using detail::PhysicsPart;
using detail::poseOf;

// Works out the body frame (centre of mass and principal axes, in object space), the inertia for a
// mass of 1 and the smallest inscribed radius of the solid parts. applyMass later scales the
// inertia by the real mass, so a change of mass needs no new frame.
void PhysicsWorld::Impl::computeMass(PhysicsBody& b, const std::vector<PhysicsPart*>& solids) {
    Rigidbody& rb = *b.rb;
    b.customCom = rb.customCenterOfMass_;
    b.com = rb.centerOfMass_;
    if (solids.empty()) {
        b.comFrame = btTransform(btQuaternion::getIdentity(), b.customCom ? bt(b.com) : btVector3(0, 0, 0));
        b.unitInertia = btVector3(1, 1, 1);
        // A radius of 0 keeps applySettings from turning on continuous collision for a body
        // without solid parts.
        b.inscribed = 0;
    } else if (solids.size() == 1 && !b.customCom) {
        // Taking over the part's own frame lets rebuildBody use its shape directly, without a
        // compound around it.
        b.comFrame = solids[0]->placement;
        b.unitInertia = solids[0]->unitInertia;
        b.inscribed = solids[0]->inscribed;
    } else {
        btScalar total = 0;
        for (auto* p : solids) total += p->volume;
        auto weight = [&](const PhysicsPart* p) {
            // Parts share the mass by volume: volumes 3 and 1 weigh 0.75 and 0.25. If no part has
            // volume they share it equally, which avoids a division by zero.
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
            // Turns the part's principal inertia into object axes (R * D * R transposed), so that
            // parts with different rotations can be summed.
            btMatrix3x3 local = r.scaled(p->unitInertia) * r.transpose();
            btVector3 d = p->placement.getOrigin() - com;
            // The parallel axis term for a part away from the centre of mass: d = (2, 0, 0) adds 0
            // about x and 4 about both y and z.
            btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                              d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                              d.dot(d) - d.z() * d.z());
            for (int row = 0; row < 3; ++row) j[row] += (local[row] + shift[row]) * w;
            // The thinnest part sets the radius of the sphere used for continuous collision.
            b.inscribed = std::min(b.inscribed, p->inscribed);
        }
        btMatrix3x3 rot;
        // Leaves the principal moments on the diagonal of j and their axes in rot, which becomes
        // the rotation of the body frame.
        j.diagonalize(rot, 1e-9f, 32);
        // The floor keeps the moments above zero, so that their inverses stay finite.
        b.unitInertia = btVector3(std::max(j[0][0], btScalar(1e-6f)), std::max(j[1][1], btScalar(1e-6f)),
                                  std::max(j[2][2], btScalar(1e-6f)));
        btQuaternion q;
        rot.getRotation(q);
        b.comFrame = btTransform(q.normalized(), com);
    }
    // Shows the computed centre to game code. This does not set off another rebuild, as
    // needsRebuildForCom compares centres only when a custom one is in use.
    if (!b.customCom) rb.centerOfMass_ = gl(b.comFrame.getOrigin());
}

btTransform PhysicsWorld::Impl::objectPose(const PhysicsBody& b) const {
    // Bullet places the body at object pose * comFrame, so the inverse leads back to the object.
    // The transform is read instead until a first pose has been remembered.
    if (b.body() && b.hasLast) return b.body()->getWorldTransform() * b.comFrame.inverse();
    return poseOf(b.object->transform());
}

void PhysicsWorld::Impl::rebuildBody(PhysicsBody& b) {
    b.shapesDirty = false;
    std::erase(b.parts, nullptr);
    // Must come before computeMass, which replaces comFrame: the body's present transform can only
    // be undone with the frame it was placed by.
    btTransform pose = objectPose(b);
    // These lists are members reused by each rebuild; what has to last is copied into
    // b.solid.parts and b.sensor.parts.
    std::vector<PhysicsPart*>& solids = solidParts;
    std::vector<PhysicsPart*>& sensors = sensorParts;
    solids.clear();
    sensors.clear();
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
    // A lone shape can be used as it is when its frame is the body frame. A custom centre of mass
    // usually differs, and then a compound carries the offset.
    if (solids.size() == 1 && solids[0]->placement == b.comFrame) {
        shape = solids[0]->shape();
    } else if (!solids.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        btTransform inv = b.comFrame.inverse();
        for (auto* p : solids) compound->addChildShape(inv * p->placement, p->shape());
        shape = compound.get();
    }
    if (!b.solid.co) {
        // The mass of 1 is provisional; applyMass sets the real one before the body enters the
        // world.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, b.unitInertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&b.solid);
        // Bullet would otherwise give the body the world's gravity when it is added, overriding
        // the per-body value from applySettings.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setSleepingThresholds(0.8f, 1.0f);
        b.solid.co = std::move(body);
        b.solid.rigid = true;
        b.solid.body = &b;
    }
    // Taken out of the world while its shape, mass and pose change, and added back once they
    // agree.
    removeObject(b.solid);
    // The new shape is set before the old compound is released on the next line, so the body does
    // not point at a freed shape.
    b.body()->setCollisionShape(shape);
    b.solid.compound = std::move(compound);
    b.solid.parts = solids;
    b.solid.layerBits = bits;
    btTransform bw = pose * b.comFrame;
    b.body()->setWorldTransform(bw);
    b.body()->setInterpolationWorldTransform(bw);
    // Forced because the inertia may have changed even if the mass number has not.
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
        // The sensor must not fall asleep, or Bullet would skip its pair with a body that is
        // asleep too.
        b.sensor.co->forceActivationState(DISABLE_DEACTIVATION);
        b.sensor.body = &b;
        b.sensor.trigger = true;
    }
    std::unique_ptr<btCompoundShape> sensorCompound;
    std::uint32_t sensorBits = 0;
    for (auto* p : sensors) sensorBits |= 1u << p->layer;
    if (sensors.size() == 1) {
        // A single trigger shape is used directly and its placement is kept as an offset from the
        // object. Several go into a compound that already holds their placements, so the offset is
        // then identity.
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

// Does nothing unless massDirty is set, so callers that change the mass, the inertia or the
// kinematic state have to set it first.
void PhysicsWorld::Impl::applyMass(PhysicsBody& b) {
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
        // Bullet takes a mass of 0 to mean an immovable body, so a dynamic one gets at least a
        // tiny mass.
        btScalar m = std::max(b.rb->mass, 1.0e-6f);
        body->setMassProps(m, b.unitInertia * m);
        // Leaving kinematic mode has to be forced, because setActivationState does not replace
        // DISABLE_DEACTIVATION. Otherwise the body could never sleep again.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    }
    // Refreshes the world-space inverse inertia, which push reads to turn angular impulses into
    // velocity.
    body->updateInertiaTensor();
}

void PhysicsWorld::Impl::applySettings(PhysicsBody& b, float dt) {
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
    // Comes after applyMass, since Bullet stores gravity as a force computed from the mass at the
    // time of the call.
    body->setGravity(rb.useGravity && !b.kinematic ? bt(Physics::gravity) : btVector3(0, 0, 0));
    auto damping = [dt](float drag) {
        if (!(drag > 0) || !(dt > 0)) return 0.0f;
        // Bullet scales velocity by (1 - damping)^dt each step, and this value makes that factor 1
        // / (1 + drag * dt). With drag 2 and dt 0.5 the damping is 1 - 2^-2 = 0.75, and 0.25^0.5 =
        // 0.5 halves the speed as intended. Without drag or a time step it is 0.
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
        // A body is swept once it moves more than half its inscribed radius in a step, before its
        // centre can cross a thin surface unnoticed. The zeros in the other branch make wantsSweep
        // decline.
        body->setCcdMotionThreshold(b.inscribed * 0.5f);
        body->setCcdSweptSphereRadius(b.inscribed);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
    // Being kinematic or not detecting collisions affects which pairs form, and Bullet fixes a
    // body's filter when it is added, so both objects are put in again.
    if (pairs) {
        reinsert(b.solid);
        reinsert(b.sensor);
    }
}

// Expects the pose of the object, not of the body: sensorOffset is relative to the object, while
// the body sits at its centre of mass.
void PhysicsWorld::Impl::followSensor(PhysicsBody& b, const btTransform& objectWorld) {
    if (!b.sensor.co) return;
    btTransform t = objectWorld * b.sensorOffset;
    b.sensor.co->setWorldTransform(t);
    b.sensor.co->setInterpolationWorldTransform(t);
    if (b.sensor.inWorld) world->updateSingleAabb(b.sensor.co.get());
}

void PhysicsWorld::Impl::rememberPose(PhysicsBody& b) {
    const Transform& t = b.object->transform();
    // The pose is read back from the transform rather than taken from what was written, as
    // syncPose compares exactly and a rounding difference would look like a teleport.
    b.lastPos = t.position();
    b.lastRot = t.rotation();
    b.hasLast = true;
}

void PhysicsWorld::Impl::syncPose(PhysicsBody& b) {
    const Transform& t = b.object->transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    // An unchanged transform means the body is where the last step left it. Anything else counts
    // as a move by game code and places the body there, keeping its velocity.
    if (b.hasLast && pos == b.lastPos && rot == b.lastRot) return;
    btTransform objectWorld(bt(glm::normalize(rot)), bt(pos));
    btTransform bw = objectWorld * b.comFrame;
    btRigidBody* body = b.body();
    if (b.kinematic) {
        // Setting both transforms alike keeps Bullet from deriving a velocity from the jump, so a
        // teleported kinematic body does not fling what it touches.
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

bool PhysicsWorld::Impl::needsRebuildForCom(const PhysicsBody& b) const {
    const Rigidbody& rb = *b.rb;
    // The centre itself counts only while it is custom; otherwise it is a result of computeMass.
    return rb.customCenterOfMass_ != b.customCom || (b.customCom && rb.centerOfMass_ != b.com);
}

// ----- sync -----

void PhysicsWorld::Impl::sync(bool full, float dt) {
    if (full || anyPending) {
        // Cleared before the loop, so a request raised while parts are being resolved is kept for
        // the next sync.
        anyPending = false;
        for (auto& p : parts)
            if (full || p->needsResolve) resolvePart(*p);
    }
    if (matrixDirty) {
        // Layer filters take effect when an object is added, so a changed matrix means putting in
        // again the parts with an object of their own and both objects of each body.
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
        // The order matters: the rebuild creates the Bullet body that applySettings and syncPose
        // use, and sets the frame syncPose places it by.
        if (b->shapesDirty || fresh || needsRebuildForCom(*b)) rebuildBody(*b);
        if (full || fresh) applySettings(*b, dt);
        syncPose(*b);
    }
    // Emptied after the rebuilds, so what it holds outlives the compounds they replace.
    graveyard.clear();
}

// ----- stepping -----

void PhysicsWorld::Impl::push(PhysicsBody& b, float dt) {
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
            // The old pose stays as the interpolation transform, from which Bullet derives the
            // velocity of a kinematic body. That is how a moved platform carries or pushes what it
            // touches.
            body->setInterpolationWorldTransform(cur);
            body->setWorldTransform(target);
            // The same velocity is kept as the state before the step.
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
            // On a dynamic body a requested move is a jump made at once, without sweeping. The box
            // and sensor follow so that this step's collision pass finds them there.
            body->setCenterOfMassTransform(obj * b.comFrame);
            world->updateSingleAabb(body);
            followSensor(b, obj);
            wake = true;
        }
        Vec3 v = rb.velocity_, w = rb.angularVelocity_;
        // A difference from what pull stored means game code has set a velocity, which has to wake
        // the body.
        if (v != b.pulledV || w != b.pulledW) wake = true;
        btScalar invMass = body->getInvMass();
        const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
        btMatrix3x3 basis = body->getWorldTransform().getBasis();
        btVector3 inertiaLocal(0, 0, 0);
        const btVector3& invLocal = body->getInvInertiaDiagLocal();
        // Bullet keeps inverse inertia, where 0 means no rotation about that axis; it stays 0 here
        // rather than being divided by.
        for (int i = 0; i < 3; ++i) inertiaLocal[i] = invLocal[i] != 0 ? 1.0f / invLocal[i] : 0;
        btMatrix3x3 inertiaWorld = basis.scaled(inertiaLocal) * basis.transpose();
        // Impulses are divided by the mass, velocity changes are not: at mass 2 an impulse of (4,
        // 0, 0) and a change of (1, 0, 0) add 3 along x.
        btVector3 lin = bt(v) + bt(rb.impulse_) * invMass + bt(rb.velocityChange_);
        btVector3 ang = bt(w) + invI * bt(rb.angularImpulse_) + bt(rb.angularVelocityChange_);
        // Accelerations become forces so that Bullet's division by mass gives them back. The mass
        // has the same floor as in applyMass.
        btVector3 force = bt(rb.force_) + bt(rb.acceleration_) * std::max(rb.mass, 1.0e-6f);
        btVector3 torque = bt(rb.torque_) + inertiaWorld * bt(rb.angularAcceleration_);
        if (!force.isZero() || !torque.isZero() || rb.impulse_ != Vec3(0.0f) || rb.velocityChange_ != Vec3(0.0f) ||
            rb.angularImpulse_ != Vec3(0.0f) || rb.angularVelocityChange_ != Vec3(0.0f))
            wake = true;
        // Frozen axes are zeroed before the speed limit, so that motion they would not allow does
        // not use up part of it.
        lin *= body->getLinearFactor();
        ang *= body->getAngularFactor();
        // Scaling the whole vector keeps its axis: with a limit of 7, a speed of 14 is halved.
        if (rb.maxAngularVelocity > 0 && ang.length() > rb.maxAngularVelocity)
            ang *= rb.maxAngularVelocity / ang.length();
        // A sleep request wins over velocities, forces and wake requests made in the same step.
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
        // Game code reading the velocity during the step sees the impulses already included.
        rb.velocity_ = gl(lin);
        rb.angularVelocity_ = gl(ang);
        b.preV = lin;
        b.preW = ang;
        b.preCom = body->getWorldTransform().getOrigin();
    }
    // pull puts frozen position axes back to this value, so it is taken after any requested move.
    b.prePos = gl((body->getWorldTransform() * b.comFrame.inverse()).getOrigin());
    // Requests last for one step; left in place they would be applied again in the next.
    rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0.0f);
    rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0.0f);
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    rb.sleepRequested_ = rb.wakeRequested_ = false;
}

void PhysicsWorld::Impl::pull(PhysicsBody& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body();
    Transform& t = b.object->transform();
    if (b.kinematic) {
        // An unmoved kinematic body leaves the transform alone, so that a pose set by game code is
        // not overwritten.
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
            // The linear factor holds the centre of mass, but turning about a centre away from the
            // object's origin still shifts that origin. Frozen axes therefore go back to prePos,
            // and the body is placed to match.
            for (int i = 0; i < 3; ++i)
                if (lf[i] == 0) pos[i] = b.prePos[i];
            obj.setOrigin(bt(pos));
            body->setWorldTransform(obj * b.comFrame);
            body->setInterpolationWorldTransform(obj * b.comFrame);
        }
        t.setPosition(pos);
        t.setRotation(gl(obj.getRotation()));
        // Without this the next syncPose would take the simulated motion for a teleport and wake
        // the body each step.
        rememberPose(b);
        btVector3 v = body->getLinearVelocity() * lf;
        btVector3 w = body->getAngularVelocity() * body->getAngularFactor();
        // The solver may have pushed the spin past the limit that push applied, so it is limited
        // again.
        if (rb.maxAngularVelocity > 0 && w.length() > rb.maxAngularVelocity) w *= rb.maxAngularVelocity / w.length();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        rb.velocity_ = gl(v);
        rb.angularVelocity_ = gl(w);
        rb.sleeping_ = !body->isActive();
        if (body->isActive() && b.solid.inWorld) world->updateSingleAabb(body);
        followSensor(b, obj);
    }
    // The values push compares with next step to tell whether game code has changed them.
    b.pulledV = rb.velocity_;
    b.pulledW = rb.angularVelocity_;
}

}  // namespace aero
