/*
 * Drives a world frame by frame and compares what its components and timers did with what they
 * should do. Recorders append "id.callback" entries to the current test's trace, through a global
 * pointer that the fixture sets and clears, and tests compare the whole trace or count entries in
 * it. The routine tests count through a global too, which each of them sets to 0 first.
 * Destruction takes effect in two steps that many tests rely on: handles read as absent at once,
 * and the memory goes at the end of a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"

using namespace Lumora::Engine;

namespace {

// Null outside a running test, when recorders drop what they would have written.
std::vector<std::string>* g_trace = nullptr;

// Records every lifecycle call it receives.
class Recorder : public Component {
public:
    explicit Recorder(std::string name = "r") : id(std::move(name)) {}
    std::string id;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what) {
        if (g_trace) g_trace->push_back(id + "." + what);
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Runs before the members are destroyed, so callbacks made while the world is taken down don't
    // write to the trace.
    void TearDown() override { g_trace = nullptr; }
    // One frame is as long as one fixed step: at normal time scale the traces below show one
    // FixedUpdate per frame.
    void Frame() { world.Tick(1.0 / 60.0); }
    std::vector<std::string> trace;
    World world;
};

TEST_F(WorldTest, CallbacksRunInTheDocumentedOrderAcrossAFrame) {
    auto& go = world.CreateObject("a");
    go.AddComponent<Recorder>();
    Frame();
    // The second frame shows that Awake, OnEnable and Start aren't repeated.
    Frame();
    std::vector<std::string> want = {"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate",
                                     "r.FixedUpdate", "r.Update", "r.LateUpdate"};
    EXPECT_EQ(trace, want);
    trace.clear();
    world.Destroy(&go);
    // No frame runs after Destroy, so both callbacks must have been made inside that call.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

// Only the fixed-step calls of one frame, in order.
class FixedTrace : public Component {
public:
    // Keeps the address of the caller's list, which must therefore outlive the last frame in which
    // this component is stepped.
    FixedTrace(std::vector<std::string>& out, std::string name) : calls(&out), id(std::move(name)) {}
    std::vector<std::string>* calls;
    std::string id;
    bool restInOwnStep = false;
    void FixedUpdate() override {
        calls->push_back(id);
        // Asks to rest while the pass that called it is still going, so the list of steppers must
        // bear a change in the middle of the loop.
        if (restInOwnStep) SetFixedUpdateResting(true);
    }
};

TEST_F(WorldTest, RestingFixedUpdatersLeaveThePassAndComeBackInCreationOrder) {
    std::vector<std::string> calls;
    auto add = [&](const char* name) -> FixedTrace& {
        return world.CreateObject(name).AddComponent<FixedTrace>(calls, name);
    };
    FixedTrace &a = add("a"), &b = add("b"), &c = add("c"), &d = add("d");
    // Empties the list before the frame and returns a copy, so each comparison sees the calls of a
    // single frame.
    auto step = [&] {
        calls.clear();
        Frame();
        return calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(step(), (Calls{"a", "b", "c", "d"}));
    b.SetFixedUpdateResting(true);
    d.SetFixedUpdateResting(true);
    EXPECT_EQ(step(), (Calls{"a", "c"}));
    // Woken in another order than they rested: they come back at their own places.
    d.SetFixedUpdateResting(false);
    a.SetFixedUpdateResting(true);
    EXPECT_EQ(step(), (Calls{"c", "d"}));
    b.SetFixedUpdateResting(false);
    a.SetFixedUpdateResting(false);
    EXPECT_EQ(step(), (Calls{"a", "b", "c", "d"}));
    // Resting and woken again before the next step: nothing changes.
    c.SetFixedUpdateResting(true);
    c.SetFixedUpdateResting(false);
    EXPECT_EQ(step(), (Calls{"a", "b", "c", "d"}));
    // Resting from inside its own call: it is left out from the next step on.
    c.restInOwnStep = true;
    EXPECT_EQ(step(), (Calls{"a", "b", "c", "d"}));
    EXPECT_EQ(step(), (Calls{"a", "b", "d"}));
    // A component made later joins after all of them; a resting one can be destroyed.
    FixedTrace& e = add("e");
    // c has been resting since its own step, so this destroys a component that is no longer in the
    // pass.
    world.Destroy(&c.gameObject());
    EXPECT_EQ(step(), (Calls{"a", "b", "d", "e"}));
    b.SetFixedUpdateResting(true);
    EXPECT_EQ(step(), (Calls{"a", "d", "e"}));
    e.SetFixedUpdateResting(true);
    // b was made before d and goes back between a and d, although it is the last one woken.
    b.SetFixedUpdateResting(false);
    EXPECT_EQ(step(), (Calls{"a", "b", "d"}));
}

TEST_F(WorldTest, EachPhaseRestsOnItsOwn) {
    auto& a = world.CreateObject("a").AddComponent<Recorder>("a");
    auto& b = world.CreateObject("b").AddComponent<Recorder>("b");
    // Gets Awake, OnEnable and Start out of the way, so that the frames compared below hold
    // per-frame calls only.
    Frame();
    auto frame = [&] {
        trace.clear();
        Frame();
        return trace;
    };
    using Calls = std::vector<std::string>;
    a.SetUpdateResting(true);
    b.SetLateUpdateResting(true);
    // A phase goes through all the components before the next begins. a misses Update and b misses
    // LateUpdate, and their other phases go on.
    EXPECT_EQ(frame(), (Calls{"a.FixedUpdate", "b.FixedUpdate", "b.Update", "a.LateUpdate"}));
    a.SetFixedUpdateResting(true);
    a.SetUpdateResting(false);
    EXPECT_EQ(frame(), (Calls{"b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate"}));
    a.SetFixedUpdateResting(false);
    b.SetLateUpdateResting(false);
    EXPECT_EQ(frame(), (Calls{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Two frames at scale 0 leave the scaled clock at 0 while the unscaled one reaches 2/60 s, and
// Update still runs twice.
TEST_F(WorldTest, TimeScaleZeroStopsFixedStepsButNotFrames) {
    world.CreateObject("a").AddComponent<Recorder>();
    world.SetTimeScale(0);
    Frame();
    Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.FixedUpdate"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Update"), 2);
    EXPECT_DOUBLE_EQ(world.time(), 0.0);
    EXPECT_NEAR(world.unscaledTime(), 2.0 / 60.0, 1e-9);
}

TEST_F(WorldTest, HalfTimeScaleStepsPhysicsEveryOtherFrame) {
    world.CreateObject("a").AddComponent<Recorder>();
    world.SetTimeScale(0.5f);
    // Each frame adds half a fixed step, so a step falls due every second frame: 10 frames give 5.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.FixedUpdate"), 5);
}

// The newcomer is made in the middle of Update. It gets its Start before LateUpdate of the same
// frame, but no FixedUpdate or Update, as those passes had begun without it.
TEST_F(WorldTest, ComponentAddedDuringUpdateStartsBeforeItsFirstLateUpdate) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Adds one recorder and then does nothing, or each further frame would make another.
            if (done) return;
            done = true;
            gameObject().AddComponent<Recorder>("late");
        }
    };
    world.CreateObject("a").AddComponent<Spawner>();
    Frame();
    std::vector<std::string> want = {"late.Awake", "late.OnEnable", "late.Start", "late.LateUpdate"};
    EXPECT_EQ(trace, want);
}

TEST_F(WorldTest, HandlesBecomeAbsentAtOnceWhenTheTargetIsDestroyed) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    auto& rec = child.AddComponent<Recorder>();
    Handle<GameObject> hp(parent), hc(child);
    Handle<Recorder> hr(rec);
    // A handle to the base class made from one to the derived class must become absent along with
    // it.
    Handle<Component> hbase = hr;
    // Takes the child and its component along, so all four handles must turn absent, not just the
    // parent's.
    world.Destroy(&parent);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hbase);
    EXPECT_TRUE(hr == nullptr);
    Frame(); // memory freed here; the handles stay absent
    EXPECT_EQ(hr.Get(), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyingFromInsideACallbackIsSafe) {
    struct SelfDestroyer : Component {
        Handle<GameObject> other;
        void Update() override {
            Destroy(other.Get());
            Destroy(&gameObject());
        }
        // By now b was already destroyed in Update, so the handle gives null; destroying null must
        // do nothing here.
        void OnDestroy() override { Destroy(other.Get()); }
    };
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    a.AddComponent<SelfDestroyer>().other = &b;
    b.AddComponent<Recorder>("b");
    Frame();
    Frame();
    EXPECT_EQ(world.ObjectCount(), 0u);
    // b never updated in the frame it was destroyed in (it came after a).
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 0);
}

TEST_F(WorldTest, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesIt) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p);
    c.AddComponent<Recorder>();
    Frame();
    trace.clear();
    p.SetActive(false);
    EXPECT_FALSE(c.ActiveInHierarchy());
    // The child's own switch stays on. What changed is the parent's, which is why bringing the
    // parent back is enough to enable the child again.
    EXPECT_TRUE(c.ActiveSelf());
    Frame();
    p.SetActive(true);
    // The frame run while the object was inactive added nothing, and coming back doesn't call
    // Awake again.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}


TEST_F(WorldTest, AChildSwitchedOffWhileItsParentGoesDownIsDisabledAndEnabledAgainLater) {
    // A panel that hides its widgets when it is hidden (the HUD does).
    struct HidesChild : Component {
        Handle<GameObject> child;
        void OnDisable() override {
            // Runs while the parent is still being switched off, so the child is reached from two
            // sides and must still get a single OnDisable.
            if (auto* c = child.Get()) c->SetActive(false);
        }
    };
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p);
    c.AddComponent<Recorder>();
    p.AddComponent<HidesChild>().child = &c;
    Frame();
    trace.clear();
    p.SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
    Frame();
    EXPECT_TRUE(trace.size() == 1) << "no updates while switched off";
    // The panel turned the child's own switch off, so both objects have to be activated before the
    // child is enabled.
    p.SetActive(true);
    c.SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}
TEST_F(WorldTest, InactiveObjectWakesOnlyWhenFirstActivated) {
    auto& go = world.CreateObject("a");
    go.SetActive(false);
    // On an inactive object even Awake is held back, and it comes ahead of Start once the object
    // is activated.
    go.AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(trace.empty());
    go.SetActive(true);
    Frame();
    EXPECT_EQ(trace[0], "r.Awake");
    EXPECT_EQ(trace[2], "r.Start");
}

// The parent's turn of 90 degrees carries the child's local (1, 0) to (0, 1), and the parent's
// position brings it to (10, 1).
TEST_F(WorldTest, TransformHierarchyComposesAndSetParentKeepsWorldPose) {
    auto& p = world.CreateObject("p");
    p.SetLocalPosition({10, 0});
    p.SetLocalRotation(90);
    auto& c = world.CreateObject("c", &p);
    c.SetLocalPosition({1, 0});
    EXPECT_NEAR(c.Position().x, 10, 1e-5);
    EXPECT_NEAR(c.Position().y, 1, 1e-5);
    EXPECT_NEAR(c.Rotation(), 90, 1e-5);
    // The world pose is kept, so without a parent the local position becomes the world one, (10,
    // 1). Going back under the parent turns it into (1, 0) again.
    c.SetParent(nullptr);
    EXPECT_NEAR(c.LocalPosition().x, 10, 1e-5);
    EXPECT_NEAR(c.LocalPosition().y, 1, 1e-5);
    c.SetParent(&p);
    EXPECT_NEAR(c.LocalPosition().x, 1, 1e-4);
    EXPECT_NEAR(c.LocalPosition().y, 0, 1e-4);
    c.SetPosition({0, 0});
    EXPECT_NEAR(c.Position().x, 0, 1e-4);
    EXPECT_NEAR(c.Position().y, 0, 1e-4);
}

// All zeros isn't a valid rotation, yet it has to read as 0 degrees, just like the identity, and
// not as NaN.
TEST(QuatTest, AllZeroQuaternionIsNoRotation) {
    struct Case {
        Quat q;
        float deg;
    } cases[] = {{{0, 0, 0, 0}, 0}, {{0, 0, 0, 1}, 0}, {Quat::FromZDegrees(90), 90}, {Quat::FromZDegrees(-45), -45}};
    for (auto& c : cases) EXPECT_NEAR(c.q.ZDegrees(), c.deg, 1e-4);
}

TEST_F(WorldTest, LookupsByTypeAndName) {
    auto& root = world.CreateObject("root");
    auto& a = world.CreateObject("a", &root);
    auto& b = world.CreateObject("b", &a);
    b.AddComponent<Recorder>();
    EXPECT_EQ(root.Find("a/b"), &b);
    EXPECT_EQ(root.FindDeep("b"), &b);
    // Find follows a path of direct children, so a grandchild's bare name isn't found; FindDeep
    // searches below them.
    EXPECT_EQ(root.Find("b"), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(), nullptr);
    // The search upwards includes the object itself: the recorder sits on b and not on a parent.
    EXPECT_NE(b.GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    // Inactive because of its parent, b drops out of the plain search; passing true brings
    // inactive ones back in.
    a.SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 0u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 1u);
    b.SetSiblingIndex(0);
    auto& b2 = world.CreateObject("b2", &a);
    // b2 is created after b, so it can be child 0 only by being moved.
    b2.SetAsFirstSibling();
    EXPECT_EQ(a.Child(0), &b2);
}

// ---- routines ----

int g_steps = 0;
// Counts 1 when it is started, 2 after half a second of scaled time and 3 one frame later, so the
// counter tells how far it got.
Routine Counting() {
    ++g_steps;
    co_await WaitForSeconds(0.5f);
    ++g_steps;
    co_await NextFrame();
    ++g_steps;
}
Routine Realtime() {
    co_await WaitForSecondsRealtime(0.5f);
    ++g_steps;
}
// Adds 100 to tell the outer routine's end from the inner one's steps: a full run gives 3 + 100.
Routine Outer() {
    co_await Counting();
    g_steps += 100;
}

TEST_F(WorldTest, RoutineWaitsFollowScaledTimeAndStandStillAtScaleZero) {
    g_steps = 0;
    auto& go = world.CreateObject("a");
    auto& r = go.AddComponent<Recorder>();
    r.StartRoutine(Counting());
    EXPECT_EQ(g_steps, 1); // runs at once up to the first wait
    world.SetTimeScale(0);
    // A second's worth of frames at scale 0 must not use up any of the half-second wait.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(g_steps, 1);
    world.SetTimeScale(1);
    // 29 frames are about 0.483 s, just short of the wait; the next one completes it.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(g_steps, 1);
    Frame(); // 30 frames = 0.5 s
    EXPECT_EQ(g_steps, 2);
    Frame();
    EXPECT_EQ(g_steps, 3);
}

TEST_F(WorldTest, RealtimeWaitsIgnoreTheTimeScale) {
    g_steps = 0;
    auto& r = world.CreateObject("a").AddComponent<Recorder>();
    r.StartRoutine(Realtime());
    world.SetTimeScale(0);
    // 30 frames are 0.5 s of unscaled time, although the scaled clock stands still.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(g_steps, 1);
}

TEST_F(WorldTest, RoutinesEndWithTheirComponentAndCanBeStoppedByHandle) {
    g_steps = 0;
    auto& go = world.CreateObject("a");
    auto& r = go.AddComponent<Recorder>();
    auto h = r.StartRoutine(Counting());
    EXPECT_TRUE(h.IsRunning());
    // Stopped at its first wait, so the 40 frames below leave the counter at 1.
    r.StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_steps, 1);
    // Runs the inner routine's first step at once, which makes the counter 2. Destroying the owner
    // then ends both routines, so neither a further step nor the 100 is added.
    r.StartRoutine(Outer());
    world.Destroy(&go);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_steps, 2);
}

TEST_F(WorldTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    g_steps = 0;
    auto& r = world.CreateObject("a").AddComponent<Recorder>();
    r.StartRoutine(Outer());
    // Half a second and one more frame take 31 frames, so 40 are enough for the inner routine and
    // the outer one's last line.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_steps, 103);
}

TEST_F(WorldTest, DelayedCallsFollowOrIgnoreTheTimeScale) {
    int scaled = 0, unscaled = 0;
    Tweens::DelayedCall(0.25f, [&] { ++scaled; });
    Tweens::DelayedCall(0.25f, [&] { ++unscaled; }, true);
    world.SetTimeScale(0);
    // 20 frames are 0.333 s, past the 0.25 s delay, but at scale 0 only the unscaled call may come
    // due.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    world.SetTimeScale(1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(scaled, 1);
    auto h = Tweens::DelayedCall(0.1f, [&] { ++scaled; });
    // Called before any frame has run, so the 0.1 s call must never happen and its handle goes
    // inactive.
    Tweens::KillAll();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(scaled, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(WorldTest, ScaleTweenEasesToItsTargetAndDiesWithIt) {
    auto& go = world.CreateObject("a");
    Tweens::ScaleTo(go, {2, 2}, 0.5f, Ease::OutBack);
    // OutBack goes beyond the target before it settles, so the scale is read after the end: 31
    // frames are 0.517 s for a tween of 0.5 s.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_NEAR(go.LocalScale().x, 2, 1e-4);
    auto& other = world.CreateObject("b");
    Tweens::ScaleTo(other, {3, 3}, 1.f);
    world.Destroy(&other);
    Frame();
    // Zero covers both tweens: the first ended by itself, the second because its target was
    // destroyed.
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// Ended tweens and routines leave their state to the next one started: a handle
// kept from the old one must not reach the new one.
TEST_F(WorldTest, AHandleToAnEndedTweenOrRoutineLeavesItsSuccessorAlone) {
    auto& go = world.CreateObject("a");
    TweenHandle old = Tweens::ScaleTo(go, {2, 2}, 0.1f);
    // 10 frames are about 0.167 s, enough to finish a tween of 0.1 s.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(old.IsActive());
    TweenHandle next = Tweens::ScaleTo(go, {4, 4}, 0.1f);
    old.Kill();
    old.OnComplete([] { ADD_FAILURE() << "reached the later tween"; });
    EXPECT_TRUE(next.IsActive());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(go.LocalScale().x, 4, 1e-4);

    g_steps = 0;
    auto& r = go.AddComponent<Recorder>();
    RoutineHandle first = r.StartRoutine(Counting());
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(first.IsRunning());
    RoutineHandle second = r.StartRoutine(Counting());
    // The first routine has ended, so stopping it through its handle must do nothing, above all
    // not stop the one just started.
    r.StopRoutine(first);
    EXPECT_TRUE(second.IsRunning());
    EXPECT_FALSE(first.IsRunning());
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_steps, 6) << "both routines run all three of their steps";
}

// ---- templates and scenes ----

class Configured : public Component {
public:
    int value = 0;
    // Starts at -1 to tell an Awake that never ran from one that saw the default value of 0.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
};

TEST_F(WorldTest, TemplatesWakeAfterTheBuilderSetTheirFields) {
    Templates::Register("Test/Thing", [](GameObject& root) {
        // The value is set after AddComponent returns. Awake would see 0 if it ran inside that
        // call, so instantiating has to hold it back until the builder is done.
        root.AddComponent<Configured>().value = 7;
        root.GetComponent<Configured>()->value = 7;
        auto& child = root.world().CreateObject("part", &root);
        child.SetLocalPosition({1, 0});
    });
    auto& parent = world.CreateObject("parent");
    auto* c = Templates::Instantiate<Configured>("Test/Thing", {5, 5}, 0, &parent);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->seenInAwake, 7);
    EXPECT_EQ(c->gameObject().Parent(), &parent);
    // The part lies 1 to the right of a thing placed at x = 5 under a parent at the origin, which
    // makes 6.
    EXPECT_NEAR(c->gameObject().Find("part")->Position().x, 6, 1e-5);
    // Must exist before the failing call, so that it catches the error which names the unknown
    // template.
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate("Test/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test/Missing"));
}

TEST_F(WorldTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    World::RegisterScene("one", [] { World::Current().CreateObject("fromOne"); });
    World::RegisterScene("two", [] { World::Current().CreateObject("fromTwo"); });
    world.LoadSceneNow("one");
    auto& keep = world.CreateObject("keep");
    world.MarkDontDestroyOnLoad(keep);
    world.LoadScene("two"); // at the end of the frame
    // The request alone changes nothing yet: the old scene's object is still there until the frame
    // ends.
    EXPECT_NE(world.FindObject("fromOne"), nullptr);
    Frame();
    EXPECT_EQ(world.FindObject("fromOne"), nullptr);
    EXPECT_NE(world.FindObject("fromTwo"), nullptr);
    EXPECT_NE(world.FindObject("keep"), nullptr);
    EXPECT_EQ(world.ActiveSceneName(), "two");
    // The load comes at the end of the frame, after the clock has moved on, so no time has passed
    // since then.
    EXPECT_NEAR(world.timeSinceLevelLoad(), 0, 1e-9);
}

} // namespace
