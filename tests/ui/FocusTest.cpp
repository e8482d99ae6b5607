// Walking buttons with the d-pad: where the focus goes, what A presses, and how
// popups, closed panels, the pointer and play keep it honest.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/UI.h"

using namespace Lumora::Engine;

namespace {

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({540, 960});
        world.System<UISystem>();
        focus = &world.System<UIFocus>();
        root = &world.CreateObject("Canvas");
        root->AddComponent<UICanvas>();
        // A menu: one wide button in the middle, two small ones under it, one above.
        play = &Button("Play", {0, 0}, {400, 120});
        left = &Button("Left", {-200, -300}, {200, 100});
        right = &Button("Right", {250, -300}, {200, 100});
        top = &Button("Top", {200, 600}, {120, 120});
    }
    void TearDown() override { Input::Reset(); }

    UIButton& Button(const char* name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : root);
        go.AddComponent<RectTransform>().At({0.5f, 0.5f}, pos, size);
        go.AddComponent<UIImage>();
        auto& b = go.AddComponent<UIButton>();
        b.onClick.Add([this, name] { clicked += name; });
        return b;
    }
    void Key_(Key k) {
        Input::BeginFrame();
        Input::InjectKeyDown(k);
        world.Tick(1.0 / 60);
        Input::InjectKeyUp(k);
    }
    void Frame() {
        Input::BeginFrame();
        world.Tick(1.0 / 60);
    }

    World world;
    UIFocus* focus = nullptr;
    GameObject* root = nullptr;
    UIButton *play = nullptr, *left = nullptr, *right = nullptr, *top = nullptr;
    std::string clicked;
};

TEST_F(FocusTest, TheFirstPressShowsTheFocusThenDirectionsWalkToTheNearestOnThatSide) {
    EXPECT_EQ(focus->Focused(), nullptr) << "no ring before a key";
    Key_(Key::Down);
    EXPECT_EQ(focus->Focused(), play) << "nearest the middle, not moved yet";
    const std::pair<Key, UIButton*> walk[] = {
        {Key::Down, left},   // both below; Left is less to the side
        {Key::Right, right},
        {Key::Right, right}, // nothing further right: the focus stays
        {Key::Up, play},     // nearer than Top once the sideways offset counts double
        {Key::Up, top},
        {Key::Left, play},   // the only button to the left, even though lower
    };
    for (auto [key, want] : walk) {
        Key_(key);
        auto* got = focus->Focused();
        EXPECT_EQ(got, want) << "wanted " << want->gameObject().name << ", got "
                             << (got ? got->gameObject().name : "nothing");
    }
}

TEST_F(FocusTest, ConfirmPressesTheFocusedButtonButNeverBlind) {
    Key_(Key::Return);
    EXPECT_EQ(clicked, "") << "the first confirm only shows the focus";
    EXPECT_EQ(focus->Focused(), play);
    Key_(Key::Return);
    EXPECT_EQ(clicked, "Play");
    play->interactable = false;
    Frame();
    EXPECT_NE(focus->Focused(), play) << "a disabled button hands the focus on";
}

TEST_F(FocusTest, APopupKeepsTheFocusInsideAndItsClosingGivesItBack) {
    Key_(Key::Down);
    ASSERT_EQ(focus->Focused(), play);
    // A full-screen blocker with two buttons on it, as popups are built.
    auto& popup = world.CreateObject("Popup", root);
    popup.AddComponent<RectTransform>().Stretch();
    popup.AddComponent<UIImage>().color = Color(0, 0, 0, 0.5f);
    auto& ok = Button("Ok", {0, 60}, {300, 100}, &popup);
    auto& cancel = Button("Cancel", {0, -140}, {300, 100}, &popup);
    Frame();
    EXPECT_EQ(focus->Focused(), &ok) << "the covered button lost the focus to the popup";
    for (Key k : {Key::Down, Key::Down, Key::Left, Key::Right, Key::Up}) {
        Key_(k);
        EXPECT_TRUE(focus->Focused() == &ok || focus->Focused() == &cancel) << "never behind the blocker";
    }
    Key_(Key::Down);
    EXPECT_EQ(focus->Focused(), &cancel);
    popup.SetActive(false);
    Frame();
    EXPECT_EQ(focus->Focused(), play) << "back to the menu";
}

TEST_F(FocusTest, APopupsMarkedFirstButtonTakesTheFocusOverTheOneNearestTheMiddle) {
    top->firstFocus = true; // marked, but it will be behind the blocker
    Key_(Key::Down);
    ASSERT_EQ(focus->Focused(), top) << "on the menu the marked button comes first";
    auto& popup = world.CreateObject("Popup", root);
    popup.AddComponent<RectTransform>().Stretch();
    popup.AddComponent<UIImage>().color = Color(0, 0, 0, 0.5f);
    Button("Middle", {0, 0}, {300, 100}, &popup);
    auto& resume = Button("Resume", {0, 400}, {300, 100}, &popup);
    resume.firstFocus = true;
    Frame();
    EXPECT_EQ(focus->Focused(), &resume) << "the marked button, not the one nearest the middle, nor one behind";
    Key_(Key::Down);
    EXPECT_EQ(focus->Focused()->gameObject().name, "Middle") << "walking goes on from there";
    resume.gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(focus->Focused()->gameObject().name, "Middle") << "a reachable focus stays where it is";
    popup.SetActive(false);
    Frame();
    EXPECT_EQ(focus->Focused(), top);
}

TEST_F(FocusTest, AButtonAboveEveryScreenThatIsNotFocusableNeverHoldsTheFocus) {
    // A developer's switch drawn over everything stays reachable by the pointer
    // while popups open beneath it; were it focusable, the focus would stay there.
    auto& over = Button("Over", {0, 300}, {200, 80}); // straight above the middle button
    over.firstFocus = true;                           // and marked: it would come first
    over.focusable = false;
    Key_(Key::Down);
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_EQ(focus->Focused(), play);
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) {
        Key_(k);
        EXPECT_NE(focus->Focused(), &over);
    }
}

TEST_F(FocusTest, ThePointerAndPlayHideTheRingAndPlayKeysDoNotMoveIt) {
    Key_(Key::Down);
    ASSERT_EQ(focus->Focused(), play);
    Input::BeginFrame();
    Input::InjectTap({10, 10});
    world.Tick(1.0 / 60);
    EXPECT_EQ(focus->Focused(), nullptr) << "a tap puts the ring away";
    Key_(Key::Down);
    EXPECT_EQ(focus->Focused(), play) << "and the next key brings it back where it was";
    focus->SetSuspended(true);
    EXPECT_EQ(focus->Focused(), nullptr);
    Key_(Key::Down);
    Key_(Key::Return);
    EXPECT_EQ(clicked, "") << "keys belong to the game while suspended";
    focus->SetSuspended(false);
    EXPECT_EQ(focus->Focused(), play);
}

TEST_F(FocusTest, TheRingIsDrawnAroundTheFocusedButton) {
    Offscreen target(540, 960);
    ASSERT_TRUE(target.Ok());
    Rect playRect = *world.System<UISystem>().ScreenRectOf(play->gameObject());
    // Just outside the button's right edge, at its middle height.
    Vec2 probe{playRect.max.x + 4, playRect.Center().y};
    auto draw = [&] {
        target.Clear();
        world.System<UISystem>().Draw(target.Renderer(), 540, 960);
        focus->Draw(target.Renderer(), 540, 960);
        Color c = target.PixelAtScreen(probe);
        return c.r + c.g + c.b;
    };
    EXPECT_LT(draw(), 0.1f) << "no ring before a key";
    Key_(Key::Down);
    EXPECT_GT(draw(), 1.5f) << "a bright ring once focused";
    Key_(Key::Down);
    EXPECT_LT(draw(), 0.1f) << "the ring moved on with the focus";
}

} // namespace
