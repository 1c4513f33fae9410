// Hook order and activation rules of components, the frame order, and the
// destroy queue.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests here attach Recorder components, each with a label. A hook that runs adds `label:hook`
// to one shared log; `hooksOf` picks the hooks of one label in order, and `count` tells how often
// one of them ran.
class Lifecycle : public EngineFixture {};

// Waits before it records, so a routine started ahead of a frame adds one entry in each frame and
// none at the start. It has no end of its own. The label is taken by value because the coroutine
// outlives the call, and a reference to the caller's temporary would dangle.
Routine recordEachFrame(std::string label) {
    for (;;) {
        co_await nextFrame();
        record(label, "routine");
    }
}

TEST_F(Lifecycle, AwakeAndOnEnableRunAtCreationStartWaitsForTheNextFrame) {
    GameObject* o = make("A");
    rec(o, "a");
    // No frame has run yet: both hooks were called while the component was being added.
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable"));

    stepFrame();
    // `start` comes first in the frame, ahead of the first fixedUpdate, and the component then
    // takes part in all the rest of that same frame.
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
    stepFrame();
    // The second frame repeats the frame hooks only.
    EXPECT_EQ(count("a", "start"), 1);
    EXPECT_EQ(count("a", "awake"), 1);
    EXPECT_EQ(count("a", "update"), 2);
}

TEST_F(Lifecycle, FrameRunsInputStartFixedUpdateRoutinesLateUpdateDestroyQueueThenSystems) {
    // The engine takes ownership of the system. The cast is valid because the pointer returned is
    // the very object just handed over.
    auto* sys = static_cast<RecordingSystem*>(engine().addSystem(std::make_unique<RecordingSystem>()));
    engine().inputHook = [] { record("input", "read"); };
    GameObject* keep = make("Keep");
    GameObject* doomed = make("Doomed");
    Recorder* a = rec(keep, "a");
    rec(doomed, "d");
    a->startRoutine(recordEachFrame("a"));
    // The object is only marked here. It still gets its update and lateUpdate in this frame, and
    // its last hooks run afterwards. The Ref tests false once the object is gone, so a later call
    // would do nothing.
    a->on["update"] = [d = Ref<GameObject>(doomed)](Recorder&) {
        if (d) destroy(d.get());
    };
    // Drops the awake and onEnable entries from the setup, so that the log holds exactly one
    // frame.
    clearLog();

    stepFrame();
    // Each phase runs for both objects before the next begins. The system's fixed step follows the
    // components' fixedUpdate, routines resume between update and lateUpdate, and the system's
    // frameEnd comes after the destroy queue, when `d` is already gone.
    EXPECT_THAT(log(), ElementsAre("input:read", "a:start", "d:start",            //
                                   "a:fixedUpdate", "d:fixedUpdate", "system:fixedStep",  //
                                   "a:update", "d:update",                          //
                                   "a:routine",                                      //
                                   "a:lateUpdate", "d:lateUpdate",                  //
                                   "d:onDisable", "d:onDestroy",                    //
                                   "system:frameEnd"));
    EXPECT_EQ(sys->fixedSteps, 1);
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsOnTheNextFrameBeforeItsFirstUpdate) {
    GameObject* spawner = make("Spawner");
    Recorder* s = rec(spawner, "s");
    s->on["update"] = [](Recorder& self) {
        rec(make("Spawned"), "new");
        // Removes the callback after its first run, so that only one object is spawned.
        self.on.erase("update");
    };
    stepFrame();
    // The new component was added in the middle of the update phase and must not join this frame's
    // update or lateUpdate, since it has not been started.
    EXPECT_THAT(hooksOf("new"), ElementsAre("awake", "onEnable"));
    stepFrame();
    EXPECT_THAT(hooksOf("new"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
}

TEST_F(Lifecycle, DisabledAtCreationGetsAwakeOnlyUntilEnabled) {
    GameObject* o = make("A");
    Recorder* r = disabledRec(o, "a");
    runFrames(3);
    // On an active object, awake does not depend on the component being enabled; onEnable and
    // start do.
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake"));

    r->setEnabled(true);
    // onEnable runs inside the call to `setEnabled`, with no frame in between.
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable"));
    stepFrame();
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));

    // A later disable/enable cycle neither wakes nor starts it again.
    r->setEnabled(false);
    // Off and on again before a single frame: this adds one onDisable and a second onEnable, and
    // nothing else.
    r->setEnabled(true);
    stepFrame();
    EXPECT_EQ(count("a", "awake"), 1);
    EXPECT_EQ(count("a", "start"), 1);
    EXPECT_EQ(count("a", "onDisable"), 1);
    EXPECT_EQ(count("a", "onEnable"), 2);
}

TEST_F(Lifecycle, ComponentEnabledLaterStartsBeforeItsFirstUpdateOnly) {
    GameObject* o = make("A");
    Recorder* r = disabledRec(o, "a");
    Recorder* trigger = rec(make("T"), "t");
    // Enabled from another component's update: start waits for the next frame.
    trigger->on["update"] = [r](Recorder& self) {
        // The frame's start phase is already over at this point, so onEnable runs now and start
        // has to wait.
        r->setEnabled(true);
        self.on.erase("update");
    };
    stepFrame();
    // No update and no lateUpdate in this frame: a component that has not started is left out of
    // the frame hooks even while it is enabled.
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable"));
    stepFrame();
    EXPECT_THAT(hooksOf("a"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
}

// Every way of switching a component off stops all of its frame hooks, and
// switching it back on resumes them.
struct SwitchCase {
    const char* name;
    // All the ways share one signature, and each uses only the argument it needs. The lambdas
    // capture nothing, so they convert to plain function pointers.
    void (*off)(GameObject& parent, GameObject& self, Component& c);
    void (*on)(GameObject& parent, GameObject& self, Component& c);
};

// Three levels at which a component can be switched off: the component itself, its object, and the
// object's parent.
const SwitchCase kSwitches[] = {
    {"disable component", [](GameObject&, GameObject&, Component& c) { c.setEnabled(false); },
     [](GameObject&, GameObject&, Component& c) { c.setEnabled(true); }},
    {"deactivate object", [](GameObject&, GameObject& o, Component&) { o.SetActive(false); },
     [](GameObject&, GameObject& o, Component&) { o.SetActive(true); }},
    {"deactivate parent", [](GameObject& p, GameObject&, Component&) { p.SetActive(false); },
     [](GameObject& p, GameObject&, Component&) { p.SetActive(true); }},
};

// The engine fixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FrameHooksWhileSwitchedOff : public EngineFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FrameHooksWhileSwitchedOff, StopAndResume) {
    GameObject* parent = make("P");
    GameObject* self = make("C", parent);
    auto* c = self->AddComponent<Counter>();
    runFrames(2);
    // The baseline for the later counts. If it is wrong the rest would mean nothing, so the test
    // stops here.
    ASSERT_EQ(c->updates, 2);

    GetParam().off(*parent, *self, *c);
    // The component's own answer must take its object and the parent into account, as two of the
    // three cases never touch the component.
    EXPECT_FALSE(c->isActiveAndEnabled());
    runFrames(3);
    // Three frames have passed and the counts still stand at 2.
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(c->lateUpdates, 2);
    EXPECT_EQ(c->fixedUpdates, 2);

    GetParam().on(*parent, *self, *c);
    EXPECT_TRUE(c->isActiveAndEnabled());
    runFrames(2);
    // Two frames before the pause and two after it; the three in between are not made up for.
    EXPECT_EQ(c->updates, 4);
    EXPECT_EQ(c->lateUpdates, 4);
    EXPECT_EQ(c->fixedUpdates, 4);
    // Resuming does not start the component again.
    EXPECT_EQ(c->starts, 1);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, FrameHooksWhileSwitchedOff, ::testing::ValuesIn(kSwitches),
                         ByName());

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtreeAndReactivatingEnablesIt) {
    GameObject* root = make("Root");
    GameObject* child = make("Child", root);
    GameObject* grandchild = make("Grandchild", child);
    GameObject* sleeper = make("Sleeper", root);
    rec(root, "root");
    rec(child, "child");
    rec(grandchild, "grand");
    rec(sleeper, "sleeper");
    // Switched off on its own before the parent is, to show that the two states are kept apart.
    sleeper->SetActive(false);
    stepFrame();
    clearLog();

    root->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // The object's own switch is untouched; only its state within the hierarchy changes. That is
    // how the engine can tell, on reactivation, which objects to switch on again.
    EXPECT_TRUE(grandchild->activeSelf());
    // Parents come before their children. `sleeper` is absent because it was already off and has
    // no second onDisable to run.
    EXPECT_THAT(log(), ElementsAre("root:onDisable", "child:onDisable", "grand:onDisable"));
    // Idle frames add nothing to the log while the whole tree is off.
    runFrames(2);
    EXPECT_THAT(log(), ElementsAre("root:onDisable", "child:onDisable", "grand:onDisable"));

    clearLog();
    root->SetActive(true);
    // The object that was switched off on its own stays off.
    EXPECT_THAT(log(), ElementsAre("root:onEnable", "child:onEnable", "grand:onEnable"));
    // The parent is active again, but the object's own switch still keeps it off.
    EXPECT_FALSE(sleeper->activeInHierarchy());
    stepFrame();
    EXPECT_EQ(count("grand", "update"), 1);
    EXPECT_EQ(count("grand", "start"), 0);  // started long ago
    EXPECT_EQ(count("sleeper", "update"), 0);
}

TEST_F(Lifecycle, ObjectInactiveAtCreationIsWokenWhenFirstActivatedAndOnlyOnce) {
    GameObject* parent = make("P");
    parent->SetActive(false);
    GameObject* child = make("C", parent);
    rec(child, "c");
    runFrames(2);
    // Not even awake has run, unlike a disabled component on an active object, which is woken at
    // creation.
    EXPECT_THAT(hooksOf("c"), IsEmpty());

    parent->SetActive(true);
    // The first activation runs both hooks within the call to `SetActive`.
    EXPECT_THAT(hooksOf("c"), ElementsAre("awake", "onEnable"));
    // Off and on again before any frame: onDisable and onEnable repeat, awake does not, and start
    // still waits for the frame.
    parent->SetActive(false);
    parent->SetActive(true);
    stepFrame();
    EXPECT_THAT(hooksOf("c"), ElementsAre("awake", "onEnable", "onDisable", "onEnable", "start", "fixedUpdate",
                                          "update", "lateUpdate"));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = make("Off");
    off->SetActive(false);
    GameObject* o = make("O");
    rec(o, "o");
    clearLog();
    // Changing the parent works out the active state anew and runs the hooks at once, just as
    // `SetActive` would.
    o->transform().SetParent(&off->transform());
    EXPECT_THAT(log(), ElementsAre("o:onDisable"));
    // Without a parent only the object's own switch counts, and that was never turned off.
    o->transform().SetParent(nullptr);
    EXPECT_THAT(log(), ElementsAre("o:onDisable", "o:onEnable"));
}

TEST_F(Lifecycle, DestroyedObjectStaysUsableUntilTheEndOfTheFrame) {
    GameObject* victim = make("Victim");
    Recorder* v = rec(victim, "v");
    // A Ref does not keep its target alive. It turns false when the target is gone, so these three
    // show when the object, its component and its transform disappear.
    Ref<GameObject> objRef(victim);
    Ref<Recorder> compRef(v);
    Ref<Transform> trRef(&victim->transform());

    GameObject* killer = make("Killer");
    Recorder* k = rec(killer, "k");
    bool seenInLateUpdate = false;
    k->on["update"] = [&](Recorder& self) {
        destroy(objRef.get());
        self.on.erase("update");
    };
    k->on["lateUpdate"] = [&](Recorder&) {
        // Later in the same frame the marked object must still be whole: the lookup of its
        // component works and all three references hold.
        if (objRef) seenInLateUpdate = objRef->GetComponent<Recorder>() == v && compRef && trRef;
    };
    stepFrame();  // start runs this frame; kill in update

    EXPECT_TRUE(seenInLateUpdate);
    // The victim was created first, so it had its update before the killer ran. Its lateUpdate
    // still follows, and the two closing hooks come at the end of the frame.
    EXPECT_THAT(hooksOf("v"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate",
                                          "onDisable", "onDestroy"));
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(trRef);
    EXPECT_EQ(engine().find("Victim"), nullptr);
    // Only the killer's own Recorder is left.
    EXPECT_TRUE(engine().findObjectsOfType<Recorder>().size() == 1);
}

TEST_F(Lifecycle, DestroyOutsideTheFrameWaitsForTheNextFrameEnd) {
    GameObject* o = make("O");
    Ref<GameObject> ref(o);
    rec(o, "o");
    destroy(o);
    // Outside a frame `destroy` also only marks the object; the queue is worked through at the end
    // of the next frame.
    EXPECT_TRUE(ref);
    EXPECT_EQ(count("o", "onDestroy"), 0);
    stepFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(count("o", "onDestroy"), 1);
}

// One delay measured in frames: the object must be alive after `lastAliveFrame` frames and gone
// after one more.
struct DelayCase {
    float dt;
    float timeScale;
    float delay;
    int lastAliveFrame;  // the object is gone at the end of the next frame
};

// Spells out the numbers of a case, so that a failed one can be worked out by hand.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " at " << c.dt << " s per frame, time scale " << c.timeScale;
}

class DelayedDestroy : public EngineFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, HappensOnceGameTimeReachesTheDelay) {
    const DelayCase& p = GetParam();
    // The delay runs in game time, so the scale must be set before the frames are run.
    Time::timeScale = p.timeScale;
    GameObject* o = make("O");
    Ref<GameObject> ref(o);
    destroy(o, p.delay);
    // Runs up to the last frame in which the object must live. The single frame after it must
    // remove the object, which pins the moment from both sides.
    runFrames(p.lastAliveFrame, p.dt);
    EXPECT_TRUE(ref) << "gone too early, at game time " << Time::time;
    stepFrame(p.dt);
    EXPECT_FALSE(ref) << "still here at game time " << Time::time;
}

// In the first case three frames of 0.125 reach 0.375 and the fourth reaches 0.5 exactly, so
// equality is enough. In the second, 0.04 is too early and 0.06 is past 0.05. At half speed a
// frame of 0.02 adds 0.01, so a delay of 0.1 takes ten frames. Sums of 0.02 are rounded and may
// miss the delay by a hair; the object must still go in the nominal frame and not one later.
INSTANTIATE_TEST_SUITE_P(Lifecycle, DelayedDestroy,
                         ::testing::Values(DelayCase{0.125f, 1.0f, 0.5f, 3},   // exact binary times
                                           DelayCase{0.02f, 1.0f, 0.05f, 2},   // between two frames
                                           DelayCase{0.02f, 1.0f, 0.1f, 4},    // on a frame, 0.02 is inexact
                                           DelayCase{0.02f, 1.0f, 1.0f, 49},   // a long run of inexact frames
                                           DelayCase{0.02f, 0.5f, 0.1f, 9},    // game time, not real time
                                           DelayCase{1.0f / 60.0f, 1.0f, 0.5f, 29}));

TEST_F(Lifecycle, DestroyingAParentDestroysTheSubtreeDisablingAllBeforeDestroyingAny) {
    GameObject* root = make("Root");
    GameObject* child = make("Child", root);
    GameObject* grandchild = make("Grandchild", child);
    GameObject* survivor = make("Survivor");
    rec(root, "root");
    rec(child, "child");
    rec(grandchild, "grand");
    rec(survivor, "survivor");
    Ref<GameObject> childRef(child), grandRef(grandchild);
    stepFrame();
    clearLog();

    destroy(root);
    stepFrame();
    // The frame's ordinary hooks come first in the log. The last six entries are the teardown:
    // three onDisable and then three onDestroy.
    auto tail = std::vector<std::string>(log().end() - 6, log().end());
    // The whole subtree is switched off before the first onDestroy, so in that hook no part of the
    // tree is still enabled. Within each pass parents come first.
    EXPECT_THAT(tail, ElementsAre("root:onDisable", "child:onDisable", "grand:onDisable", "root:onDestroy",
                                  "child:onDestroy", "grand:onDestroy"));
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    // Destroying the root was enough to take its child and grandchild along.
    EXPECT_EQ(engine().objects().size(), 1u);
    EXPECT_EQ(engine().find("Survivor"), survivor);
}

TEST_F(Lifecycle, DestroyingAChildDetachesItFromItsParent) {
    GameObject* root = make("Root");
    GameObject* a = make("A", root);
    make("B", root);
    destroy(a);
    stepFrame();
    ASSERT_EQ(root->transform().childCount(), 1u);
    // The remaining child moves up to index 0, with no gap left by the one destroyed.
    EXPECT_EQ(root->transform().child(0)->gameObject().name, "B");
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObjectAndSiblings) {
    GameObject* o = make("O");
    Recorder* doomed = rec(o, "doomed");
    auto* sibling = o->AddComponent<Counter>();
    Ref<Recorder> ref(doomed);
    stepFrame();
    clearLog();

    destroy(doomed);
    EXPECT_EQ(o->GetComponent<Recorder>(), doomed);  // still there this frame
    stepFrame();
    // `start` is missing because it ran in the first frame, before the log was cleared. The marked
    // component takes part in one more full frame.
    EXPECT_THAT(hooksOf("doomed"), ElementsAre("fixedUpdate", "update", "lateUpdate", "onDisable", "onDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Counter>(), sibling);
    stepFrame();
    // Three frames in all, counted without a break: the sibling is not skipped when its neighbour
    // is removed.
    EXPECT_EQ(sibling->updates, 3);
}

TEST_F(Lifecycle, DisabledComponentIsDestroyedWithoutOnDisableAndUnwokenOneSilently) {
    GameObject* o = make("O");
    disabledRec(o, "off");
    GameObject* asleep = make("Asleep");
    asleep->SetActive(false);
    rec(asleep, "asleep");
    destroy(o);
    destroy(asleep);
    stepFrame();
    // The closing hooks mirror the opening ones. This component was woken but never enabled, so it
    // gets onDestroy without onDisable.
    EXPECT_THAT(hooksOf("off"), ElementsAre("awake", "onDestroy"));
    // It was never woken, because its object was inactive from the start, so it leaves without a
    // single hook.
    EXPECT_THAT(hooksOf("asleep"), IsEmpty());
}

TEST_F(Lifecycle, CreatingAndDestroyingDuringUpdateKeepsEveryOtherUpdateOnce) {
    // Created first, so that it runs before the objects it destroys.
    Recorder* chaos = rec(make("Chaos"), "chaos");
    std::vector<GameObject*> objs;
    for (int i = 0; i < 6; ++i) {
        objs.push_back(make("O" + std::to_string(i)));
        rec(objs.back(), "o" + std::to_string(i));
    }
    chaos->on["update"] = [&objs](Recorder& self) {
        // Twenty new components while the engine is walking its own: enough growth to upset a loop
        // that holds on to the list's old storage.
        for (int i = 0; i < 20; ++i) rec(make("Spawn"), "spawn");
        destroy(objs[2]);
        // Takes only the component; the object itself stays.
        destroy(objs[4]->GetComponent<Recorder>());
        self.on.erase("update");
    };
    stepFrame();
    for (int i = 0; i < 6; ++i) {
        // The two marked for destruction are included, since they go only at the end of the frame.
        EXPECT_EQ(count("o" + std::to_string(i), "update"), 1) << "object " << i;
        EXPECT_EQ(count("o" + std::to_string(i), "lateUpdate"), 1) << "object " << i;
    }
    EXPECT_EQ(count("spawn", "awake"), 20);
    EXPECT_EQ(count("spawn", "update"), 0);  // they start on the next frame

    stepFrame();
    // Objects 2 and 4 lost their recorder after the first frame and stay at one update; the other
    // four reach two.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(count("o" + std::to_string(i), "update"), i == 2 || i == 4 ? 1 : 2) << "object " << i;
    EXPECT_EQ(count("spawn", "start"), 20);
    EXPECT_EQ(count("spawn", "update"), 20);
    // One for chaos, six objects less the two destroyed, and twenty spawned: 25.
    EXPECT_EQ(engine().findObjectsOfType<Recorder>().size(), 1u + 6u - 2u + 20u);
}

TEST_F(Lifecycle, DestroyFromOnDestroyIsHandledInTheSameFrame) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    Ref<GameObject> bRef(b);
    Recorder* ra = rec(a, "a");
    // `b` is added while the queue is already being worked through, so the engine must go on until
    // the queue is empty and not only through the entries it began with.
    ra->on["onDestroy"] = [b](Recorder&) { destroy(b); };
    destroy(a);
    stepFrame();
    EXPECT_FALSE(bRef);
}

TEST_F(Lifecycle, DestroyingTwiceRunsTheHooksOnce) {
    GameObject* o = make("O");
    rec(o, "o");
    destroy(o);
    destroy(o);
    // The object is already marked but its component can still be found. The third request
    // overlaps the first two and must not add another round of hooks.
    destroy(o->GetComponent<Recorder>());
    stepFrame();
    EXPECT_EQ(count("o", "onDisable"), 1);
    EXPECT_EQ(count("o", "onDestroy"), 1);
}

TEST_F(Lifecycle, ResetTearsTheSceneDownThroughTheHooks) {
    GameObject* o = make("O");
    rec(o, "live");
    disabledRec(o, "off");
    GameObject* asleep = make("Asleep");
    asleep->SetActive(false);
    rec(asleep, "asleep");
    // A template is a stored original for copies. Its components run no hooks, neither when they
    // are made nor when they are torn down.
    GameObject* t = makeTemplate("T");
    rec(t, "template");
    stepFrame();
    clearLog();

    Engine::reset();
    // The same pair of hooks as an ordinary destruction, so clean-up code in components also runs
    // on a reset.
    EXPECT_THAT(hooksOf("live"), ElementsAre("onDisable", "onDestroy"));
    // As with `destroy`, a component gets only the closing hooks that match the opening ones it
    // had.
    EXPECT_THAT(hooksOf("off"), ElementsAre("onDestroy"));
    EXPECT_THAT(hooksOf("asleep"), IsEmpty());
    EXPECT_THAT(hooksOf("template"), IsEmpty());
    EXPECT_TRUE(engine().objects().empty());
    EXPECT_TRUE(engine().templates().empty());
    // The clock starts afresh together with the scene.
    EXPECT_EQ(Time::frameCount, 0);
}

TEST_F(Lifecycle, HooksThatUseTheEngineDuringResetLeaveNothingBehind) {
    // Spawning an effect when switched off, and a cleanup that reaches the
    // engine, are common; a reset must not carry their objects into the fresh scene.
    GameObject* o = make("O");
    Recorder* r = rec(o, "r");
    // This hook makes a new object and also adds a component to the object that is being torn
    // down; both must disappear with the old scene.
    r->on["onDisable"] = [](Recorder& self) {
        make("Effect");
        self.gameObject().AddComponent<Counter>();
    };
    // Asks for the destruction of an object that is already being destroyed, which must not run
    // its hooks a second time.
    r->on["onDestroy"] = [](Recorder& self) {
        self.stopAllRoutines();
        destroy(&self.gameObject());
    };
    Engine::reset();
    EXPECT_THAT(hooksOf("r"), ElementsAre("awake", "onEnable", "onDisable", "onDestroy"));
    EXPECT_TRUE(engine().objects().empty());
    EXPECT_TRUE(engine().findObjectsOfType<Counter>().empty());
    // One frame in the fresh scene shows that nothing was left waiting to appear later.
    stepFrame();
    EXPECT_TRUE(engine().objects().empty());
}

// Outside a frame too: hooks run by SetActive, setEnabled, AddComponent or
// instantiate may destroy at once what the engine is walking.
TEST_F(Lifecycle, DestroyImmediateFromActivationHooksOutsideAFrameIsSafe) {
    GameObject* root = make("Root");
    GameObject* child = make("Child", root);
    GameObject* other = make("Other", root);
    Ref<GameObject> childRef(child);
    rec(child, "child");
    rec(other, "other");
    // The root's onDisable runs first and removes a child that the same deactivation has yet to
    // visit, so the walk must not rely on the children it saw at the start.
    rec(root, "root")->on["onDisable"] = [child](Recorder&) { Engine::get().destroyImmediate(child); };
    root->SetActive(false);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(count("child", "onDestroy"), 1);
    // The sibling after the removed child is still reached, and only once.
    EXPECT_EQ(count("other", "onDisable"), 1);
    EXPECT_EQ(root->transform().childCount(), 1u);

    // A component that removes its own object when it is switched on.
    GameObject* o = make("O");
    // Created disabled, so that onEnable does not run before the callback has been put in place.
    Recorder* r = disabledRec(o, "self");
    r->on["onEnable"] = [](Recorder& self) { Engine::get().destroyImmediate(&self.gameObject()); };
    r->setEnabled(true);
    EXPECT_EQ(engine().find("O"), nullptr);
    stepFrame();
    // The root and `Other` remain. The child and `O` are gone.
    EXPECT_EQ(engine().objects().size(), 2u);
}

TEST_F(Lifecycle, DestroyImmediateFromTheAwakeOfACopyIsSafe) {
    GameObject* t = makeTemplate("T");
    GameObject* part = makeTemplate("Part", t);
    rec(part, "part");
    // The callback is set on the template and runs in the copy, whose `self` is the copied
    // component. The root wakes before its parts, so the part is removed before its own turn.
    rec(t, "root")->on["awake"] = [](Recorder& self) {
        Engine::get().destroyImmediate(&self.transform().Find("Part")->gameObject());
    };
    GameObject* copy = instantiate(*t);
    EXPECT_EQ(copy->transform().childCount(), 0u);
    EXPECT_THAT(hooksOf("part"), IsEmpty());  // removed before it woke
    stepFrame();
    // Only the copy counts; templates are kept apart from the scene's objects.
    EXPECT_EQ(engine().objects().size(), 1u);
}

TEST_F(Lifecycle, DestroyImmediateFromAHookDuringResetIsSafe) {
    GameObject* o = make("O");
    rec(make("Child", o), "child");
    // Removes its own object while the reset is already tearing it down, with a child below it and
    // another object still to come.
    rec(o, "r")->on["onDisable"] = [](Recorder& self) { Engine::get().destroyImmediate(&self.gameObject()); };
    rec(make("Other"), "other");
    Engine::reset();
    // Each hook appears once, although both the reset and the callback ask for the object's end.
    EXPECT_THAT(hooksOf("r"), ElementsAre("awake", "onEnable", "onDisable", "onDestroy"));
    EXPECT_THAT(hooksOf("child"), ElementsAre("awake", "onEnable", "onDisable", "onDestroy"));
    EXPECT_THAT(hooksOf("other"), ElementsAre("awake", "onEnable", "onDisable", "onDestroy"));
}

TEST_F(Lifecycle, ResetDestroysSystemsAfterTheScene) {
    // Reports from its destructor whether the scene was already gone when the engine released the
    // system.
    struct Watch : EngineSystem {
        bool* sceneGoneFirst;
        explicit Watch(bool* f) : sceneGoneFirst(f) {}
        // Two entries are the onDisable and onDestroy of the only component; fewer would mean that
        // the system went first.
        ~Watch() override { *sceneGoneFirst = hookLog().size() == 2; }
    };
    bool sceneGoneFirst = false;
    engine().addSystem(std::make_unique<Watch>(&sceneGoneFirst));
    rec(make("O"), "o");
    // Needed for that count of two: it removes the awake and onEnable logged at creation.
    clearLog();
    Engine::reset();
    EXPECT_TRUE(sceneGoneFirst);
}

TEST_F(Lifecycle, DestroyImmediateDuringUpdateIsGoneAtOnceWithoutSkippingOthers) {
    GameObject* first = make("First");
    rec(first, "first");
    Ref<GameObject> firstRef(first);
    Ref<Recorder> firstRec(first->GetComponent<Recorder>());
    Recorder* killer = rec(make("Killer"), "killer");
    rec(make("After"), "after");
    bool goneAtOnce = false;
    killer->on["update"] = [&](Recorder& self) {
        // The first object has already had its update in this frame, so removing it shortens the
        // list behind the point the engine has reached. An index that is not corrected would then
        // skip `after`.
        Engine::get().destroyImmediate(firstRef.get());
        // Checked inside the hook itself: the references, the lookup by name and the search by
        // type must all have forgotten the object before the frame goes on.
        goneAtOnce = !firstRef && !firstRec && engine().find("First") == nullptr &&
                     engine().findObjectsOfType<Recorder>().size() == 2u;
        self.on.erase("update");
    };
    stepFrame();
    EXPECT_TRUE(goneAtOnce);
    // There is no lateUpdate, in contrast to `destroy`: the object left in the middle of the
    // update phase.
    EXPECT_THAT(hooksOf("first"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update",
                                              "onDisable", "onDestroy"));
    EXPECT_EQ(count("after", "update"), 1);
    EXPECT_EQ(count("after", "lateUpdate"), 1);
    EXPECT_EQ(engine().objects().size(), 2u);
}

TEST_F(Lifecycle, DestroyImmediateFromTheHooksOfADestructionIsSafe) {
    GameObject* a = make("A");
    GameObject* aChild = make("AChild", a);
    GameObject* b = make("B");
    Ref<GameObject> bRef(b);
    rec(aChild, "child");
    Recorder* ra = rec(a, "a");
    // Destructions nest here: taking down `a` switches it off, which removes `b`, and the
    // onDestroy of `b` then removes a child of `a` that the outer destruction still has on its
    // way.
    ra->on["onDisable"] = [b](Recorder&) { Engine::get().destroyImmediate(b); };
    rec(b, "b")->on["onDestroy"] = [aChild](Recorder&) { Engine::get().destroyImmediate(aChild); };
    Engine::get().destroyImmediate(a);
    EXPECT_FALSE(bRef);
    // The child is claimed by both the outer and the innermost call, yet its hook runs once.
    EXPECT_EQ(count("child", "onDestroy"), 1);
    EXPECT_EQ(count("b", "onDestroy"), 1);
    EXPECT_TRUE(engine().objects().empty());
}

}  // namespace
}  // namespace aero::test
