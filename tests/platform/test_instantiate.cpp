// Copying templates into the scene: references remapped into the copy, the
// template left alone, placement, and the copy waking up as a whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds one reference of each kind, and some plain state to copy.
class Linker : public Component {
    AERO_COMPONENT(Linker)
public:
    // Each Ref kind goes through the copy separately: an object, a component, a Transform, the
    // holder itself and a list. SetUp gives them targets inside and outside the template.
    Ref<GameObject> object;
    Ref<Recorder> component;
    Ref<Transform> transformRef;
    Ref<Linker> self;
    std::vector<Ref<GameObject>> list;
    float speed = 1.0f;
    std::vector<float> table;

    // Visits every member above. The key for transformRef is "transform", so key and member name
    // differ there.
    void fields(FieldVisitor& v) override {
        v.field("object", object);
        v.field("component", component);
        v.field("transform", transformRef);
        v.field("self", self);
        v.field("list", list);
        v.field("speed", speed);
        v.field("table", table);
    }
};

// Found by the awake of the copy's root to show that the whole copy exists by then.
class Part : public Component {
    AERO_COMPONENT(Part)
};

// Compares component by component: each difference must be below eps. For example, with the
// default eps, 1.00005 matches 1 but 1.001 does not. A mismatch prints both vectors.
void expectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                        << b.x << ", " << b.y << ", " << b.z << ")";
}

class Instantiate : public EngineFixture {
protected:
    // Plane (Linker, Recorder "plane") / Wing (Recorder "wing", Part) / Light (Part),
    // plus a live object outside the template that it refers to.
    void SetUp() override {
        // The base set-up runs before any object is made.
        EngineFixture::SetUp();
        outside = make("Outside");
        outsideRec = rec(outside, "outside");
        plane = makeTemplate("Plane");
        // The second argument is the parent, so the tree can be searched as "Wing" and
        // "Wing/Light" from the plane.
        wing = makeTemplate("Wing", plane);
        light = makeTemplate("Light", wing);
        plane->tag = "Player";
        plane->layer = 11;
        wing->transform().localPosition = {2, 0, 1};
        wing->transform().localRotation = math::euler(0, 0, 15);
        wing->transform().localScale = {1, 0.5f, 1};
        link = plane->AddComponent<Linker>();
        // The label is what count() and hooksOf() look up. A copy carries the same label, so hooks
        // of the template and of its copy would be counted together.
        planeRec = rec(plane, "plane");
        wingRec = rec(wing, "wing");
        wing->AddComponent<Part>();
        light->AddComponent<Part>();
        // References are set only once every target exists. Four of the single references and two
        // list entries lead into the tree.
        link->object = wing;
        link->component = wingRec;
        link->transformRef = &plane->transform();
        link->self = link;
        // The order matters, since tests read these slots by index: 0 is a descendant, 1 lies
        // outside the tree, 2 is the root and 3 is null.
        link->list = {Ref<GameObject>(light), Ref<GameObject>(outside), Ref<GameObject>(plane), nullptr};
        link->speed = 42.0f;
        link->table = {1, 2, 3};
        // Several tests compare the entire log, so it has to be empty when a test body begins.
        clearLog();
    }

    // Raw pointers filled by SetUp, which runs anew for each test. All except the first two belong
    // to the template tree.
    GameObject* outside = nullptr;
    Recorder* outsideRec = nullptr;
    GameObject* plane = nullptr;
    GameObject* wing = nullptr;
    GameObject* light = nullptr;
    Linker* link = nullptr;
    Recorder* planeRec = nullptr;
    Recorder* wingRec = nullptr;
};

TEST_F(Instantiate, ReferencesInsideTheSubtreePointIntoTheCopyOthersKeepTheirTarget) {
    GameObject* copy = instantiate(*plane);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, plane);
    // The expected targets are looked up by path in the copy, independently of the references
    // being checked.
    GameObject* cWing = &copy->transform().Find("Wing")->gameObject();
    GameObject* cLight = &copy->transform().Find("Wing/Light")->gameObject();
    auto* cl = copy->GetComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    // If the copy shared the template's Linker, the comparisons below would be checking the wrong
    // object, so the test stops here.
    ASSERT_NE(cl, link);

    EXPECT_EQ(cl->object.get(), cWing);
    EXPECT_EQ(cl->component.get(), cWing->GetComponent<Recorder>());
    EXPECT_EQ(cl->transformRef.get(), &copy->transform());
    EXPECT_EQ(cl->self.get(), cl);
    // The size is asserted first because the next lines index the list. The null entry keeps its
    // slot, hence four.
    ASSERT_EQ(cl->list.size(), 4u);
    EXPECT_EQ(cl->list[0].get(), cLight);
    // Outside is not below the plane, so there is no counterpart in the copy and the reference
    // stays as it was.
    EXPECT_EQ(cl->list[1].get(), outside);
    EXPECT_EQ(cl->list[2].get(), copy);
    EXPECT_EQ(cl->list[3].get(), nullptr);
    EXPECT_EQ(cl->speed, 42.0f);
    EXPECT_THAT(cl->table, ElementsAre(1, 2, 3));
}

TEST_F(Instantiate, CopiesNamesTagsLayersLocalValuesAndComponentState) {
    // Changed from its SetUp state so that the check on enabled() shows the flag being copied.
    wingRec->setEnabled(false);
    GameObject* copy = instantiate(*plane);
    EXPECT_EQ(copy->name, "Plane");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 11);
    // The template mark is the exception: it is dropped for the root and, as checked below, for
    // the children too.
    EXPECT_FALSE(copy->isTemplate());
    Transform* cw = copy->transform().Find("Wing");
    ASSERT_NE(cw, nullptr);
    EXPECT_FALSE(cw->gameObject().isTemplate());
    EXPECT_EQ(cw->localPosition, Vec3(2, 0, 1));
    EXPECT_EQ(cw->localRotation, wing->transform().localRotation);
    EXPECT_EQ(cw->localScale, Vec3(1, 0.5f, 1));
    EXPECT_EQ(cw->parent(), &copy->transform());
    // The two are the Recorder and the Part; the Transform is not counted among them.
    EXPECT_EQ(cw->gameObject().components().size(), 2u);
    EXPECT_FALSE(cw->gameObject().GetComponent<Recorder>()->enabled());
    EXPECT_EQ(cw->gameObject().GetComponent<Recorder>()->label, "wing");
}

TEST_F(Instantiate, TheTemplateIsNeitherChangedNorRun) {
    GameObject* copy = instantiate(*plane);
    runFrames(3);
    // The copy lives for three frames and is then destroyed, with one more frame before the
    // checks, so its whole life has had the chance to disturb the template.
    destroy(copy);
    stepFrame();

    EXPECT_EQ(link->object.get(), wing);
    EXPECT_EQ(link->component.get(), wingRec);
    EXPECT_EQ(link->transformRef.get(), &plane->transform());
    EXPECT_EQ(link->self.get(), link);
    EXPECT_EQ(link->list[0].get(), light);
    EXPECT_EQ(link->list[2].get(), plane);
    EXPECT_EQ(wing->transform().localPosition, Vec3(2, 0, 1));
    EXPECT_EQ(plane->transform().childCount(), 1u);
    EXPECT_TRUE(plane->isTemplate());
    EXPECT_FALSE(plane->isDestroyed());
    EXPECT_EQ(engine().findTemplate("Plane"), plane);
    // Only the copy ran (the labels are copied with it), and only the copy was
    // ever listed among the live components.
    EXPECT_EQ(count("plane", "awake"), 1);
    // With the shared label, a count of 2 here would mean that the template had been destroyed
    // along with its copy.
    EXPECT_EQ(count("plane", "onDestroy"), 1);
    EXPECT_EQ(count("wing", "start"), 1);
    // The template still exists at this point, as findTemplate has just shown, but the search for
    // live objects does not return it.
    EXPECT_EQ(engine().find("Plane"), nullptr);
    EXPECT_TRUE(engine().findObjectsOfType<Part>(true).empty());
    EXPECT_EQ(engine().componentsNamed("Linker").size(), 0u);
}

TEST_F(Instantiate, TemplatesRunNoHooksAndAreNotFound) {
    runFrames(3);
    // On a live object these switches can call hooks; on a template they must stay silent, and so
    // must destroy.
    plane->SetActive(false);
    plane->SetActive(true);
    wingRec->setEnabled(false);
    wingRec->setEnabled(true);
    destroy(plane);
    stepFrame();
    EXPECT_THAT(hooksOf("plane"), IsEmpty());
    EXPECT_THAT(hooksOf("wing"), IsEmpty());
    EXPECT_TRUE(engine().findObjectsOfType<Recorder>(true).size() == 1u);  // the outside one
    EXPECT_TRUE(engine().findObjectsOfType<Part>(true).empty());
    // Asking to destroy a template leaves it registered, so it can still be found and copied.
    EXPECT_EQ(engine().findTemplate("Plane"), plane);
}

TEST_F(Instantiate, TheCopyWakesUpWholeParentsFirstAndStartsOnTheNextFrame) {
    std::size_t partsSeenByRootAwake = 0;
    bool wingRecorderExisted = false;
    // The callback is set on the template's Recorder and travels with the copy, so self is the
    // copy's Recorder when it runs. It captures locals by reference, which is why both Recorders
    // are cleared at the end.
    planeRec->on["awake"] = [&](Recorder& self) {
        partsSeenByRootAwake = self.gameObject().GetComponentsInChildren<Part>().size();
        Transform* w = self.transform().Find("Wing");
        wingRecorderExisted = w && w->gameObject().GetComponent<Recorder>() != nullptr;
    };
    clearLog();
    GameObject* copy = instantiate(*plane);
    // Both Parts, on Wing and Light, are already there when the root wakes, although the wing has
    // not yet had its own awake.
    EXPECT_EQ(partsSeenByRootAwake, 2u);
    EXPECT_TRUE(wingRecorderExisted);
    // Each object gets awake and onEnable as a pair before its child begins. Light has no Recorder
    // and so leaves no entry, and no start appears before a frame has run.
    EXPECT_THAT(log(), ElementsAre("plane:awake", "plane:onEnable", "wing:awake", "wing:onEnable"));
    EXPECT_EQ(engine().findObjectsOfType<Part>().size(), 2u);

    stepFrame();
    // The first frame brings both start and update.
    EXPECT_EQ(count("plane", "start"), 1);
    EXPECT_EQ(count("wing", "update"), 1);
    planeRec->on.clear();  // the lambda's captures end with this test
    copy->GetComponent<Recorder>()->on.clear();
}

TEST_F(Instantiate, InactiveAndDisabledPartsOfTheTemplateStayAsleepInTheCopy) {
    wing->SetActive(false);
    // Two kinds of sleep: a disabled component on an active object still gets awake but no
    // onEnable, while a component on an inactive object gets neither.
    planeRec->setEnabled(false);
    GameObject* copy = instantiate(*plane);
    EXPECT_THAT(hooksOf("plane"), ElementsAre("awake"));
    EXPECT_THAT(hooksOf("wing"), IsEmpty());
    GameObject* cWing = &copy->transform().Find("Wing")->gameObject();
    EXPECT_FALSE(cWing->activeSelf());
    EXPECT_FALSE(cWing->activeInHierarchy());

    // The awake that was held back comes now, followed by onEnable, since the wing's Recorder
    // itself was enabled.
    cWing->SetActive(true);
    EXPECT_THAT(hooksOf("wing"), ElementsAre("awake", "onEnable"));
    // The template's flags are its own.
    EXPECT_FALSE(wing->activeSelf());
    EXPECT_FALSE(planeRec->enabled());
}

TEST_F(Instantiate, AnInactiveTemplateGivesAnInactiveCopy) {
    plane->SetActive(false);
    GameObject* copy = instantiate(*plane);
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_THAT(log(), IsEmpty());
    copy->SetActive(true);
    // Activation runs the same sequence, in the same order, as copying an active template.
    EXPECT_THAT(log(), ElementsAre("plane:awake", "plane:onEnable", "wing:awake", "wing:onEnable"));
}

TEST_F(Instantiate, UnderAnInactiveParentTheCopyWaits) {
    GameObject* hangar = make("Hangar");
    hangar->SetActive(false);
    // The copy's own active flag is on; it is the parent that holds back its hooks.
    GameObject* copy = instantiate(*plane, &hangar->transform());
    EXPECT_EQ(copy->transform().parent(), &hangar->transform());
    EXPECT_EQ(copy->path(), "Hangar/Plane");
    EXPECT_THAT(log(), IsEmpty());
    // Activating the parent reaches down through the copy to the wing.
    hangar->SetActive(true);
    EXPECT_EQ(count("plane", "awake"), 1);
    EXPECT_EQ(count("wing", "onEnable"), 1);
}

TEST_F(Instantiate, UnderAParentTheCopyKeepsTheTemplatesLocalPlacement) {
    plane->transform().localPosition = {0, 0, 5};
    plane->transform().localRotation = math::euler(0, 90, 0);
    GameObject* carrier = make("Carrier");
    carrier->transform().localPosition = {100, 0, 0};
    carrier->transform().localRotation = math::euler(0, 180, 0);
    GameObject* copy = instantiate(*plane, &carrier->transform());
    EXPECT_EQ(copy->transform().localPosition, Vec3(0, 0, 5));
    // The carrier's half turn takes the local offset (0, 0, 5) to (0, 0, -5), and adding (100, 0,
    // 0) gives (100, 0, -5).
    expectVecNear(copy->transform().position(), {100, 0, -5});
    // The yaws add up to 270 degrees: 90 turns forward to +x, and 180 more turns it to -x.
    expectVecNear(copy->transform().forward(), {-1, 0, 0});
    EXPECT_EQ(carrier->transform().childCount(), 1u);
}

// The position and angles are world values, with or without a parent; angles are in degrees.
struct PlaceCase {
    const char* name;
    bool withParent;
    Vec3 pos;
    Vec3 euler;
};

// Instantiate is already a test fixture, so the parameter comes from the interface class and not
// from TestWithParam, which would bring in a second test base.
class InstantiatePlaced : public Instantiate, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(InstantiatePlaced, AtAWorldPositionAndRotation) {
    const PlaceCase& p = GetParam();
    GameObject* carrier = nullptr;
    if (p.withParent) {
        carrier = make("Carrier");
        // A moved, turned and doubled parent makes local and world values differ, so writing the
        // world position straight into localPosition would fail.
        carrier->transform().localPosition = {10, -5, 3};
        carrier->transform().localRotation = math::euler(10, 70, -20);
        carrier->transform().localScale = Vec3(2.0f);
    }
    const Quat rot = math::euler(p.euler);
    bool placedBeforeAwake = false;
    // Reads the position from inside awake: placement has to come before the hooks run, not after
    // them.
    planeRec->on["awake"] = [&](Recorder& self) {
        placedBeforeAwake = glm::length(self.transform().position() - p.pos) < 1e-3f;
    };
    GameObject* copy = instantiate(*plane, p.pos, rot, carrier ? &carrier->transform() : nullptr);
    EXPECT_TRUE(placedBeforeAwake);
    EXPECT_EQ(copy->transform().parent(), carrier ? &carrier->transform() : nullptr);
    expectVecNear(copy->transform().position(), p.pos);
    // The angle between rotations, in degrees, does not depend on the quaternion's sign, unlike a
    // comparison of components.
    EXPECT_LT(math::angle(copy->transform().rotation(), rot), 0.01f);
    // The children come along in the copy's frame.
    Transform* cw = copy->transform().Find("Wing");
    // The point is the wing's local position from SetUp. Under the doubled parent its world offset
    // is twice as long, which TransformPoint takes into account.
    expectVecNear(cw->position(), copy->transform().TransformPoint({2, 0, 1}));
    EXPECT_EQ(plane->transform().localPosition, Vec3(0.0f));
    copy->GetComponent<Recorder>()->on.clear();
    planeRec->on.clear();
}

// The third case repeats the position and angles of the first, so only the parent differs. The
// last one asks for the world origin under a parent that is elsewhere.
INSTANTIATE_TEST_SUITE_P(Instantiate, InstantiatePlaced,
                         ::testing::Values(PlaceCase{"root", false, {1, 2, 3}, {0, 90, 0}},
                                           PlaceCase{"root_tilted", false, {-4, 0, 7}, {30, -45, 10}},
                                           PlaceCase{"under_rotated_scaled_parent", true, {1, 2, 3}, {0, 90, 0}},
                                           PlaceCase{"under_parent_tilted", true, {0, 0, 0}, {-60, 200, 45}}),
                         ByName());

TEST_F(Instantiate, CopiesOfCopiesRemapIntoTheNewestCopy) {
    GameObject* first = instantiate(*plane);
    // The source is a live object this time, whose references already point into itself.
    GameObject* second = instantiate(*first);
    auto* l1 = first->GetComponent<Linker>();
    auto* l2 = second->GetComponent<Linker>();
    GameObject* wing2 = &second->transform().Find("Wing")->gameObject();
    EXPECT_EQ(l2->object.get(), wing2);
    EXPECT_EQ(l2->component.get(), wing2->GetComponent<Recorder>());
    EXPECT_EQ(l2->transformRef.get(), &second->transform());
    EXPECT_EQ(l2->self.get(), l2);
    EXPECT_EQ(l2->list[0].get(), &second->transform().Find("Wing/Light")->gameObject());
    // Outside belongs to neither tree, so the reference survives two copies unchanged.
    EXPECT_EQ(l2->list[1].get(), outside);
    // The first copy keeps pointing into itself.
    EXPECT_EQ(l1->object.get(), &first->transform().Find("Wing")->gameObject());
    EXPECT_EQ(l1->self.get(), l1);
    // One Linker from each live copy; the template's own is not counted.
    EXPECT_EQ(engine().findObjectsOfType<Linker>().size(), 2u);
}

TEST_F(Instantiate, CopyingASubtreeKeepsReferencesToTheRestAsTheyWere) {
    // A Linker on the wing pointing at its own light (inside) and at the plane (outside).
    auto* wl = wing->AddComponent<Linker>();
    wl->object = light;
    wl->transformRef = &plane->transform();
    // Only the wing and what lies below it are copied, so the plane counts as outside even though
    // it is the wing's parent.
    GameObject* copy = instantiate(*wing);
    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->object.get(), &copy->transform().Find("Light")->gameObject());
    EXPECT_EQ(cl->transformRef.get(), &plane->transform());
    // The copy does not inherit the template's parent; without a parent argument it is a root.
    EXPECT_EQ(copy->transform().parent(), nullptr);
}

TEST_F(Instantiate, ReferencesIntoADestroyedCopyReadNull) {
    GameObject* copy = instantiate(*plane);
    // A reference held in a local variable, next to two held in a component's fields, shows that
    // both kinds are cleared.
    Ref<GameObject> wingRef(&copy->transform().Find("Wing")->gameObject());
    auto* ol = outside->AddComponent<Linker>();
    ol->object = copy;
    ol->component = copy->GetComponent<Recorder>();
    destroy(copy);
    stepFrame();
    // From here on copy is not used, as its object is gone; only the references are asked.
    EXPECT_FALSE(wingRef);
    EXPECT_FALSE(ol->object);
    EXPECT_FALSE(ol->component);
    EXPECT_EQ(link->object.get(), wing);
}

TEST_F(Instantiate, ATemplateMadeFromATemplateIsSilentAndIndependent) {
    GameObject* variant = engine().instantiateTemplate(*plane);
    EXPECT_TRUE(variant->isTemplate());
    EXPECT_THAT(log(), IsEmpty());
    auto* vl = variant->GetComponent<Linker>();
    EXPECT_EQ(vl->object.get(), &variant->transform().Find("Wing")->gameObject());
    // Changed on the variant only: its copy must pick up 7, while the original template keeps 42.
    vl->speed = 7.0f;
    GameObject* copy = instantiate(*variant);
    EXPECT_EQ(copy->GetComponent<Linker>()->speed, 7.0f);
    EXPECT_EQ(link->speed, 42.0f);
    // Plane, variant and copy share the label, so a count of 1 means that just the live copy woke.
    EXPECT_EQ(count("plane", "awake"), 1);
}

}  // namespace
}  // namespace aero::test
