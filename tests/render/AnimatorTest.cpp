/*
 * Drives an Animator through a ticking World and checks what it does to objects, events and
 * states. The first fixture builds a popup with an opening and a closing clip; the second adds
 * parameters and transitions to the same controller, so its tests move between states by setting
 * values instead of calling Play. Nothing advances until the world ticks, which is why nearly
 * every check follows a Run of a chosen length. The last tests build controllers from JSON and
 * evaluate curves directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"

using namespace Lumora::Engine;

namespace {

// Receives events the way a popup component does.
class PopupLike : public Component, public AnimationEventReceiver {
public:
    // Separate counters let a test tell a repeated event from a missing one.
    int opened = 0, closed = 0;
    void OnAnimationEvent(const std::string& name) override {
        if (name == "OpenAnimationComplete") ++opened;
        if (name == "CloseAnimationComplete") ++closed;
    }
};

// The popup's object carries both the Animator and the PopupLike receiver, so clip events reach
// the counters without any handler being registered.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        open = std::make_shared<AnimationClip>("PopupSlideOpen");
        // Opening takes 0.5 s and closing 0.25 s; the run lengths in the tests are chosen around
        // these two ends.
        open->Add(AnimProperty::ScaleX, Curve::Linear(0, 0, 0.5f, 1));
        open->AddEndEvent("OpenAnimationComplete");
        close = std::make_shared<AnimationClip>("PopupSlideClosed");
        close->Add(AnimProperty::ScaleX, Curve::Linear(0, 1, 0.25f, 0));
        close->AddEndEvent("CloseAnimationComplete");
        controller = std::make_shared<AnimatorController>();
        // Idle has no clip, so resting in it moves nothing and fires nothing.
        controller->State("Idle").State("PopupSlideOpen", open).State("PopupSlideClosed", close);
        go = &world.CreateObject("popup");
        anim = &go->AddComponent<Animator>();
        anim->controller = controller;
        popup = &go->AddComponent<PopupLike>();
    }
    // Advances the world in steps of 1/60 s. The small margin keeps float rounding in t from
    // adding a step: Run(0.1f) makes 6 ticks and Run(1.f / 60) exactly one.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 60.f) world.Tick(1.0 / 60.0);
    }

    World world;
    std::shared_ptr<AnimationClip> open, close;
    std::shared_ptr<AnimatorController> controller;
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    PopupLike* popup = nullptr;
};

TEST_F(AnimatorTest, EndEventFiresOnceWhenTheClipEnds) {
    anim->Play("PopupSlideOpen");
    Run(0.4f);
    EXPECT_EQ(popup->opened, 0);
    // 0.4 s of a 0.5 s rise from 0 to 1 gives 0.8. One tick is worth about 0.033, so the tolerance
    // allows for being a tick off.
    EXPECT_NEAR(go->LocalScale().x, 0.8f, 0.05f);
    Run(0.2f);
    EXPECT_EQ(popup->opened, 1);
    EXPECT_FLOAT_EQ(go->LocalScale().x, 1);
    Run(1.0f); // staying at the end fires nothing more
    EXPECT_EQ(popup->opened, 1);
    anim->Play("PopupSlideOpen"); // a new play fires again
    Run(0.6f);
    EXPECT_EQ(popup->opened, 2);
}

TEST_F(AnimatorTest, UnscaledAnimatorKeepsRunningUnderTimeScaleZero) {
    world.SetTimeScale(0);
    anim->Play("PopupSlideClosed");
    Run(0.5f);
    EXPECT_EQ(popup->closed, 0); // game time stands still
    EXPECT_FLOAT_EQ(go->LocalScale().x, 1);
    // The clip is already playing, so changing the mode is enough to set it moving; 0.3 s then
    // covers its 0.25 s.
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    Run(0.3f);
    EXPECT_EQ(popup->closed, 1);
    EXPECT_FLOAT_EQ(go->LocalScale().x, 0);
    Run(0.5f);
    EXPECT_EQ(popup->closed, 1);
}

TEST_F(AnimatorTest, HandlersByNameRunAndAJumpInsideAnEventIsKept) {
    int count = 0;
    anim->OnEvent("OpenAnimationComplete", [&] {
        ++count;
        // Switches state from inside the event of the clip that is just ending. The animator must
        // not overwrite this jump when it finishes that update.
        anim->Play("PopupSlideClosed");
    });
    anim->Play("PopupSlideOpen");
    // The opening ends at 0.5 s, so the closing clip has run for about 0.05 s here, and the next
    // 0.3 s take it past its end.
    Run(0.55f);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(anim->IsInState("PopupSlideClosed"));
    Run(0.3f);
    EXPECT_EQ(popup->closed, 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
    world.Destroy(popup);
    // Destroy alone may leave the component in place until the collection, and the receiver has to
    // be gone before the clip plays. The popup pointer must not be used from here on.
    world.CollectDestroyed();
    LogCapture log;
    anim->Play("PopupSlideOpen");
    Run(0.6f);
    anim->Play("PopupSlideOpen");
    Run(0.6f);
    // The clip reached its end twice, but the same missing receiver is logged only the first time.
    EXPECT_EQ(log.Count("Animation event OpenAnimationComplete on popup has no receiver"), 1);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryCycle) {
    auto pulse = std::make_shared<AnimationClip>("Pulse");
    pulse->loop = true;
    // The extra key at 1 s brings the scale back to 1, so a cycle lasts one second and joins up
    // with the next without a jump.
    pulse->Add(AnimProperty::ScaleY, Curve::EaseInOut(0, 1, 0.5f, 1.3f).Add(1, 1));
    pulse->AddEndEvent("Beat");
    controller->State("Pulse", pulse);
    int beats = 0;
    anim->OnEvent("Beat", [&] { ++beats; });
    anim->Play("Pulse");
    // Passes the cycle ends at 1, 2 and 3 s; the extra 0.05 s keeps the third beat clear of
    // rounding.
    Run(3.05f);
    EXPECT_EQ(beats, 3);
    // Normalized time keeps counting whole cycles when a clip loops, instead of wrapping to 0..1.
    EXPECT_GT(anim->NormalizedTime(), 3);
}

TEST_F(AnimatorTest, ClipDrivesChildPositionRotationAndRendererAlpha) {
    auto& child = world.CreateObject("Hand", go);
    auto& sr = child.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1));
    auto clip = std::make_shared<AnimationClip>("FadeOut");
    // The last argument names the child that the track drives. Without it, as in the fixture's
    // clips, a track acts on the animator's own object.
    clip->Add(AnimProperty::ColorA, Curve::Linear(0, 1, 1, 0), "Hand");
    clip->Add(AnimProperty::PositionY, Curve::EaseInOut(0, 0, 1, 2), "Hand");
    // Step keys hold their value until the next key, so the rotation stays 0 up to 0.5 s and then
    // jumps to 90 with nothing in between.
    clip->Add(AnimProperty::Rotation, Curve({Keyframe{0, 0, KeyInterp::Step}, Keyframe{0.5f, 90, KeyInterp::Step}}), "Hand");
    controller->State("FadeOut", clip);
    anim->Play("FadeOut");
    Run(0.25f);
    EXPECT_NEAR(sr.color.a, 0.75f, 0.02f);
    EXPECT_NEAR(child.LocalPosition().y, 2 * (3 * 0.0625f - 2 * 0.015625f), 0.02f); // smoothstep(0.25) * 2
    EXPECT_FLOAT_EQ(child.LocalRotation(), 0);
    // 0.75 s in all, past the second rotation key.
    Run(0.5f);
    EXPECT_FLOAT_EQ(child.LocalRotation(), 90);
    EXPECT_EQ(go->LocalPosition(), Vec2(0, 0)); // the animator's own object is untouched
}

// Adds a state graph: Idle goes to Jump on a trigger, Jump to Fall when its clip ends, Fall to
// Landed on a bool, Landed to Idle on a float, and Dead can be entered from anywhere. Dead has no
// transition out.
class StateMachineTest : public AnimatorTest {
protected:
    void SetUp() override {
        // Has to come first, since it creates the controller that the lines below extend.
        AnimatorTest::SetUp();
        auto jump = std::make_shared<AnimationClip>("Jump");
        jump->Add(AnimProperty::PositionY, Curve::Linear(0, 0, 0.5f, 1));
        // Lives starts at 3; starting at 0 would meet the any-state condition and send the machine
        // straight to Dead.
        controller->Trigger("Pressed").Bool("Land").Float("Blend").Int("Lives", 3);
        controller->State("Jump", jump).State("Fall").State("Landed").State("Dead").Default("Idle");
        When(controller->Transition("Idle", "Jump"), "Pressed");
        auto& toFall = controller->Transition("Jump", "Fall");
        // This transition has no condition. Exit time 1 means the full length of the clip, so Jump
        // lasts 0.5 s.
        toFall.hasExitTime = true;
        toFall.exitTime = 1;
        When(controller->Transition("Fall", "Landed"), "Land");
        When(controller->Transition("Landed", "Idle"), "Blend", CondMode::Greater, 0.5f);
        When(controller->AnyState("Dead"), "Lives", CondMode::Equals, 0);
    }
};

TEST_F(StateMachineTest, TransitionsFollowTriggersExitTimesBoolsFloatsAndAnyState) {
    Run(0.1f);
    EXPECT_TRUE(anim->IsInState("Idle"));
    anim->SetTrigger("Pressed");
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Jump"));
    Run(0.2f);
    EXPECT_TRUE(anim->IsInState("Jump")); // exit time not reached
    // 0.6 s since the jump began, beyond the exit time.
    Run(0.4f);
    EXPECT_TRUE(anim->IsInState("Fall"));
    anim->SetBool("Land", true);
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Landed"));
    // Below the 0.5 that the Greater condition needs, so Landed must hold.
    anim->SetFloat("Blend", 0.4f);
    Run(0.1f);
    EXPECT_TRUE(anim->IsInState("Landed"));
    anim->SetFloat("Blend", 0.6f);
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Idle"));
    // The trigger was used up by the first transition: no second jump.
    EXPECT_TRUE(anim->IsInState("Idle"));
    anim->SetInteger("Lives", 0);
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Dead"));
    Run(0.5f);
    EXPECT_TRUE(anim->IsInState("Dead")); // any-state does not re-enter itself
}

TEST_F(StateMachineTest, TriggerWaitsUntilATransitionUsesIt) {
    // Play enters a state directly, with no transition involved, so it uses up no trigger.
    anim->Play("Fall");
    anim->SetTrigger("Pressed"); // nothing from Fall uses it
    Run(0.2f);
    // A trigger still waiting reads as true through GetBool.
    EXPECT_TRUE(anim->GetBool("Pressed"));
    anim->Play("Idle");
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Jump"));
    EXPECT_FALSE(anim->GetBool("Pressed"));
}

TEST_F(StateMachineTest, UnknownNamesWarnAndChangeNothing) {
    LogCapture log;
    anim->SetBool("Tutorial", true);
    anim->Play("NoSuchState");
    Run(0.1f);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Parameter 'Tutorial' does not exist on popup"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on popup has no state named NoSuchState"));
}

TEST_F(StateMachineTest, ReactivationStartsOverFromTheDefaultState) {
    // Dead cannot be left through the graph, so finding Idle at the end proves that the state was
    // reset.
    anim->SetInteger("Lives", 0);
    Run(0.1f);
    EXPECT_TRUE(anim->IsInState("Dead"));
    go->SetActive(false);
    go->SetActive(true);
    // The parameters are back at their defaults before any tick. Had Lives stayed 0, the next run
    // would lead to Dead again.
    EXPECT_EQ(anim->GetInteger("Lives"), 3);
    Run(0.1f);
    EXPECT_TRUE(anim->IsInState("Idle"));
}

// Parameters set through ids taken once drive the machine as names do; an id
// of another controller changes nothing and says so.
TEST_F(StateMachineTest, ParameterIdsSetWhatTheirNamesSet) {
    Animator::ParamId pressed = anim->Parameter("Pressed"), land = anim->Parameter("Land"),
                      blend = anim->Parameter("Blend");
    ASSERT_TRUE(pressed && land && blend);
    Run(0.1f);
    anim->SetTrigger(pressed);
    // Covers the tick that enters Jump, its 0.5 s clip and the move on to Fall.
    Run(0.6f);
    EXPECT_TRUE(anim->IsInState("Fall"));
    anim->SetBool(land, true);
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Landed"));
    anim->SetFloat(blend, 0.6f);
    Run(1.f / 60);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 0.6f);

    LogCapture log;
    EXPECT_FALSE(anim->Parameter("NoSuchParameter"));
    auto other = std::make_shared<AnimatorController>();
    other->Float("Blend");
    World otherWorld;
    auto& otherAnim = otherWorld.CreateObject("other").AddComponent<Animator>();
    otherAnim.controller = other;
    // Both controllers have a float named "Blend", so only the origin of the id can make it
    // invalid; the 9 must not reach this animator.
    Animator::ParamId foreign = otherAnim.Parameter("Blend");
    anim->SetFloat(foreign, 9);
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 0.6f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Parameter 'NoSuchParameter' does not exist on popup"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Parameter '(taken from another controller)' does not exist on popup"));
}

// Names are resolved when the animator binds: states added to its controller
// later, and track targets made after it bound, are still found.
TEST_F(AnimatorTest, LaterStatesAndTargetsAreFound) {
    anim->Play("PopupSlideOpen");
    Run(0.1f);
    auto wave = std::make_shared<AnimationClip>("Wave");
    wave->Add(AnimProperty::Rotation, Curve::Linear(0, 0, 1, 90), "Hand");
    controller->State("Wave", wave);
    anim->Play("Wave"); // no Hand yet: the track has no target
    Run(0.5f);
    auto& hand = world.CreateObject("Hand", go);
    // Starts halfway through the one-second clip. Another 0.25 s brings it to 0.75, and 0.75 * 90
    // = 67.5 degrees.
    anim->Play("Wave", 0.5f); // entering the state finds it
    Run(0.25f);
    EXPECT_NEAR(hand.LocalRotation(), 67.5f, 1.f);
    EXPECT_TRUE(anim->IsInState("Wave"));
}

TEST(AnimatorJsonTest, ControllerFromJsonRunsLikeOneBuiltInCode) {
    // Keys appear in both accepted forms, as arrays of time, value and optional mode, and as
    // objects. The event has no time and is expected once, when the clip is over.
    auto j = nlohmann::json::parse(R"({
        "parameters": [{"name": "AnimateIn", "type": "trigger"}, {"name": "Tutorial", "type": "bool"}],
        "defaultState": "Hidden",
        "states": [
            {"name": "Hidden"},
            {"name": "In", "clip": {"tracks": [{"property": "alpha", "keys": [[0, 0, "linear"], [0.5, 1]]},
                                                {"property": "scaleX", "keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1}]}],
                                     "events": [{"name": "Shown"}]}}
        ],
        "transitions": [{"from": "any", "to": "In", "conditions": [{"parameter": "AnimateIn"}]}]
    })");
    // The second argument is the name that error messages give the controller.
    auto c = AnimatorController::FromJson(j, "Hand");
    ASSERT_TRUE(c);
    World world;
    auto& go = world.CreateObject("hand");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1));
    auto& anim = go.AddComponent<Animator>();
    anim.controller = c;
    int shown = 0;
    anim.OnEvent("Shown", [&] { ++shown; });
    world.Tick(1.0 / 60);
    anim.SetTrigger("AnimateIn");
    for (int i = 0; i < 15; ++i) world.Tick(1.0 / 60);
    EXPECT_TRUE(anim.IsInState("In"));
    // The first of the 15 ticks takes the transition, which leaves 14 ticks of clip time: 14/60 s
    // out of 0.5 s is 14/30.
    EXPECT_NEAR(sr.color.a, 14.f / 30.f, 0.04f);
    for (int i = 0; i < 30; ++i) world.Tick(1.0 / 60);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(go.LocalScale().x, 1);
}

TEST(AnimatorJsonTest, BadDataIsAnErrorNotACrash) {
    LogCapture log;
    // One bad entry rejects the whole controller: the result is null, and the log names the
    // controller and the cause.
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "wobble", "keys": []}]}}]})"), "X"), nullptr);
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})"), "Y"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator controller X could not be read: unknown property \"wobble\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator controller Y could not be read: transition to unknown state B"));
    EXPECT_EQ(AnimatorController::Load("Animators/NoSuchController"), nullptr);
}

TEST(CurveTest, InterpolationModes) {
    Curve lin = Curve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1);
    // Outside its keys a curve holds the value of the nearest one; it does not extend the slope.
    EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.Evaluate(3), 4);
    Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f); // slow start
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f); // slow end
    Curve smooth({Keyframe{0, 0}, Keyframe{1, 1}, Keyframe{2, 0}});
    smooth.AutoTangents();
    EXPECT_FLOAT_EQ(smooth.Evaluate(1), 1);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 0.01f);
    Curve step({Keyframe{0, 3, KeyInterp::Step}, Keyframe{1, 7}});
    // A step key holds right up to the next key, whose own value applies from its exact time on.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 3);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 7);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
}

} // namespace
