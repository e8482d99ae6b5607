#pragma once
// Typing into one text field at a time: the keyboard on the desktop (SDL's text
// input, which also drives input methods and a phone's on-screen keyboard), and
// in the browser a hidden input element of the page, so a phone's keyboard,
// its input methods and its paste menu work as on any web page.
//
// TextInput owns the text being edited: Start hands it the field's text, keys
// type into it (UTF-8; Backspace removes a whole character; Ctrl+V or Cmd+V
// pastes the clipboard), the field shows Text() every frame and reads the
// frame's Submitted (Return) and Cancelled (Escape). Line breaks and tabs
// become spaces, other control characters are dropped, and the text never
// grows past the byte cap given to Start (cut on a character boundary).
//
// While editing, the keyboard's keys do not reach the game (Input's keys stay
// up): typing a space or an "a" does not jump or steer the interface.
//
// Cost: per frame a few comparisons (and in the browser one JavaScript call);
// typing appends to one string. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

union SDL_Event;

namespace Lumora::Engine {

class TextInput {
public:
    /// Starts editing `text` (already within `maxBytes`). `area` is the field on
    /// the screen (pixels, bottom-left origin), where input methods place their
    /// candidates. Another field's edit ends first.
    static void Start(std::string_view text, Rect area, size_t maxBytes);
    /// Ends the edit; the on-screen keyboard goes away.
    static void Stop();
    static bool Active() { return S().active; }

    /// The text as edited so far.
    static const std::string& Text() { return S().text; }
    /// Replaces the edited text (a field's own paste button), cleaned and capped.
    static void SetText(std::string_view text);
    /// Adds at the end, cleaned and capped: what typing and pasting do.
    static void Append(std::string_view text);
    /// Removes the last character (UTF-8 aware).
    static void Backspace();
    /// Appends the clipboard's text.
    static void Paste();

    /// This frame: Return was pressed, Escape was pressed, the text changed.
    static bool Submitted() { return S().submitted; }
    static bool Cancelled() { return S().cancelled; }
    static bool Changed() { return S().changed; }
    /// Counts every change of the text: a field that remembers it sees a
    /// change whenever it looks, whichever frame the change came in.
    static unsigned long long Revision() { return S().revision; }

    /// Injection for headless runs and tests (as keys would do).
    static void InjectSubmit() { S().submitted = true; }
    static void InjectCancel() { S().cancelled = true; }

    /// `text` with line breaks and tabs as spaces and other control characters
    /// dropped, cut to at most `maxBytes` on a character boundary.
    static std::string Clean(std::string_view text, size_t maxBytes);

    /// Frame edges, called by Input: clears the frame's flags and, in the
    /// browser, takes the page's input element's text.
    static void BeginFrame();
    /// Takes SDL's text, editing and key events while editing; true when the
    /// event was the edit's (Input then leaves it alone).
    static bool HandleEvent(const SDL_Event& e);
    static void Reset();

private:
    struct State {
        bool active = false;
        bool submitted = false, cancelled = false, changed = false;
        std::string text;
        size_t maxBytes = 0;
        unsigned long long revision = 0;
    };
    static State& S();
};

} // namespace Lumora::Engine
