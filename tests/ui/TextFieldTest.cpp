// The text field: a press starts editing, typing shows with a caret, Return
// submits, a press elsewhere or Escape ends the edit, a long text shows its end.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/ui/UI.h"

using namespace Lumora::Engine;

namespace {

// Tests a text field on a hand-built canvas: a box with an image to press, and two children for
// the text and the placeholder. Presses go in through Input and typing through TextInput; Frame
// then lets the field react. The tests compare the stored text, the shown text and whether the
// keyboard is held.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({1080, 1920});
        world.System<UISystem>();
        auto& root = world.CreateObject("Canvas");
        root.AddComponent<UICanvas>();
        auto& box = world.CreateObject("Field", &root);
        // At 1080 x 1920 a unit is one pixel, so the box spans 240 to 840 by 910 to 1010: a tap at
        // (540, 960) hits it and one at (540, 200) misses.
        box.AddComponent<RectTransform>().At({0.5f, 0.5f}, {0, 0}, {600, 100});
        box.AddComponent<UIImage>();
        field = &box.AddComponent<UITextField>();
        field->maxBytes = 10;
        field->shownChars = 6;
        auto& text = world.CreateObject("Text", &box);
        text.AddComponent<RectTransform>().Stretch();
        field->textView = &text.AddComponent<UIText>();
        auto& hint = world.CreateObject("Placeholder", &box);
        hint.AddComponent<RectTransform>().Stretch();
        field->placeholder = &hint.AddComponent<UIText>();
        field->onSubmit.Add([this](const std::string& t) { submitted = t; });
        Frame();
    }
    void TearDown() override { Input::Reset(); }
    // The world ticks before BeginFrame, so input injected just before this call is still fresh
    // when the field looks at it.
    void Frame() {
        world.Tick(1.0 / 60);
        Input::BeginFrame();
    }
    void Tap(Vec2 p) {
        Input::InjectTap(p);
        Frame();
        Frame();
    }
    std::string Shown() const { return field->textView->text; }
    bool PlaceholderShown() const { return field->placeholder->gameObject().ActiveSelf(); }

    World world;
    UITextField* field = nullptr;
    // A marker no test types, so that a submit of an empty text would also be noticed.
    std::string submitted = "(none)";
};

TEST_F(TextFieldTest, APressEditsAndReturnSubmits) {
    EXPECT_TRUE(PlaceholderShown());
    Tap({540, 960});
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(TextInput::Active());
    EXPECT_FALSE(PlaceholderShown());
    TextInput::Append("Stairs");
    Frame();
    EXPECT_EQ(field->Text(), "Stairs");
    // The caret belongs to the shown text alone; Text() stays free of it.
    EXPECT_EQ(Shown(), "Stairs|");
    TextInput::InjectSubmit();
    Frame();
    EXPECT_EQ(submitted, "Stairs");
    EXPECT_FALSE(field->IsEditing());
    EXPECT_FALSE(TextInput::Active());
    EXPECT_EQ(Shown(), "Stairs");
}

TEST_F(TextFieldTest, APressElsewhereOrEscapeEndsTheEditWithoutSubmitting) {
    Tap({540, 960});
    TextInput::Append("abc");
    Frame();
    Tap({540, 200});
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(field->Text(), "abc");
    Tap({540, 960});
    ASSERT_TRUE(field->IsEditing());
    TextInput::InjectCancel();
    Frame();
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(submitted, "(none)");
}

TEST_F(TextFieldTest, TheTextIsCappedAndALongOneShowsItsEnd) {
    field->SetText("0123456789abc");
    EXPECT_EQ(field->Text(), "0123456789");
    // The 13 bytes are cut to 10, and of those the last 6 show after an ellipsis. The literal is
    // in two pieces because a hex escape would otherwise swallow the digits that follow it.
    EXPECT_EQ(Shown(), "\xE2\x80\xA6" "456789");
    // Turned off mid-edit, the field lets go of the keyboard.
    Tap({540, 960});
    ASSERT_TRUE(TextInput::Active());
    field->gameObject().SetActive(false);
    // Checked without a frame in between: the release must happen in SetActive itself, as a
    // switched-off field may get no further update.
    EXPECT_FALSE(TextInput::Active());
}

} // namespace
