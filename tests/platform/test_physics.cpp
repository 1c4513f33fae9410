// Physics on Bullet: contacts and triggers as game code sees them, layers and queries,
// continuous collision, compound bodies, teleports and lifetimes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace aero {
namespace {

// Records every contact and trigger message its object receives.
class ContactLog final : public Component {
    AERO_COMPONENT(ContactLog)

public:
    // One received message. The Collision is stored by value so that it can be checked after the
    // step. Trigger messages leave it default-constructed and carry only the other collider, which
    // the entry does not own.
    struct Entry {
        std::string what;
        Collider* other = nullptr;
        Collision collision;
    };
    std::vector<Entry> entries;
    // Optional callback, run inside the message handler; a test uses it to destroy the object
    // while its message is being delivered.
    std::function<void(const std::string&, ContactLog&)> hook;

    void onCollisionEnter(const Collision& c) override { add("CollisionEnter", c.collider, c); }
    void onCollisionStay(const Collision& c) override { add("CollisionStay", c.collider, c); }
    void onCollisionExit(const Collision& c) override { add("CollisionExit", c.collider, c); }
    void onTriggerEnter(Collider& o) override { add("TriggerEnter", &o, {}); }
    void onTriggerStay(Collider& o) override { add("TriggerStay", &o, {}); }
    void onTriggerExit(Collider& o) override { add("TriggerExit", &o, {}); }

    int count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
    // The pointer goes into the vector, and the next message may reallocate that. Finish with the
    // result, or with a reference taken from it, before stepping again.
    const Entry* first(const std::string& what) const {
        for (auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
    // The order of messages with runs folded into one: an enter, ten stays and an exit give three
    // names. A stay that came after the exit would show up as a fourth.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (out.empty() || out.back() != e.what) out.push_back(e.what);
        return out;
    }

private:
    void add(const std::string& what, Collider* other, const Collision& c) {
        entries.push_back({what, other, c});
        // The entry is stored before the hook runs, so the hook can already count it. The hook may
        // destroy this object, which is why nothing here touches the log afterwards.
        if (hook) hook(what, *this);
    }
};

// Shared scene building for all groups below. Objects belong to the engine, which is a global, so
// the raw pointers returned by the helpers hold only until the next resetStatics. Tests that loop
// over a table call that again for each case, because SetUp runs once per test and not once per
// case.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }

    // Advances the engine by exactly one fixed time step per frame, so that counts of frames and
    // counts of messages can be compared directly. At the default of 0.02 s, 50 frames are one
    // second.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::get().step(Time::fixedDeltaTime);
    }

    // The position is local: for a child it is an offset from the parent, for an object without a
    // parent it is the world position. It is set before the caller adds colliders or a body.
    static GameObject* object(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
        GameObject* o = Engine::get().createObject(name, parent);
        o->transform().localPosition = pos;
        return o;
    }
    // The size is the full edge length, not half of it: a box of size 1 whose centre is at y = 0.5
    // stands on y = 0.
    static BoxCollider* box(GameObject* o, const Vec3& size) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // What makes the box static is that it gets a collider and no Rigidbody.
    static GameObject* staticBox(const std::string& name, const Vec3& pos, const Vec3& size,
                                 Transform* parent = nullptr) {
        GameObject* o = object(name, pos, parent);
        box(o, size);
        return o;
    }
    // A 40 x 1 x 40 slab whose top is at y = 0.
    static GameObject* ground() { return staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    static Rigidbody* body(GameObject* o, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    static ContactLog* log(GameObject* o) { return o->AddComponent<ContactLog>(); }

    // Steps until `pred` holds; returns the number of frames, or -1.
    static int stepUntil(const std::function<bool()>& pred, int maxFrames = 300) {
        // The step comes before the check, so a condition that already holds still costs one frame
        // and the smallest success is 1. Callers therefore compare the result with 0, which also
        // rejects the -1 of a timeout.
        for (int i = 1; i <= maxFrames; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }
};

// ----- contacts -----

using PhysicsContacts = PhysicsTest;

TEST_F(PhysicsContacts, DroppedBoxLandsThenStaysThenExitsWhenLifted) {
    GameObject* g = ground();
    ContactLog* groundLog = log(g);
    GameObject* b = object("Box", {0, 3, 0});
    BoxCollider* boxCollider = box(b, {1, 1, 1});
    Rigidbody* rb = body(b);
    ContactLog* boxLog = log(b);

    // Overwritten before each step, so after the loop it holds the velocity with which the box
    // went into the step of the impact. The fall from y = 3 to y = 0.5 gives about sqrt(2 * 9.81 *
    // 2.5) = 7 m/s. The frame limit keeps a missing message from hanging the test.
    Vec3 velocityBefore(0.0f);
    int frames = 0;
    while (!boxLog->count("CollisionEnter") && frames++ < 200) {
        velocityBefore = rb->velocity();
        step();
    }
    ASSERT_EQ(boxLog->count("CollisionEnter"), 1);
    const Collision& hit = boxLog->first("CollisionEnter")->collision;
    EXPECT_EQ(hit.collider, g->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject, g);
    // The ground has no Rigidbody, so the box is told of a collider and an object but of no body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& c : hit.contacts) {
        EXPECT_NEAR(c.point.y, 0.0f, 0.01f);  // on the ground's surface
        EXPECT_GT(c.normal.y, 0.99f);  // from the ground up into the box
        EXPECT_EQ(c.thisCollider, boxCollider);
        EXPECT_EQ(c.otherCollider, g->GetComponent<BoxCollider>());
    }
    // The impact speed, not what the solver left of it.
    EXPECT_GT(glm::length(velocityBefore), 5.0f);
    // Seen from the box, the relative velocity is the box's own, pointing down. Gravity adds 9.81
    // * 0.02 = 0.196 in one step, far more than the tolerance, so the reported speed has to be the
    // one from before the step.
    EXPECT_NEAR(hit.relativeVelocity.y, velocityBefore.y, 1e-3f);
    EXPECT_NEAR(glm::length(hit.relativeVelocity), glm::length(velocityBefore), 1e-3f);

    // The ground hears the same contact from its side.
    ASSERT_EQ(groundLog->count("CollisionEnter"), 1);
    const Collision& fromGround = groundLog->first("CollisionEnter")->collision;
    EXPECT_EQ(fromGround.collider, boxCollider);
    EXPECT_EQ(fromGround.rigidbody, rb);
    ASSERT_FALSE(fromGround.contacts.empty());
    // The normal points towards whoever receives the message, and the relative velocity changes
    // sign with it: up and negative y for the box, down and positive y for the ground.
    EXPECT_LT(fromGround.contacts[0].normal.y, -0.99f);
    EXPECT_LT(fromGround.contacts[0].point.y, 0.0f);  // on the box, which sank in a little
    EXPECT_EQ(fromGround.contacts[0].thisCollider, g->GetComponent<BoxCollider>());
    EXPECT_NEAR(fromGround.relativeVelocity.y, -velocityBefore.y, 1e-3f);

    // Exactly one stay per step and side. A stay sent along with the enter would make this 11.
    step(10);
    EXPECT_EQ(boxLog->count("CollisionStay"), 10);
    EXPECT_EQ(groundLog->count("CollisionStay"), 10);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(boxLog->count("CollisionExit"), 0);

    // The teleport lifts the box clear of the ground, and the exit is due in the very next step.
    // In the three steps after that the box is still falling high above the ground, so the number
    // of stays must not change.
    b->transform().setPosition({0, 5, 0});
    step();
    EXPECT_EQ(boxLog->count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->count("CollisionExit"), 1);
    EXPECT_EQ(boxLog->kinds(), (std::vector<std::string>{"CollisionEnter", "CollisionStay", "CollisionExit"}));
    step(3);
    EXPECT_EQ(boxLog->count("CollisionStay"), 10);
}

TEST_F(PhysicsContacts, NoCollisionMessagesWithoutADynamicBody) {
    // A kinematic body pushed into a static box and into another kinematic body: no messages.
    GameObject* wall = staticBox("Wall", {0, 0, 0}, {1, 1, 1});
    ContactLog* wallLog = log(wall);
    // The kinematic box spans x = 0 to 1 and so overlaps both the wall (-0.5 to 0.5) and the
    // second kinematic box (0.5 to 1.5). Silence here comes from the kind of the bodies, not from
    // a lack of contact.
    GameObject* k = object("Kinematic", {0.5f, 0, 0});
    box(k, {1, 1, 1});
    body(k)->isKinematic = true;
    ContactLog* kLog = log(k);
    GameObject* k2 = object("Kinematic2", {1.0f, 0, 0});
    box(k2, {1, 1, 1});
    body(k2)->isKinematic = true;
    step(5);
    EXPECT_TRUE(wallLog->entries.empty());
    EXPECT_TRUE(kLog->entries.empty());
}

// ----- triggers -----

using PhysicsTriggers = PhysicsTest;

TEST_F(PhysicsTriggers, EnterAndExitReachBothSides) {
    struct Case {
        const char* name;
        bool kinematic;  // moved through its transform; otherwise flies by velocity
    };
    for (const Case& tc : {Case{"kinematic", true}, Case{"dynamic", false}}) {
        SCOPED_TRACE(tc.name);
        // Each case starts from an empty scene; otherwise the zone and mover of the first case
        // would still be there to send messages in the second.
        resetStatics();
        GameObject* zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        ContactLog* zoneLog = log(zone);
        GameObject* m = object("Mover", {-5, 0, 0});
        Collider* moverCollider = m->AddComponent<SphereCollider>();
        Rigidbody* rb = body(m, false);
        rb->isKinematic = tc.kinematic;
        ContactLog* moverLog = log(m);
        // One step with the mover outside the zone, which ends at x = -1, shows that nothing is
        // reported before it moves.
        step();
        EXPECT_TRUE(zoneLog->entries.empty());

        // A kinematic body jumps in and out; a dynamic one flies through, 2 units per step.
        if (tc.kinematic) m->transform().setPosition({0, 0, 0});
        else rb->setVelocity({100, 0, 0});
        // The dynamic mover goes from -5 over -3 to -1, the edge of the zone, so five frames are
        // enough for the enter. The kinematic one was put in the middle and needs one step to be
        // noticed.
        ASSERT_GT(stepUntil([&] { return zoneLog->count("TriggerEnter") > 0; }, 5), 0);
        EXPECT_EQ(zoneLog->count("TriggerEnter"), 1);
        EXPECT_EQ(zoneLog->first("TriggerEnter")->other, moverCollider);
        ASSERT_EQ(moverLog->count("TriggerEnter"), 1);
        EXPECT_EQ(moverLog->first("TriggerEnter")->other, zone->GetComponent<BoxCollider>());
        EXPECT_LT(std::abs(m->transform().position().x), 3.5f);

        if (tc.kinematic) m->transform().setPosition({5, 0, 0});
        // The dynamic mover needs no help to leave: it keeps its velocity and goes on to 1 and 3.
        // Only the kinematic one has to be put outside.
        ASSERT_GT(stepUntil([&] { return zoneLog->count("TriggerExit") > 0; }, 5), 0);
        EXPECT_GT(m->transform().position().x, 1.5f);
        EXPECT_EQ(zoneLog->count("TriggerExit"), 1);
        EXPECT_EQ(moverLog->count("TriggerExit"), 1);
        EXPECT_EQ(zoneLog->count("CollisionEnter") + moverLog->count("CollisionEnter"), 0);
        if (!tc.kinematic) {
            EXPECT_NEAR(rb->velocity().x, 100.0f, 1e-3f);  // no collision response
        }
    }
}

TEST_F(PhysicsTriggers, StaticTriggerIgnoresStaticColliders) {
    GameObject* zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    ContactLog* zoneLog = log(zone);
    // The rock spans x = 0 to 1 and lies inside the zone, which spans -1 to 1. Neither has a
    // Rigidbody, so the overlap must not be reported.
    staticBox("Rock", {0.5f, 0, 0}, {1, 1, 1});
    step(3);
    EXPECT_TRUE(zoneLog->entries.empty());
}

TEST_F(PhysicsTriggers, TriggerChildOfABodyReportsToTheBodyObjectToo) {
    // A body with a solid part and a trigger part on a child: each part's contacts reach its
    // own object and the body's object, once each.
    GameObject* zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* root = object("Plane", {-10, 0, 0});
    box(root, {1, 1, 1});
    Rigidbody* rb = body(root, false);
    ContactLog* rootLog = log(root);
    // The sensor sits at the body's origin and has no Rigidbody of its own, so it moves as a part
    // of the plane's body.
    GameObject* sensor = object("Sensor", {0, 0, 0}, &root->transform());
    auto* sensorCollider = sensor->AddComponent<SphereCollider>();
    sensorCollider->isTrigger = true;
    // The radius makes the two parts arrive apart. The zone begins at x = -2, so the sensor
    // reaches it with the root at -5 and the box, half a unit deep, only at -2.5. At 50 units per
    // second that is one unit per step.
    sensorCollider->radius = 3.0f;
    ContactLog* sensorLog = log(sensor);

    rb->setVelocity({50, 0, 0});
    // The big sensor enters first: its object and the body's object hear it.
    ASSERT_GT(stepUntil([&] { return sensorLog->count("TriggerEnter") > 0; }), 0);
    EXPECT_EQ(sensorLog->count("TriggerEnter"), 1);
    ASSERT_EQ(rootLog->count("TriggerEnter"), 1);
    EXPECT_EQ(rootLog->first("TriggerEnter")->other, zone->GetComponent<BoxCollider>());
    // Still too far away for the solid box to reach the zone, so the message the root received can
    // only come from the sensor.
    EXPECT_LT(root->transform().position().x, -3.5f);
    // Then the solid box: only the body's object hears that one.
    ASSERT_GT(stepUntil([&] { return rootLog->count("TriggerEnter") == 2; }), 0);
    // The second enter on the root belongs to its own box. The sensor's count must stay at 1,
    // since contacts of one part are not passed to its siblings or children.
    EXPECT_EQ(sensorLog->count("TriggerEnter"), 1);
    EXPECT_EQ(rootLog->count("CollisionEnter"), 0);
    EXPECT_NEAR(rb->velocity().x, 50.0f, 1e-3f);
}

// ----- layers and queries -----

using PhysicsLayers = PhysicsTest;

TEST_F(PhysicsLayers, NamesAndMasks) {
    EXPECT_EQ(Physics::layerName(0), "Default");
    EXPECT_EQ(Physics::nameToLayer("Landing"), 8);
    EXPECT_EQ(Physics::nameToLayer("EnemyProjectile"), 10);
    EXPECT_EQ(Physics::nameToLayer("Player"), 11);
    EXPECT_EQ(Physics::nameToLayer("AI"), 12);
    EXPECT_EQ(Physics::nameToLayer("Nope"), -1);
    // An unknown name adds no bit: 2048 for layer 11 and 4096 for layer 12 give 6144. Shifting by
    // the -1 that nameToLayer returns for it would not be valid.
    EXPECT_EQ(Physics::getMask({"Player", "AI", "Nope"}), (1 << 11) | (1 << 12));
    EXPECT_EQ(Physics::kDefaultRaycastLayers & (1 << 2), 0);
    // Bit 31 is the sign bit, so the masked value can be negative; it is compared with "not zero"
    // rather than "greater than zero".
    EXPECT_NE(Physics::kDefaultRaycastLayers & (1 << 31), 0);
}

TEST_F(PhysicsLayers, ARenamedLayerGetsItsDefinedNameBackOnReset) {
    Physics::setLayerName(11, "Renamed");
    Physics::setLayerName(20, "Spare");
    EXPECT_EQ(Physics::nameToLayer("Renamed"), 11);
    // A renamed layer is found under its new name only; the old one then counts as unknown.
    EXPECT_EQ(Physics::nameToLayer("Player"), -1);
    EXPECT_EQ(Physics::nameToLayer("Spare"), 20);
    resetStatics();
    EXPECT_EQ(Physics::layerName(11), "Player") << "the game's name is kept through resets";
    EXPECT_EQ(Physics::layerName(20), "") << "a name given at run time is not";
    EXPECT_EQ(Physics::layerName(2), "Ignore Raycast");
}

TEST_F(PhysicsLayers, MasksFilterRaycasts) {
    // Along +z: a trigger at 3, an "Ignore Raycast" box at 5, a Player box at 10, a Default box at 15.
    GameObject* trigger = staticBox("Trigger", {0, 0, 3}, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->isTrigger = true;
    staticBox("Ignored", {0, 0, 5}, {1, 1, 1})->layer = 2;
    staticBox("Player", {0, 0, 10}, {1, 1, 1})->layer = 11;
    staticBox("Far", {0, 0, 15}, {1, 1, 1});
    struct Case {
        const char* name;
        int mask;
        bool triggers;
        const char* expected;  // null: no hit
        float distance;
    };
    // Distances go to the near face, half a unit before the centre: the Player box at 10 is hit at
    // 9.5. Each mask removes whatever would have been hit first, which shows that a filtered
    // collider lets the ray through instead of ending it.
    const Case cases[] = {
        {"default layers", Physics::kDefaultRaycastLayers, false, "Player", 9.5f},
        {"every layer", Physics::kAllLayers, false, "Ignored", 4.5f},
        {"every layer and triggers", Physics::kAllLayers, true, "Trigger", 2.5f},
        {"default only", Physics::getMask({"Default"}), false, "Far", 14.5f},
        {"landing only", Physics::getMask({"Landing"}), false, nullptr, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        RaycastHit hit;
        // The direction has length 2 on purpose. Distances must still come out in world units: 9.5
        // for the Player box, not 4.75.
        bool any = Physics::raycast({0, 0, 0}, {0, 0, 2}, 100.0f, tc.mask, &hit, tc.triggers);
        ASSERT_EQ(any, tc.expected != nullptr);
        if (!tc.expected) continue;
        EXPECT_EQ(hit.transform->gameObject().name, tc.expected);
        EXPECT_EQ(&hit.collider->gameObject(), &hit.transform->gameObject());
        EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, tc.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // Too short.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 2.0f, Physics::kAllLayers, nullptr, true));

    // The names are compared without sorting, so the hits must come ordered from near to far. The
    // trigger at 3 is absent although its layer is in the mask, because triggers have to be asked
    // for.
    auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, Physics::kAllLayers);
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.transform->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ignored", "Player", "Far"}));
}

// A ray that ignores a body passes through every collider of that body, its children's too,
// and still stops at everything else.
TEST_F(PhysicsLayers, RaycastIgnoringABodySeesPastIt) {
    ground();
    GameObject* plane = object("Plane", {0, 3, 0});
    box(plane, {2, 1, 4});
    // The offset is local, so the wheel is at y = 2, directly below the plane's box, which spans
    // 2.5 to 3.5. A query that skipped only the first collider of the body would stop at the
    // wheel.
    box(object("Wheel", {0, -1, 0}, &plane->transform()), {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = body(plane, false);
    GameObject* other = object("Other", {5, 3, 0});
    box(other, {1, 1, 1});
    Rigidbody* otherBody = body(other, false);
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100.0f, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.transform->gameObject().name, "Plane");
    // With the whole body ignored the ray goes from y = 5 down to the ground at 0, hence the
    // distance of 5.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100.0f, Physics::kAllLayers, &hit, false, rb));
    EXPECT_EQ(hit.transform->gameObject().name, "Ground");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // The same ignored body, but a ray above the other object: ignoring one body must not hide
    // another.
    ASSERT_TRUE(Physics::raycast({5, 5, 0}, {0, -1, 0}, 100.0f, Physics::kAllLayers, &hit, false, rb));
    EXPECT_EQ(hit.rigidbody, otherBody);
}

TEST_F(PhysicsLayers, CollisionMatrixStopsContacts) {
    struct Case {
        const char* name;
        bool ignored;
    };
    for (const Case& tc : {Case{"colliding layers", false}, Case{"ignored pair", true}}) {
        SCOPED_TRACE(tc.name);
        resetStatics();
        // Set as (8, 11) and read back as (11, 8), as the order of the two layers must not matter.
        Physics::ignoreLayerCollision(8, 11, tc.ignored);
        EXPECT_EQ(Physics::getIgnoreLayerCollision(11, 8), tc.ignored);
        GameObject* g = ground();
        g->layer = 8;
        GameObject* b = object("Box", {0, 2, 0});
        b->layer = 11;
        box(b, {1, 1, 1});
        body(b);
        ContactLog* l = log(b);
        // Two seconds. Without a contact the box falls about 19.6 units from y = 2, far below the
        // limit of -5; with one it rests with its centre at 0.5.
        step(100);
        EXPECT_EQ(l->count("CollisionEnter"), tc.ignored ? 0 : 1);
        if (tc.ignored) {
            EXPECT_LT(b->transform().position().y, -5.0f);
        } else {
            EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
        }
    }
}

TEST_F(PhysicsLayers, ChangingTheMatrixOrALayerAtRunTimeTakesEffect) {
    GameObject* g = ground();
    g->layer = 8;
    GameObject* b = object("Box", {0, 1, 0});
    box(b, {1, 1, 1});
    body(b);
    ContactLog* l = log(b);
    step(60);
    ASSERT_EQ(l->count("CollisionEnter"), 1);

    // The box moves from layer 0 to 11 while it rests on layer 8. Both pairs collide, so the
    // change must not end the contact or let the box drop.
    b->layer = 11;  // still touches
    step(5);
    EXPECT_EQ(l->count("CollisionExit"), 0);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);

    // Without a third argument the pair becomes ignored. The boxes still touch at this moment, so
    // the exit comes from the change of the matrix and not from moving apart.
    Physics::ignoreLayerCollision(8, 11);
    step();
    EXPECT_EQ(l->count("CollisionExit"), 1);
    step(30);
    EXPECT_LT(b->transform().position().y, 0.0f);
}

TEST_F(PhysicsLayers, SphereCastAndOverlapSphere) {
    staticBox("A", {0, 0, 10}, {2, 2, 2});
    staticBox("B", {3, 0, 0}, {1, 1, 1})->layer = 11;
    GameObject* t = staticBox("T", {-3, 0, 0}, {1, 1, 1});
    t->GetComponent<BoxCollider>()->isTrigger = true;

    RaycastHit hit;
    // The sphere's centre passes half a unit above the top edge of A, which is at y = 1.
    ASSERT_TRUE(Physics::sphereCast({0.0f, 1.5f, 0}, 1.0f, {0, 0, 1}, &hit, 50.0f));
    EXPECT_EQ(hit.transform->gameObject().name, "A");  // a ray at y = 1.5 would miss it
    // The sphere touches the edge when its centre is 1 away from it. With 0.5 of that vertical,
    // sqrt(1 - 0.25) = 0.866 remains along z, so the cast stops at 9 - 0.866 = 8.134 and not at 9
    // - 1.
    EXPECT_NEAR(hit.distance, 9.0f - std::sqrt(0.75f), 0.05f);
    EXPECT_FALSE(Physics::raycast({0.0f, 1.5f, 0}, {0, 0, 1}, 50.0f));

    // Sorted by name, so the checks below do not depend on the order in which the overlaps are
    // returned.
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (auto* c : v) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 3.0f)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 3.0f, Physics::kAllLayers, true)),
              (std::vector<std::string>{"B", "T"}));
    // B is dropped by the mask, being on layer 11, and T because triggers were not asked for.
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 3.0f, Physics::getMask({"Default"})).empty());
    // The face of A is at z = 9, one unit from this centre: radius 0.5 falls short and radius 1.5
    // reaches it.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 8}, 0.5f)), (std::vector<std::string>{}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 8}, 1.5f)), (std::vector<std::string>{"A"}));
}

// ----- continuous collision -----

using PhysicsCcd = PhysicsTest;

TEST_F(PhysicsCcd, FastSphereHitsThinWall) {
    struct Case {
        const char* name;
        CollisionDetectionMode mode;
        bool compound;  // the sphere on a child object, offset from the body's origin
        bool hits;
    };
    // At 1500 units per second a step covers 30 units, so the shot goes from x = 0 to 30 and has
    // the wall, 0.1 thick at x = 20, only between two positions. The discrete case proves that the
    // scene really needs the continuous mode.
    const Case cases[] = {
        {"continuous sphere", CollisionDetectionMode::Continuous, false, true},
        {"continuous compound", CollisionDetectionMode::Continuous, true, true},
        {"discrete tunnels (control)", CollisionDetectionMode::Discrete, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        resetStatics();
        GameObject* wall = staticBox("Wall", {20, 0, 0}, {0.1f, 10, 10});
        ContactLog* wallLog = log(wall);
        GameObject* shot = object("Shot", {0, 0, 0});
        GameObject* shape = shot;
        if (tc.compound) {
            // Two balls at y = 0.3 and -0.3 with radius 0.2 leave the body's origin uncovered. A
            // sweep that only followed a shape placed at the origin would test the wrong path.
            shape = object("Ball", {0, 0.3f, 0}, &shot->transform());
            object("Ball2", {0, -0.3f, 0}, &shot->transform())->AddComponent<SphereCollider>()->radius = 0.2f;
        }
        shape->AddComponent<SphereCollider>()->radius = 0.2f;
        Rigidbody* rb = body(shot, false);
        rb->collisionDetection = tc.mode;
        ContactLog* shotLog = log(shot);
        step();
        rb->setVelocity({1500, 0, 0});
        for (int i = 0; i < 5; ++i) {
            step();
            if (tc.hits) {
                // Checked after every step, not just at the end, so a shot that passes the wall
                // and is pushed back later does not count as stopped. The near face is at 20 -
                // 0.05 = 19.95.
                EXPECT_LT(shot->transform().position().x, 20.0f - 0.05f) << "step " << i;
            }
        }
        // Each ball of the compound is a collider of its own: one enter each.
        int enters = tc.hits ? (tc.compound ? 2 : 1) : 0;
        EXPECT_EQ(shotLog->count("CollisionEnter"), enters);
        EXPECT_EQ(wallLog->count("CollisionEnter"), enters);
        if (!tc.hits) {
            EXPECT_GT(shot->transform().position().x, 25.0f);
            continue;
        }
        const Collision& c = shotLog->first("CollisionEnter")->collision;
        // The speed of the impact again: by the time the message arrives the wall has already
        // stopped the shot, yet 1500 must be reported.
        EXPECT_NEAR(glm::length(c.relativeVelocity), 1500.0f, 1.0f);
        ASSERT_FALSE(c.contacts.empty());
        EXPECT_NEAR(c.contacts[0].point.x, 19.95f, 0.05f);
        // The normal points from the wall back to the shot, against its flight.
        EXPECT_LT(c.contacts[0].normal.x, -0.9f);
    }
}

// ----- compound bodies -----

using PhysicsCompound = PhysicsTest;

TEST_F(PhysicsCompound, ReportsWhichChildTouched) {
    for (float side : {-2.0f, 2.0f}) {
        SCOPED_TRACE(side);
        resetStatics();
        // The pillar's top is at y = 0 and it stands under just one of the two children, whose
        // undersides start at 1.5. The body is hit off its centre, on a known part.
        GameObject* pillar = staticBox("Pillar", {side, -0.5f, 0}, {1, 1, 1});
        ContactLog* pillarLog = log(pillar);
        GameObject* root = object("Body", {0, 2, 0});
        // The root has a Rigidbody and no collider of its own. Its whole shape comes from the
        // children added after it.
        body(root);
        ContactLog* rootLog = log(root);
        GameObject* left = object("Left", {-2, 0, 0}, &root->transform());
        GameObject* right = object("Right", {2, 0, 0}, &root->transform());
        BoxCollider* lc = box(left, {1, 1, 1});
        BoxCollider* rc = box(right, {1, 1, 1});
        ContactLog* leftLog = log(left);
        ContactLog* rightLog = log(right);
        BoxCollider* touching = side < 0 ? lc : rc;

        ASSERT_GT(stepUntil([&] { return rootLog->count("CollisionEnter") > 0; }), 0);
        EXPECT_EQ(rootLog->count("CollisionEnter"), 1);
        const Collision& c = rootLog->first("CollisionEnter")->collision;
        ASSERT_FALSE(c.contacts.empty());
        // Although the root receives the message, thisCollider names the child that touched, so
        // game code can tell which part was hit.
        for (auto& p : c.contacts) EXPECT_EQ(p.thisCollider, touching);
        EXPECT_EQ(c.collider, pillar->GetComponent<BoxCollider>());
        // The child's own object hears it too, the other child does not.
        EXPECT_EQ((side < 0 ? leftLog : rightLog)->count("CollisionEnter"), 1);
        EXPECT_EQ((side < 0 ? rightLog : leftLog)->count("CollisionEnter"), 0);
        ASSERT_EQ(pillarLog->count("CollisionEnter"), 1);
        // The pillar sees it the other way round: the collider is the child's, while the rigidbody
        // is the one on the root.
        EXPECT_EQ(pillarLog->first("CollisionEnter")->collision.collider, touching);
        EXPECT_EQ(pillarLog->first("CollisionEnter")->collision.rigidbody, root->GetComponent<Rigidbody>());
        EXPECT_EQ(pillarLog->first("CollisionEnter")->collision.contacts[0].otherCollider, touching);
    }
}

// Spheres on a compound body sinking at 20 a second onto a long slab, far from the slab's centre
// (a gear on a runway), reaching it at every depth one step can take them in: each contact's
// normal points up, out of the slab, and the step that finds it does not push a sphere deeper.
TEST_F(PhysicsCompound, SpheresMeetALongSlabWithItsNormal) {
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        resetStatics();
        staticBox("Runway", {0, -1, 0}, {40, 2, 2000});
        const float depth = 0.02f * static_cast<float>(k);  // into the slab at the first contact
        GameObject* root = object("Body", {0.3f * static_cast<float>(k), 3.2f - depth + 1.6f, -500.0f - 20.0f * k});
        Rigidbody* rb = body(root, false);
        ContactLog* rootLog = log(root);
        for (const Vec3 at : {Vec3(0, -1.2f, 2.6f), Vec3(-1.3f, -1.2f, -0.4f), Vec3(1.3f, -1.2f, -0.4f)})
            object("Wheel", at, &root->transform())->AddComponent<SphereCollider>()->radius = 0.4f;
        box(object("Fuselage", {0, 0, 0}, &root->transform()), {1.3f, 1.3f, 8});
        const int frames = stepUntil(
            [&] {
                if (rootLog->count("CollisionEnter") == 0) rb->setVelocity({0, -20, 12});
                return rootLog->count("CollisionEnter") > 0;
            },
            20);
        ASSERT_GT(frames, 0);
        for (const auto& e : rootLog->entries)
            for (const ContactPoint& p : e.collision.contacts) {
                EXPECT_GT(p.normal.y, 0.99f) << e.what;
                EXPECT_GE(root->transform().position().y - 1.6f, -depth - 0.01f) << e.what;
            }
    }
}

TEST_F(PhysicsCompound, CentreOfMassFollowsThePartsUntilSet) {
    GameObject* root = object("Body", {0, 0, 0});
    Rigidbody* rb = body(root, false);
    box(object("Big", {-1, 0, 0}, &root->transform()), {2, 2, 2});    // volume 8
    box(object("Small", {3, 0, 0}, &root->transform()), {1, 2, 4});   // volume 8
    step();
    // Both parts have a volume of 8, so they weigh the same: (8 * -1 + 8 * 3) / 16 = 1.
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    rb->setCenterOfMass({0, 1, 0});
    step();
    // Compared exactly after a step: a centre set by hand is kept as given and is not worked out
    // again from the parts until it is reset.
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, 1, 0));
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.0f, 1e-4f);
    rb->resetCenterOfMass();
    step();
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    // The body does not move when its frame changes.
    EXPECT_NEAR(glm::length(root->transform().position()), 0.0f, 1e-4f);
}

TEST_F(PhysicsCompound, PartsAddedAndRemovedAtRunTime) {
    // A body resting on a pillar under its right part only; the part goes away, the body falls,
    // the pillar hears the exit; a new part below it catches it again.
    ground();
    GameObject* pillar = staticBox("Pillar", {2, 0.5f, 0}, {1, 1, 1});
    ContactLog* pillarLog = log(pillar);
    // The right part starts with its underside at 1.1, just above the pillar's top at 1, and
    // settles with the root at 1.5. The left part hangs over the ground.
    GameObject* root = object("Body", {0, 1.6f, 0});
    Rigidbody* rb = body(root);
    // The support is under one side only, so without the frozen rotation the body would tip over
    // instead of resting level.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    box(object("Left", {-2, 0, 0}, &root->transform()), {1, 1, 1});
    GameObject* right = object("Right", {2, 0, 0}, &root->transform());
    box(right, {1, 1, 1});
    step(60);
    ASSERT_EQ(pillarLog->count("CollisionEnter"), 1);
    float resting = root->transform().position().y;
    EXPECT_NEAR(resting, 1.5f, 0.05f);

    // Deactivating the child takes its box out of the body. Nothing else holds the body up, so it
    // drops one unit until the left part stands on the ground.
    right->SetActive(false);
    step();
    EXPECT_EQ(pillarLog->count("CollisionExit"), 1);
    step(60);
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.05f);  // the left part rests on the ground

    right->SetActive(true);  // now inside the pillar: pushed out and touching again
    // With the root at y = 0.5 the returning box has the same centre as the pillar, (2, 0.5, 0).
    // That deepest possible overlap has to be resolved and counted as a single new enter.
    step(30);
    EXPECT_EQ(pillarLog->count("CollisionEnter"), 2);
}

TEST_F(PhysicsCompound, ChildPlacementRotationAndLossyScale) {
    // Body at (0, 0, 0) scaled 2 along x; a child box of size 1 at local x = 1 (world x = 2,
    // 2 wide), and a child turned 90 degrees about y with size (4, 1, 1) at local z = 5.
    GameObject* root = object("Body", {0, 0, 0});
    root->transform().localScale = Vec3(2, 1, 1);
    body(root, false);
    box(object("Scaled", {1, 0, 0}, &root->transform()), {1, 1, 1});
    GameObject* turned = object("Turned", {0, 0, 5}, &root->transform());
    turned->transform().localRotation = math::euler(0, 90, 0);
    // The scale is the product per axis, 2 * 0.5 = 1, taken along the child's own axes in spite of
    // the turn. The box stays 4 by 1 by 1 and covers z = 3 to 7 and x = -0.5 to 0.5. The rays at z
    // = 6.9 and x = 0.6 test exactly these limits.
    turned->transform().localScale = Vec3(0.5f, 1, 1);  // lossy x scale 1 again
    box(turned, {4, 1, 1});
    step();
    struct Case {
        Vec3 origin, direction;
        const char* name;
        float distance;
    };
    // The scaled box spans x = 1 to 3, so both its position and its width are doubled: from x = 10
    // the face is 7 away. The rays from y = 10 meet a top at 0.5, hence 9.5.
    const Case cases[] = {
        {{10, 0, 0}, {-1, 0, 0}, "Scaled", 7.0f},   // face at x = 3
        {{2.9f, 10, 0}, {0, -1, 0}, "Scaled", 9.5f},
        {{0, 10, 6.9f}, {0, -1, 0}, "Turned", 9.5f},  // 4 long along z after the turn
        {{0.6f, 10, 5}, {0, -1, 0}, nullptr, 0},      // but only 1 wide along x
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.origin.x << " " << tc.origin.y << " " << tc.origin.z);
        RaycastHit hit;
        bool any = Physics::raycast(tc.origin, tc.direction, 50.0f, Physics::kAllLayers, &hit);
        ASSERT_EQ(any, tc.name != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name, tc.name);
        // The colliders are on the children, but the hit names the body that carries them.
        EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
        EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
    }
}

// ----- transforms -----

using PhysicsTransforms = PhysicsTest;

TEST_F(PhysicsTransforms, SettingTheTransformTeleportsABody) {
    struct Case {
        const char* name;
        bool kinematic;
    };
    for (const Case& tc : {Case{"dynamic", false}, Case{"kinematic", true}}) {
        SCOPED_TRACE(tc.name);
        resetStatics();
        GameObject* o = object("Body", {0, 0, 0});
        box(o, {1, 1, 1});
        Rigidbody* rb = body(o, false);
        rb->isKinematic = tc.kinematic;
        step();
        o->transform().setPosition({10, 0, 0});
        o->transform().setRotation(math::euler(0, 90, 0));
        // Queries see it right away.
        RaycastHit hit;
        // No step has run since the move, so the query itself must pick up the changed transform.
        // The second ray checks that the old place is free as well.
        ASSERT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, 20.0f, Physics::kAllLayers, &hit));
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
        EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20.0f));
        step(5);
        EXPECT_NEAR(glm::length(o->transform().position() - Vec3(10, 0, 0)), 0.0f, 1e-4f);
        EXPECT_LT(math::angle(o->transform().rotation(), math::euler(0, 90, 0)), 0.01f);
        // A teleport is not motion. Had the jump of 10 units been taken as movement within one
        // step of 0.02 s, the kinematic body would report 500 units per second.
        EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-5f);
    }
}

TEST_F(PhysicsTransforms, KinematicBodyFollowsTransformAndMovePositionPushes) {
    ground();
    GameObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    GameObject* pusher = object("Pusher", {-2, 0.5f, 0});
    box(pusher, {1, 1, 1});
    Rigidbody* k = body(pusher);
    k->isKinematic = true;
    step(10);
    // 25 moves of 0.1 take the pusher from -2 to 0.5. The faces meet when it is at -1, and from
    // there on the crate is pushed along. Each target is taken from the current transform, so the
    // pose must be written back after each step.
    for (int i = 0; i < 25; ++i) {
        k->movePosition(pusher->transform().position() + Vec3(0.1f, 0, 0));
        step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-3f);  // moved by the physics step
    EXPECT_GT(crate->transform().position().x, 0.9f);            // and pushed the crate
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);  // no gravity on a kinematic body

    pusher->transform().setPosition({-5, 3, 0});  // a teleport: stays exactly where it was put
    step(3);
    // An exact comparison: the position must not pass through the simulation and come back
    // rounded, nor be drawn back to the last movePosition target.
    EXPECT_EQ(pusher->transform().position(), Vec3(-5, 3, 0));
}

TEST_F(PhysicsTransforms, ChildBodyPoseIsWrittenAfterItsParent) {
    // Two falling bodies, one the child of the other: both fall alike, neither is teleported.
    GameObject* parent = object("Parent", {0, 10, 0});
    box(parent, {1, 1, 1});
    body(parent);
    // The child starts at world (3, 10, 0) and has a body of its own, so it is simulated apart
    // from its parent although its transform hangs below the parent's.
    GameObject* child = object("Child", {3, 0, 0}, &parent->transform());
    box(child, {1, 1, 1});
    body(child);
    step(20);
    // Both poses are written to the transforms after a step. If the child's came first, moving the
    // parent would carry the child down a second time and it would end up lower.
    EXPECT_NEAR(parent->transform().position().y, child->transform().position().y, 1e-3f);
    EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-4f);
    // After 20 steps both have fallen about 0.82 units, to 9.18, which shows that equal heights do
    // not just mean that nothing moved.
    EXPECT_LT(parent->transform().position().y, 9.5f);
}

// ----- bodies -----

using PhysicsBodies = PhysicsTest;

TEST_F(PhysicsBodies, ForceModes) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step, mass 2, force 10
    };
    const float dt = Time::kDefaultFixedDeltaTime;
    // With a step of 0.02 s the values are 0.1, 0.2, 5 and 10. Mass counts for Force and Impulse,
    // time for Force and Acceleration, so each mode gives a different speed and mixing up two of
    // them is noticed.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * dt},
        {ForceMode::Acceleration, 10.0f * dt},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.mode));
        resetStatics();
        GameObject* o = object("Body", {0, 0, 0});
        o->AddComponent<SphereCollider>();
        Rigidbody* rb = body(o, false);
        rb->mass = 2.0f;
        step();
        rb->addForce({10, 0, 0}, tc.mode);
        step();
        EXPECT_NEAR(rb->velocity().x, tc.expected, 1e-4f);
        // A second step without a new call: a force still held from before would add its share
        // again and double the first two speeds.
        step();  // forces last one step
        EXPECT_NEAR(rb->velocity().x, tc.expected, 1e-4f);
    }
}

TEST_F(PhysicsBodies, TorqueSpinsAboutTheAxis) {
    GameObject* o = object("Body", {0, 0, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* rb = body(o, false);
    // Any drag would slow the spin below 2 within the ten steps and also spoil the angle, which is
    // 2 * 0.2 = 0.4 rad, about 22.9 degrees.
    rb->angularDrag = 0;
    step();
    rb->addTorque({0, 2, 0}, ForceMode::VelocityChange);
    step(10);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-4f);
    // Rotated by 2 rad/s for 10 steps about +y (a right turn).
    EXPECT_NEAR(math::eulerAngles(o->transform().rotation()).y, 2.0f * 10 * Time::fixedDeltaTime * math::kRad2Deg, 0.1f);
}

TEST_F(PhysicsBodies, ConstraintsDragAndGravity) {
    GameObject* a = object("Frozen", {0, 5, 0});
    a->AddComponent<SphereCollider>();
    Rigidbody* frozen = body(a);
    // The body still has gravity; only the frozen axis holds it up. The height is compared
    // exactly, so not even a small sag is accepted, while x stays free to move.
    frozen->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    frozen->setVelocity({1, 0, 0});
    GameObject* b = object("Dragged", {10, 5, 0});
    b->AddComponent<SphereCollider>();
    Rigidbody* dragged = body(b, false);
    dragged->drag = 1.0f;
    dragged->setVelocity({1, 0, 0});
    GameObject* c = object("Falling", {20, 5, 0});
    c->AddComponent<SphereCollider>();
    Rigidbody* falling = body(c);
    step(50);  // one second
    EXPECT_EQ(a->transform().position().y, 5.0f);
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-3f);
    // Drag divides the speed by 1 + drag * dt = 1.02 in each step, which leaves about 0.37 of it
    // after 50.
    EXPECT_NEAR(dragged->velocity().x, std::pow(1.0f / (1.0f + 0.02f), 50.0f), 1e-3f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // Gravity can be changed while bodies are moving: the falling one keeps the speed it has, and
    // gains no more.
    Physics::gravity = Vec3(0, 0, 0);
    step(5);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsBodies, SleepAndWake) {
    GameObject* o = object("Body", {0, 5, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* rb = body(o);
    step();
    // The first step already gave the ball 9.81 * 0.02 = 0.196 of downward speed, which is cleared
    // before it is put to sleep.
    rb->setVelocity({0, 0, 0});
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    float y = o->transform().position().y;
    step(10);
    EXPECT_TRUE(rb->isSleeping());
    EXPECT_EQ(o->transform().position().y, y);  // hangs in the air while asleep
    rb->setVelocity({0, 1, 0});
    // Setting a velocity wakes the body in the call itself; no step is needed for isSleeping to
    // change.
    EXPECT_FALSE(rb->isSleeping());
    step();
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(o->transform().position().y, y);
    // At rest on the ground it falls asleep by itself and stops sending stay messages.
    ground();
    // The log is added while the ball is still in the air, so it records the landing and all the
    // stays up to the moment the ball falls asleep.
    ContactLog* l = log(o);
    ASSERT_GT(stepUntil([&] { return rb->isSleeping(); }, 500), 0);
    int stays = l->count("CollisionStay");
    step(5);
    EXPECT_EQ(l->count("CollisionStay"), stays);
    // Falling asleep stops the stays but does not end the contact: game code that counts enters
    // and exits must still regard the ball as touching.
    EXPECT_EQ(l->count("CollisionExit"), 0);
    rb->addForce({0, 1, 0});
    EXPECT_FALSE(rb->isSleeping());
}

// ----- heightfield -----

using PhysicsHeightfield = PhysicsTest;

TEST_F(PhysicsHeightfield, RaycastReturnsTheHeight) {
    // 5 x 5 samples, 2 units apart, on the plane h = i + 2j, starting at (10, 1, -4).
    GameObject* t = object("Terrain", {10, 1, -4});
    auto* hf = t->AddComponent<HeightfieldCollider>();
    // Samples are stored row by row, x running fastest: sample (i, j) is at index j * 5 + i. The
    // two slopes differ, so swapping the axes would give wrong heights.
    std::vector<float> h;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) h.push_back(static_cast<float>(i + 2 * j));
    hf->setHeights(5, 5, 2.0f, h);
    struct Case {
        float x, z;
        float height;  // world y, or NaN for a miss
    };
    const float miss = std::nanf("");
    // World height is 1 + i + 2j with i = (x - 10) / 2 and j = (z + 4) / 2. For (17.9, 3.9) both
    // are 3.95, giving 1 + 3.95 + 7.9 = 12.85. The grid covers x = 10 to 18 and z = -4 to 4.
    const Case cases[] = {
        {10, -4, 1},            // sample (0, 0)
        {14, 0, 1 + 2 + 4},     // sample (2, 2)
        {17.9f, 3.9f, 1 + 3.95f + 7.9f},  // near the far corner
        {13, -1, 1 + 1.5f + 3}, // between samples, on the plane
        {9, 0, miss},           // outside the grid
        {10, 5, miss},
    };
    // Heights rise by 1 and 2 per sample, and samples are 2 apart, so the slopes are 0.5 along x
    // and 1 along z. The normal of such a plane is (-0.5, 1, -1), scaled to length 1.
    const Vec3 normal = glm::normalize(Vec3(-0.5f, 1.0f, -1.0f));
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.x << ", " << tc.z);
        RaycastHit hit;
        bool any = Physics::raycast({tc.x, 100, tc.z}, {0, -1, 0}, 200.0f, Physics::kAllLayers, &hit);
        // A miss is marked by NaN, which compares unequal even to itself and so has to be found
        // with isnan.
        ASSERT_EQ(any, !std::isnan(tc.height));
        if (!any) continue;
        EXPECT_NEAR(hit.point.y, tc.height, 1e-3f);
        EXPECT_NEAR(hit.distance, 100.0f - tc.height, 1e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, normal), 1.0f, 1e-3f);
        EXPECT_EQ(hit.collider, hf);
    }
    EXPECT_NEAR(hf->bounds().min().y, 1.0f, 0.05f);
    // The highest sample is the far corner: 1 + 4 + 2 * 4 = 13.
    EXPECT_NEAR(hf->bounds().max().y, 13.0f, 0.05f);
}

TEST_F(PhysicsHeightfield, BadDataIsRejectedWithoutCrashing) {
    GameObject* t = object("Terrain", {0, 0, 0});
    auto* hf = t->AddComponent<HeightfieldCollider>();
    // Too few heights leave the collider with nothing to hit. The same component must then accept
    // correct data, so a rejected call does not spoil it for good.
    hf->setHeights(4, 4, 1.0f, std::vector<float>(10, 0.0f));  // 16 expected
    step();
    EXPECT_FALSE(Physics::raycast({1, 10, 1}, {0, -1, 0}, 20.0f));
    hf->setHeights(4, 4, 1.0f, std::vector<float>(16, 0.0f));
    step();
    EXPECT_TRUE(Physics::raycast({1, 10, 1}, {0, -1, 0}, 20.0f));
}

TEST_F(PhysicsHeightfield, BodyLandsOnTerrain) {
    GameObject* t = object("Terrain", {-50, 0, -50});
    // 11 samples 10 apart span 100 units, so the ball comes down on the middle sample, where
    // several cells meet. It must still get one enter for the whole terrain, and rest at 2 + 0.5.
    t->AddComponent<HeightfieldCollider>()->setHeights(11, 11, 10.0f, std::vector<float>(121, 2.0f));
    GameObject* b = object("Ball", {0, 10, 0});
    b->AddComponent<SphereCollider>()->radius = 0.5f;
    body(b);
    ContactLog* l = log(b);
    step(100);
    EXPECT_EQ(l->count("CollisionEnter"), 1);
    EXPECT_NEAR(b->transform().position().y, 2.5f, 0.05f);
}

// ----- lifetimes -----

using PhysicsLifetime = PhysicsTest;

TEST_F(PhysicsLifetime, DestroyingItselfInItsCollisionHandlerIsSafe) {
    ground();
    GameObject* wall = staticBox("Wall", {10, 1, 0}, {1, 2, 2});
    ContactLog* wallLog = log(wall);
    GameObject* shot = object("Shot", {0, 1, 0});
    shot->AddComponent<SphereCollider>()->radius = 0.2f;
    Rigidbody* rb = body(shot, false);
    rb->collisionDetection = CollisionDetectionMode::Continuous;
    ContactLog* shotLog = log(shot);
    // The handler destroys the object whose message is being delivered. The wall must still get
    // its own enter for the same contact.
    shotLog->hook = [](const std::string& what, ContactLog& self) {
        if (what == "CollisionEnter") destroy(&self.gameObject());
    };
    Ref<GameObject> ref(shot);
    step();
    // 600 units per second are 12 per step, enough to reach the wall's face at x = 9.5 in the
    // first step; the continuous mode keeps the shot from skipping the wall.
    rb->setVelocity({600, 0, 0});
    step(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(wallLog->count("CollisionEnter"), 1);
    EXPECT_EQ(wallLog->count("CollisionExit"), 0);  // a destroyed collider is dropped silently
    EXPECT_EQ(PhysicsWorld::current()->bodyCount(), 0u);
    step(3);
    // The enter is still the only entry: the vanished shot causes no stay and no late exit in
    // later steps.
    EXPECT_EQ(wallLog->entries.size(), 1u);
}

TEST_F(PhysicsLifetime, LeavingTheSimulationEndsContacts) {
    enum class How { DisableCollider, DeactivateObject, RemoveRigidbody, Destroy };
    struct Case {
        const char* name;
        How how;
        int moverExits;  // what the leaving side hears
        int groundExits;
    };
    const Case cases[] = {
        {"collider disabled", How::DisableCollider, 1, 1},
        {"object deactivated", How::DeactivateObject, 0, 1},  // inactive objects hear nothing
        {"rigidbody destroyed", How::RemoveRigidbody, 1, 1},   // the box stays, as a static collider
        {"object destroyed", How::Destroy, 0, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        resetStatics();
        ContactLog* groundLog = log(ground());
        // The box starts 0.1 above its resting height and lands well within the 20 steps, so each
        // case begins with a settled contact.
        GameObject* b = object("Box", {0, 0.6f, 0});
        BoxCollider* bc = box(b, {1, 1, 1});
        Rigidbody* rb = body(b);
        ContactLog* boxLog = log(b);
        step(20);
        ASSERT_EQ(groundLog->count("CollisionEnter"), 1);
        switch (tc.how) {
            case How::DisableCollider: bc->setEnabled(false); break;
            case How::DeactivateObject: b->SetActive(false); break;
            case How::RemoveRigidbody: Engine::get().destroy(rb); break;
            case How::Destroy: destroy(b); break;
        }
        step(3);
        EXPECT_EQ(groundLog->count("CollisionExit"), tc.groundExits);
        // When the object is destroyed its log goes with it, so boxLog must not be read in that
        // case.
        if (tc.how != How::Destroy) {
            EXPECT_EQ(boxLog->count("CollisionExit"), tc.moverExits);
        }
        if (tc.how == How::Destroy) {
            EXPECT_EQ(PhysicsWorld::current()->colliderCount(), 1u);
        }
        if (tc.how == How::DisableCollider) {
            // While its collider was off, the body fell freely for three steps, about 2 cm.
            // Switched on again it overlaps the ground, which has to count as a new contact.
            bc->setEnabled(true);
            step(3);
            EXPECT_EQ(groundLog->count("CollisionEnter"), 2);
        }
    }
}

TEST_F(PhysicsLifetime, EngineTearDownWithLiveContacts) {
    // The scene goes first, then the world: nothing dangles either way round.
    ground();
    GameObject* b = object("Box", {0, 0.6f, 0});
    box(b, {1, 1, 1});
    body(b);
    // The zone has no body but overlaps the box, so at the reset both a solid contact and a
    // trigger overlap are alive.
    GameObject* zone = staticBox("Zone", {0, 0, 0}, {3, 3, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    step(5);
    EXPECT_GT(PhysicsWorld::current()->touchingPairCount(), 0u);
    resetStatics();
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
    // A component outliving its world is simply unlinked.
    GameObject* tpl = Engine::get().createTemplate("Tpl");
    tpl->AddComponent<BoxCollider>();
    tpl->AddComponent<Rigidbody>();
    GameObject* copy = instantiate(*tpl);
    ASSERT_NE(PhysicsWorld::current(), nullptr);
    EXPECT_EQ(PhysicsWorld::current()->bodyCount(), 1u);
    EXPECT_EQ(PhysicsWorld::current()->colliderCount(), 1u);
    step();
    // The body leaves the world within the call, without waiting for another step.
    Engine::get().destroyImmediate(copy);
    EXPECT_EQ(PhysicsWorld::current()->bodyCount(), 0u);
}

}  // namespace
}  // namespace aero
