/*
 * Exercises singleton components of three kinds (created on demand, loaded from a template, found
 * in the scene), the runner that carries delayed calls, and the clearing of references on
 * destruction. The fixture gives a test its own World and log capture, and time passes when Frames
 * ticks that world. The singletons keep what they found in a static `instance`, so tests that need
 * an empty start reset it first. Errors are checked through the captured log, because a failed
 * lookup answers with null rather than an exception.
 */
#include <gtest/gtest.h>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/shared/ActionRunner.h"
#include "game/shared/Singletons.h"

using namespace Lumora;
using namespace Lumora::Engine;

// Declared outside any namespace, so the short name has no prefix to strip; CreatedService covers
// the nested case.
class NoNamespaceService : public Singletons::SingletonCreate<NoNamespaceService> {};

namespace Lumora::Testing {
class CreatedService : public Singletons::SingletonCreate<CreatedService> {};
class LoadedService : public Singletons::SingletonLoad<LoadedService> {
public:
    // Stays 0 unless a template's builder sets it, which shows where the object came from.
    int fromTemplate = 0;
};
class SceneService : public Singletons::SingletonScene<SceneService> {};
} // namespace Lumora::Testing

using Lumora::Testing::CreatedService;
using Lumora::Testing::LoadedService;
using Lumora::Testing::SceneService;

namespace {

class SingletonsTest : public ::testing::Test {
protected:
    // A frame is 1/60 s, so at time scale 1 Frames(60) passes one second of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0 / 60.0);
    }
    World world;
    LogCapture log;
};

TEST_F(SingletonsTest, ClassNameWithoutNamespace) {
    EXPECT_EQ(NoNamespaceService::classnameWithoutNamespace(), "NoNamespaceService");
    EXPECT_EQ(CreatedService::classnameWithoutNamespace(), "CreatedService");
    // The full name joins namespaces with dots, not with `::`, and the error lines below depend on
    // that form.
    EXPECT_EQ(FullTypeName<CreatedService>(), "Lumora.Testing.CreatedService");
}

TEST_F(SingletonsTest, CreateMakesANamedObjectThatSurvivesSceneLoads) {
    // The next scene is empty, so it cannot supply a service of its own; getting the same pointer
    // after the load proves survival.
    World::RegisterScene("next", [] {});
    auto* s = CreatedService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name, "CreatedService");
    EXPECT_EQ(CreatedService::Instance(), s);
    world.LoadSceneNow("next");
    EXPECT_EQ(CreatedService::Instance(), s);
    EXPECT_TRUE(s->IsAlive());
}

// Duplicates found by Instance(): first kept, the others destroyed, one error
// line naming the type in full (Create, Scene) or by its short name (Load).
TEST_F(SingletonsTest, DuplicatesFoundByInstanceKeepTheFirst) {
    struct Case {
        std::function<Component*()> add;
        std::function<Component*()> instance;
        std::string expected;
    };
    std::vector<Case> cases = {
        {[&] { return &world.CreateObject("c").AddComponent<CreatedService>(); },
         [] { return CreatedService::Instance(); }, "More than 1 singleton exists: Lumora.Testing.CreatedService"},
        {[&] { return &world.CreateObject("l").AddComponent<LoadedService>(); },
         [] { return LoadedService::Instance(); }, "More than 1 singleton exists: LoadedService"},
        {[&] { return &world.CreateObject("s").AddComponent<SceneService>(); },
         [] { return SceneService::Instance(); }, "More than 1 singleton exists: Lumora.Testing.SceneService"},
    };
    for (auto& c : cases) {
        // The handles are static and outlast a case, so they are emptied before the next one
        // searches.
        CreatedService::instance.Reset();
        LoadedService::instance.Reset();
        SceneService::instance.Reset();
        log.Clear();
        world.BeginConstruction(); // placed in the scene, not yet awake
        Component* first = c.add();
        Component* second = c.add();
        // Must run before EndConstruction: while the components are not awake, the search itself
        // has to meet both and drop the second.
        Component* got = c.instance();
        world.EndConstruction();
        EXPECT_EQ(got, first) << c.expected;
        EXPECT_FALSE(second->IsAlive()) << c.expected;
        // Two objects give one error line, and waking the survivor in EndConstruction must not add
        // another.
        EXPECT_EQ(log.Count(c.expected), 1) << c.expected;
        // The cases share one world, so the survivor is removed before the next case.
        Destroy(&first->gameObject());
    }
}

TEST_F(SingletonsTest, ALaterDuplicateIsDestroyedOnCreationAndTheFirstStays) {
    auto* first = CreatedService::Instance();
    auto& dup = world.CreateObject("later").AddComponent<CreatedService>();
    // No frame has run since AddComponent, so the duplicate must already be gone when that call
    // returns.
    EXPECT_FALSE(dup.IsAlive());
    EXPECT_EQ(CreatedService::Instance(), first);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "More than 1 singleton exists: Lumora.Testing.CreatedService"));
}

TEST_F(SingletonsTest, LoadInstantiatesTheTemplateOrReportsItMissing) {
    LoadedService::instance.Reset();
    // With no template registered the answer is null plus an error. The failure is not remembered:
    // the call after Register tries again and succeeds.
    EXPECT_EQ(LoadedService::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not find singleton prefab Singletons/LoadedService"));
    Templates::Register("Singletons/LoadedService",
                        [](GameObject& go) { go.AddComponent<LoadedService>().fromTemplate = 3; });
    auto* s = LoadedService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fromTemplate, 3);
    EXPECT_EQ(s->gameObject().name, "LoadedService");
    EXPECT_TRUE(s->gameObject().DontDestroyOnLoad());
}

TEST_F(SingletonsTest, SceneKindIsNeverCreatedAndDiesWithItsScene) {
    SceneService::instance.Reset();
    EXPECT_EQ(SceneService::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not find singleton of type: Lumora.Testing.SceneService"));
    World::RegisterScene("other", [] {});
    world.CreateObject("cam").AddComponent<SceneService>();
    ASSERT_NE(SceneService::Instance(), nullptr);
    world.LoadSceneNow("other");
    // Reads the stored handle directly, since Instance() would start a new search; the handle must
    // turn null once the scene has taken the object with it.
    EXPECT_EQ(SceneService::instance.Get(), nullptr);
}

TEST_F(SingletonsTest, WaitAndRunFollowsGameTime) {
    int calls = 0;
    ActionRunner::WaitAndRun(1.0f, [&] { ++calls; });
    // The runner was never placed in the world by hand; the first request makes it.
    ASSERT_NE(world.FindObject("ActionRunner"), nullptr);
    world.SetTimeScale(0);
    // At time scale 0 these 120 frames add no game time, so the full second is still to come: 59
    // frames reach 59/60 s and the 60th makes the call.
    Frames(120);
    EXPECT_EQ(calls, 0);
    world.SetTimeScale(1);
    Frames(59);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SingletonsTest, RunConditionIsCalledOncePerFrameUntilTrue) {
    struct Case {
        int trueOnCall;
        int expectedCalls;
    } cases[] = {{1, 1}, {3, 3}};
    for (auto& c : cases) {
        int calls = 0;
        int target = c.trueOnCall;
        // `calls` is held by reference, so the routine has to end within this pass of the loop. A
        // target of 3 is met in the third frame, and the remaining frames add no calls.
        ActionRunner::Run(std::function<bool()>([&calls, target] { return ++calls >= target; }));
        Frames(10);
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

// Asks for a delayed call both on itself and through the runner.
class Asker : public Engine::Component {
public:
    // Both counters are held by reference and must outlive the routines. The first routine belongs
    // to this component, the second to the runner.
    void Ask(int& own, int& runner) {
        StartRoutine(ActionRunner::WaitFor(0.1f, [&own] { ++own; }));
        ActionRunner::WaitAndRun(0.1f, [&runner] { ++runner; });
    }
};

TEST_F(SingletonsTest, RunnerRoutinesOutliveTheCaller) {
    int own = 0, calls = 0;
    auto& caller = world.CreateObject("caller");
    caller.AddComponent<Asker>().Ask(own, calls);
    Destroy(&caller);
    // Ten frames are about 0.17 s, past the 0.1 s wait of both routines.
    Frames(10);
    EXPECT_EQ(own, 0) << "the caller's own routine ends with it";
    EXPECT_EQ(calls, 1) << "the runner's goes on";
    auto h = ActionRunner::Run(ActionRunner::WaitFor(0.5f, [&] { ++calls; }));
    // Stopped before a frame has run; the 60 frames that follow pass the 0.5 s mark without a
    // call.
    ActionRunner::StopSpecificRoutine(h);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

// Release is called in the constructor, yet `target` is set later and still has to be empty after
// Destroy, so the call marks a member for clearing at destruction. `count` is not passed and keeps
// its 5.
class Holder : public ComponentBase {
public:
    Holder() {
        Release(items);
        Release(name);
        Release(target);
    }
    std::vector<int> items{1, 2, 3};
    std::string name = "x";
    Handle<GameObject> target;
    int count = 5;
};

TEST_F(SingletonsTest, ComponentBaseReleasesReferencesButKeepsNumbers) {
    auto& go = world.CreateObject("h");
    auto& h = go.AddComponent<Holder>();
    h.target = &go;
    Holder* raw = &h;
    // Clearing happens inside Destroy, so the checks follow with no Tick between them; after the
    // frame ends `raw` may no longer be read.
    Destroy(&go);
    // Still allocated until the frame ends.
    EXPECT_TRUE(raw->items.empty());
    EXPECT_TRUE(raw->name.empty());
    EXPECT_FALSE(raw->target);
    EXPECT_EQ(raw->count, 5);
}

} // namespace
