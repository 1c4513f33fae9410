// The contact pass after each step: the touching pairs of colliders read from Bullet's
// manifolds, compared with the previous step's, and the enter, stay and exit messages sent to
// both sides (to the collider's object and to its body's).

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace aero {

using detail::bt;
using detail::ContactEvent;
using detail::gl;
using detail::PairKey;
using detail::PairRecord;
using detail::Phase;
using detail::PhysicsBody;
using detail::PhysicsObject;
using detail::PhysicsPart;
using detail::PredictivePoint;
using detail::recordOf;

namespace {

// Points within this distance count as touching.
constexpr btScalar kContactOffset = 0.01f;

// A part without a body counts as not awake, and a kinematic body counts as awake whatever its
// activation state in Bullet. One awake side is enough to keep the stay messages of a pair going.
bool awake(const PhysicsPart* p) {
    return p && p->owner && p->owner->body() && (p->owner->kinematic || p->owner->body()->isActive());
}

// Back to a default record, keeping the capacity of its point lists.
void recycle(PairRecord& r) {
    // The lists are moved out before the reset because assigning a default record over them would
    // give up their buffers. Clearing a vector keeps its capacity.
    std::vector<ContactPoint> points = std::move(r.points);
    std::vector<Vec3> pointsOnA = std::move(r.pointsOnA);
    points.clear();
    pointsOnA.clear();
    r = PairRecord{};
    r.points = std::move(points);
    r.pointsOnA = std::move(pointsOnA);
}

template <class Call>
void deliver(GameObject* obj, const Ref<Collider>& self, const Ref<Collider>& other, const Call& call) {
    Ref<GameObject> ref(obj);
    if (!obj->activeInHierarchy()) return;
    // The loop goes by index and reads the size anew each turn, since a handler may add or remove
    // components and would invalidate an iterator. The object and both colliders are checked again
    // before each call for the same reason.
    for (std::size_t i = 0; ref && i < obj->components().size(); ++i) {
        if (!self || !other) return;
        Component* c = obj->components()[i].get();
        if (!c->isDestroyed()) call(*c);
    }
}

template <class Call>
void sendTo(const Collider& self, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
            const Call& call) {
    GameObject* own = &self.gameObject();
    Rigidbody* rb = self.attachedRigidbody();
    // The body's object is looked up before the first delivery, because `self` may be destroyed by
    // a handler during it and must not be read afterwards.
    GameObject* bodyObject = rb ? &rb->gameObject() : nullptr;
    Ref<GameObject> bodyRef(bodyObject);
    deliver(own, selfRef, otherRef, call);
    // A collider sitting on its body's own object gets the message once, not twice.
    if (bodyObject && bodyObject != own && bodyRef && selfRef && otherRef) deliver(bodyObject, selfRef, otherRef, call);
}

// Fills `c` for one side of a pair, reusing its contact list.
void collisionFor(Collision& c, Collider& other, const PairRecord& rec, bool flip, bool withContacts) {
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.gameObject();
    c.transform = &other.transform();
    // The record is stored as seen from `a`. For b's view the velocity, impulse and normals change
    // sign, the points come from a's surface and the two colliders swap places. An impulse of (0,
    // 5, 0) on a reads (0, -5, 0) for b; the separation has no side and stays.
    c.relativeVelocity = flip ? -rec.relativeVelocity : rec.relativeVelocity;
    c.impulse = Vec3(0.0f);
    c.contacts.clear();
    // An exit carries no contacts and a zero impulse. Both were reset above, because `c` still
    // holds what the previous message put in it.
    if (withContacts) {
        c.impulse = flip ? -rec.impulse : rec.impulse;
        c.contacts.reserve(rec.points.size());
        for (std::size_t i = 0; i < rec.points.size(); ++i) {
            const ContactPoint& p = rec.points[i];
            c.contacts.push_back(flip ? ContactPoint{rec.pointsOnA[i], -p.normal, rec.b, rec.a, p.separation} : p);
        }
    }
}

void dispatch(Phase phase, const PairRecord& rec, Collision& col) {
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
    // Enter and stay messages between solid colliders need at least one body that is not
    // kinematic. The bodies are looked up now, at dispatch, not when the pair was gathered.
    if (phase != Phase::Exit) {
        auto dynamic = [](const Collider& c) {
            Rigidbody* rb = c.attachedRigidbody();
            return rb && !rb->isKinematic;
        };
        if (!dynamic(*rec.a) && !dynamic(*rec.b)) return;
    }
    auto side = [&](Collider& self, Collider& other, const Ref<Collider>& sr, const Ref<Collider>& orf, bool flip) {
        // Both sides share one Collision that is refilled in between, so what a handler receives
        // holds only during its call.
        collisionFor(col, other, rec, flip, phase != Phase::Exit);
        sendTo(self, sr, orf, [&](Component& c) {
            if (phase == Phase::Enter) c.onCollisionEnter(col);
            else if (phase == Phase::Stay) c.onCollisionStay(col);
            else c.onCollisionExit(col);
        });
    };
    side(*rec.a, *rec.b, aRef, bRef, false);
    // The handlers of the first side may have destroyed either collider, and both are dereferenced
    // here.
    if (aRef && bRef) side(*rec.b, *rec.a, bRef, aRef, true);
}

}  // namespace

PhysicsPart* PhysicsWorld::Impl::partFor(const PhysicsObject& o, int partId, int index,
                                         const btVector3& point) const {
    // The parts of a compound stand in the same order as its child shapes, so a child index is
    // also a part index. Callers must expect null when no part has a shape.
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
        // Clamping the point to the box gives the box's nearest point. With x = 5 and a box from 0
        // to 2, c.x is 2 and the squared distance 9; a point inside gives 0. On a tie the earlier
        // part wins.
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

btVector3 PhysicsWorld::Impl::velocityAt(const PhysicsPart* p, const btVector3& point) const {
    if (!p || !p->owner) return btVector3(0, 0, 0);
    const PhysicsBody& b = *p->owner;
    // Linear velocity plus spin times arm, from the body's stored pre values and not its current
    // velocity. With preV zero, preW (0, 0, 2) and a point 3 along x from preCom, the result is
    // (0, 6, 0).
    return b.preV + b.preW.cross(point - b.preCom);
}

PairRecord PhysicsWorld::Impl::freshRecord() {
    // Spare records come back recycled, with default values but the capacity of their lists
    // intact.
    if (spare.empty()) return PairRecord{};
    PairRecord r = std::move(spare.back());
    spare.pop_back();
    return r;
}

const btVector3* PhysicsWorld::Impl::predictivePoint(const btPersistentManifold* m) const {
    auto less = [](const PredictivePoint& p, const btPersistentManifold* x) {
        return std::less<const btPersistentManifold*>()(p.manifold, x);
    };
    // The binary search relies on the sort at the start of contacts(): by manifold, then by order,
    // so it lands on the earliest entry of a manifold. The pointer returned leads into
    // `predictive` and lasts until that list changes.
    auto it = std::lower_bound(predictive.begin(), predictive.end(), m, less);
    return it != predictive.end() && it->manifold == m ? &it->point : nullptr;
}

void PhysicsWorld::Impl::contacts() {
    predictive.clear();
    // The size before the append numbers the entries 0, 1, 2 and so on. std::sort does not keep
    // equal elements in order, so this number has to break the ties.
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
        // Bullet keeps a manifold while two bounding boxes overlap, even if the shapes have no
        // contact points.
        if (count == 0) continue;
        PhysicsObject* r0 = recordOf(m->getBody0());
        PhysicsObject* r1 = recordOf(m->getBody1());
        if (!r0 || !r1 || !objectsMayTouch(*r0, *r1)) continue;
        const btVector3* pred = predictivePoint(m);
        bool isPredictive = pred != nullptr;
        // The flag is part of the pair's key, so a collider switched from solid to trigger while
        // touching gives a collision exit and then a trigger enter.
        bool trig = r0->trigger || r1->trigger;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points that are slightly apart. A distance of 0.02 is dropped here
            // and -0.03 kept, while a predictive contact counts at any distance.
            if (!isPredictive && pt.getDistance() > kContactOffset) continue;
            PhysicsPart* p0 = partFor(*r0, pt.m_partId0, pt.m_index0, pt.getPositionWorldOnA());
            PhysicsPart* p1 = partFor(*r1, pt.m_partId1, pt.m_index1, pt.getPositionWorldOnB());
            // Layers are compared per part as well, since the parts of one object may lie on
            // different layers.
            if (!p0 || !p1 || p0 == p1 || Physics::getIgnoreLayerCollision(p0->layer, p1->layer)) continue;
            // Each side is told where it met the other's surface.
            btVector3 onA = isPredictive ? *pred : pt.getPositionWorldOnA();
            btVector3 onB = isPredictive ? *pred : pt.getPositionWorldOnB();
            btVector3 normal = pt.m_normalWorldOnB;  // from p1 toward p0

            Collider* c0 = p0->collider;
            Collider* c1 = p1->collider;
            // The lower address goes first, so both orders of two colliders find one entry, and
            // the points of several manifolds gather in one record.
            PairKey key = c0 < c1 ? PairKey{c0, c1, trig} : PairKey{c1, c0, trig};
            // The value is the place the new record is about to take, so an insertion must be
            // followed by exactly one push_back.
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
            // Taken only after the push_back, which may move the whole vector.
            PairRecord& rec = now[at];
            // The first point of a pair decides which collider is `a`. A later manifold may list
            // the two the other way round, and its points are then turned to match.
            if (rec.a != p0->collider) {
                normal = -normal;
                std::swap(onA, onB);
            }
            Vec3 nrm = gl(normal);
            rec.points.push_back({gl(onB), nrm, rec.a, rec.b, pt.getDistance()});
            rec.pointsOnA.push_back(gl(onA));
            // Bullet's applied impulse is a number along the normal. Two points with normal (0, 1,
            // 0) and impulses 3 and 4 add up to (0, 7, 0).
            rec.impulse += nrm * pt.getAppliedImpulse();
            // Deeper means a smaller distance, so -0.05 beats -0.01.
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
        // The record outlives this pass but the parts may not, so their pointers are dropped
        // before any handler runs.
        rec.pa = rec.pb = nullptr;
    }

    beforeIndex.clear();
    for (std::size_t i = 0; i < previous.size(); ++i) beforeIndex.emplace(previous[i].key(), i);

    events.clear();
    // Exits are queued ahead of enters and stays. A pair that lost a collider to destruction ends
    // without a message.
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (!nowIndex.contains(previous[i].key()) && previous[i].alive()) events.push_back({Phase::Exit, i});
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::size_t* was = beforeIndex.find(now[i].key());
        // A new collider may be allocated at the address of a destroyed one and match its key. The
        // references tell them apart, and the pair then counts as entering.
        bool continuing = was && previous[*was].alive();
        // A continuing pair with neither side awake queues nothing but remains in `touching`, so
        // waking up brings stays and not another enter.
        if (!continuing) events.push_back({Phase::Enter, i});
        else if (now[i].awake) events.push_back({Phase::Stay, i});
    }

    // Handlers may add, remove or destroy anything, the world included: messages go out
    // from copies held on this stack (they own the kept buffers meanwhile), each pair
    // checked before each call; the buffers go back only if the world still stands.
    if (frozen.size() < now.size()) frozen.resize(now.size());
    // `touching` itself stays in place for the next step's comparison. The copy may have older
    // records past now.size(), which no event points to.
    for (std::size_t i = 0; i < now.size(); ++i) frozen[i] = now[i];
    std::vector<PairRecord> gone = std::move(previous);
    std::vector<PairRecord> current = std::move(frozen);
    std::vector<ContactEvent> todo = std::move(events);
    Collision col = std::move(scratch);
    // A moved-from vector has no guaranteed content, so these are emptied explicitly.
    previous.clear();
    frozen.clear();
    events.clear();
    bool dead = false;
    // A handler can start another pass, so the flag of the enclosing one is remembered, to be
    // restored or told of the teardown.
    bool* outer = torndown;
    torndown = &dead;
    for (const ContactEvent& e : todo) {
        const PairRecord& rec = e.phase == Phase::Exit ? gone[e.index] : current[e.index];
        if (rec.alive()) dispatch(e.phase, rec, col);
    }
    if (dead) {
        // From here on no member may be touched; only the flag on the enclosing pass's stack is
        // still there to write.
        if (outer) *outer = true;
        return;
    }
    torndown = outer;
    for (PairRecord& r : gone) {
        recycle(r);
        spare.push_back(std::move(r));
    }
    // Drops the emptied records but keeps the buffer, which goes back to `previous`.
    gone.clear();
    previous = std::move(gone);
    frozen = std::move(current);
    events = std::move(todo);
    scratch = std::move(col);
}

}  // namespace aero
