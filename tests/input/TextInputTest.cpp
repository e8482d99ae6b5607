// Typing into a text field: what typing and pasting keep, Backspace on whole
// characters, the byte cap, and the keyboard kept from the game while editing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Clipboard.h"

using namespace Lumora::Engine;

namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Clipboard::Reset();
    }
    void TearDown() override {
        Input::Reset();
        Clipboard::Reset();
    }
    static void Key(SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        Input::HandleEvent(e);
        e.type = SDL_KEYUP;
        Input::HandleEvent(e);
    }
    static void Typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        Input::HandleEvent(e);
    }
};

TEST_F(TextInputTest, CleaningKeepsOneLineWithinTheCapOnCharacterBoundaries) {
    const struct {
        const char* in;
        size_t cap;
        const char* out;
    } cases[] = {
        {"plain", 64, "plain"},
        {"two\nlines\r\nand\ttab", 64, "two lines and tab"},
        {"\n\nleading breaks", 64, "leading breaks"},
        {"bell\x07 and del\x7f", 64, "bell and del"},
        {"abcdef", 4, "abcd"},
        // "光" is three bytes: a cap inside it drops the whole character.
        {"ab\xE5\x85\x89", 4, "ab"},
        {"ab\xE5\x85\x89", 5, "ab\xE5\x85\x89"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextInput::Clean(c.in, c.cap), c.out) << c.in;
}

TEST_F(TextInputTest, TypingBackspaceAndPasteEditTheTextWhileEditing) {
    TextInput::Start("Le", {}, 12);
    Typed("vel ");
    Typed("\xE5\x85\x89"); // 光
    EXPECT_EQ(TextInput::Text(), "Level \xE5\x85\x89");
    EXPECT_TRUE(TextInput::Changed());
    Key(SDLK_BACKSPACE); // the whole three-byte character goes
    EXPECT_EQ(TextInput::Text(), "Level ");
    Clipboard::Set("one two\nthree");
    Key(SDLK_v, KMOD_LCTRL);
    // Capped at 12 bytes.
    EXPECT_EQ(TextInput::Text(), "Level one tw");
    Key(SDLK_RETURN);
    EXPECT_TRUE(TextInput::Submitted());
    Input::BeginFrame();
    EXPECT_FALSE(TextInput::Submitted());
    EXPECT_FALSE(TextInput::Changed());
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(TextInput::Cancelled());
}

TEST_F(TextInputTest, KeysReachTheGameOnlyWhileNothingIsEdited) {
    TextInput::Start("", {}, 64);
    Input::BeginFrame();
    Key(SDLK_SPACE);
    Key(SDLK_ESCAPE);
    Typed(" ");
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(TextInput::Text(), " "); // the space typed, not jumped

    TextInput::Stop();
    Input::BeginFrame();
    Key(SDLK_SPACE);
    Typed("x");
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(TextInput::Active());
    EXPECT_EQ(TextInput::Text(), " ");
}

TEST_F(TextInputTest, TheProcessKeepsACopyWhereNoSystemClipboardIsReached) {
    // Tests run on SDL's dummy video driver, which has no clipboard.
    EXPECT_FALSE(Clipboard::Set("lumora.html#level=1abc"));
    EXPECT_EQ(Clipboard::Get(), "lumora.html#level=1abc");
    Clipboard::Reset();
    EXPECT_EQ(Clipboard::Get(), "");
}

} // namespace
