// The per-type lists of enabled components and the per-frame callback lists:
// they must always agree with what a scan of the whole world would find.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace Lumora::Engine;

namespace {

class Tagged : public Component {
public:
    explicit Tagged(std::string n = "") : name(std::move(n)) {}
    std::string name;
};
class TaggedChild : public Tagged {
public:
    using Tagged::Tagged;
};
class Other : public Component {};

template <class T>
std::vector<std::string> Names(World& w) {
    std::vector<std::string> out;
    for (T* t : w.EnabledComponents<T>()) out.push_back(t->name);
    return out;
}

// What the list must hold: the enabled ones among a full scan, in the scan's order.
template <class T>
std::vector<std::string> ScannedNames(World& w) {
    std::vector<std::string> out;
    for (T* t : w.FindObjectsOfType<T>())
        if (t->IsActiveAndEnabled()) out.push_back(t->name);
    return out;
}

using Names_ = std::vector<std::string>;

TEST(ComponentListTest, FollowsEnableDisableActivityAndDestructionInCreationOrder) {
    World w;
    auto& a = w.CreateObject("a").AddComponent<Tagged>("a");
    auto& bObj = w.CreateObject("b");
    bObj.AddComponent<TaggedChild>("b");
    auto& c = w.CreateObject("c").AddComponent<Tagged>("c");
    w.CreateObject("o").AddComponent<Other>();
    EXPECT_EQ(Names<Tagged>(w), (Names_{"a", "b", "c"}));
    EXPECT_EQ(Names<TaggedChild>(w), (Names_{"b"}));

    // Each step is checked against a scan of the world, including after the end
    // of the frame drops what left and puts re-enabled ones back in order.
    struct Step {
        const char* what;
        std::function<void()> change;
        Names_ want;
    };
    std::vector<Step> steps = {
        {"disable a", [&] { a.SetEnabled(false); }, {"b", "c"}},
        {"deactivate b", [&] { bObj.SetActive(false); }, {"c"}},
        {"enable a again", [&] { a.SetEnabled(true); }, {"a", "c"}},
        {"activate b again", [&] { bObj.SetActive(true); }, {"a", "b", "c"}},
        {"disable and re-enable c in one frame", [&] {
             c.SetEnabled(false);
             c.SetEnabled(true);
         }, {"a", "b", "c"}},
        {"destroy a", [&] { w.Destroy(&a); }, {"b", "c"}},
        {"destroy b's object", [&] { w.Destroy(&bObj); }, {"c"}},
    };
    for (auto& s : steps) {
        s.change();
        EXPECT_EQ(Names<Tagged>(w), s.want) << s.what;
        w.CollectDestroyed();
        EXPECT_EQ(Names<Tagged>(w), s.want) << s.what << ", after the frame";
        EXPECT_EQ(Names<Tagged>(w), ScannedNames<Tagged>(w)) << s.what;
    }
}

TEST(ComponentListTest, AListMadeLateStillLearnsOfComponentsDisabledThisFrame) {
    World w;
    auto& a = w.CreateObject("a").AddComponent<Tagged>("a");
    w.EnabledComponents<Other>(); // another list exists first
    a.SetEnabled(false);
    EXPECT_EQ(Names<Tagged>(w), Names_{}); // first look-up of Tagged: a is held but disabled
    a.SetEnabled(true);
    EXPECT_EQ(Names<Tagged>(w), Names_{"a"});
    w.CollectDestroyed();
    EXPECT_EQ(Names<Tagged>(w), Names_{"a"});
    a.SetEnabled(false);
    w.CollectDestroyed();
    a.SetEnabled(true);
    EXPECT_EQ(Names<Tagged>(w), Names_{"a"});
}

TEST(ComponentListTest, ChangesDuringALoopAreSafeAndNewcomersWaitForTheNextLoop) {
    World w;
    std::vector<Tagged*> made;
    for (const char* n : {"a", "b", "c", "d"}) made.push_back(&w.CreateObject(n).AddComponent<Tagged>(n));
    Names_ seen;
    for (Tagged* t : w.EnabledComponents<Tagged>()) {
        seen.push_back(t->name);
        if (t->name == "a") {
            made[2]->SetEnabled(false);                          // c: skipped
            w.Destroy(&made[3]->gameObject());                   // d: skipped, memory still valid
            w.CreateObject("e").AddComponent<Tagged>("e");      // e: next loop
            made[2]->gameObject().SetActive(true);              // no change
        }
    }
    EXPECT_EQ(seen, (Names_{"a", "b"}));
    EXPECT_EQ(Names<Tagged>(w), (Names_{"a", "b", "e"}));
    w.CollectDestroyed();
    made[2]->SetEnabled(true); // back between b and e, by creation order
    EXPECT_EQ(Names<Tagged>(w), (Names_{"a", "b", "c", "e"}));
}

// Per-frame callbacks reach overriders only, through any depth of subclassing.
int g_updates = 0, g_fixed = 0, g_late = 0;
class Updater : public Component {
public:
    void Update() override { ++g_updates; }
};
class DerivedUpdater : public Updater {};
class EveryPhase : public Component {
public:
    void FixedUpdate() override { ++g_fixed; }
    void LateUpdate() override { ++g_late; }
};

TEST(ComponentListTest, PerFrameCallbacksReachInheritedOverridesAndSkipDisabledOnes) {
    g_updates = g_fixed = g_late = 0;
    World w;
    auto& obj = w.CreateObject("x");
    obj.AddComponent<Updater>();
    auto& derived = obj.AddComponent<DerivedUpdater>();
    obj.AddComponent<EveryPhase>();
    obj.AddComponent<Other>();
    w.Tick(1.0 / 60);
    EXPECT_EQ(g_updates, 2);
    EXPECT_EQ(g_fixed, 1);
    EXPECT_EQ(g_late, 1);
    derived.SetEnabled(false);
    w.Tick(1.0 / 60);
    EXPECT_EQ(g_updates, 3);
    w.Destroy(&obj);
    w.Tick(1.0 / 60);
    EXPECT_EQ(g_updates, 3);
    EXPECT_EQ(g_fixed, 2);
}

// Start runs in creation order, as a walk over the world would: one enabled by
// an earlier component's Start joins the same pass if it comes later, and one
// made during the pass waits for the next.
std::vector<std::string>* g_starts = nullptr;
class Starter : public Component {
public:
    explicit Starter(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> onStart;
    void Start() override {
        g_starts->push_back(name);
        if (onStart) onStart();
    }
};

TEST(ComponentListTest, StartsRunInCreationOrderPassByPass) {
    std::vector<std::string> starts;
    g_starts = &starts;
    World w;
    auto& a = w.CreateObject("a").AddComponent<Starter>("a");
    auto& early = w.CreateObject("early").AddComponent<Starter>("early");
    early.SetEnabled(false);
    auto& bObj = w.CreateObject("b");
    bObj.SetActive(false);
    bObj.AddComponent<Starter>("b");
    auto& c = w.CreateObject("c").AddComponent<Starter>("c");
    // c's Start enables "early" (made before c): it waits for a second pass.
    c.onStart = [&] { early.SetEnabled(true); };
    // a's Start activates b (made after a): it starts in the same pass, before c.
    a.onStart = [&] {
        bObj.SetActive(true);
        w.CreateObject("d").AddComponent<Starter>("d"); // made during the pass
    };
    w.Tick(1.0 / 60);
    EXPECT_EQ(starts, (std::vector<std::string>{"a", "b", "c", "early", "d"}));
    g_starts = nullptr;
}

} // namespace
