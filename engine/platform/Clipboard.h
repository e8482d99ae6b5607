#pragma once
// The system clipboard, as text (UTF-8).
//
// On the desktop it is SDL's clipboard once the video subsystem is up. In the
// browser, reading needs a paste gesture the game cannot start, so Get returns
// what this process put there (a paste into a text field goes through the
// page's own input element instead, TextInput.h); Set also writes the page's
// clipboard through navigator.clipboard where the page allows it. Headless runs
// and tests, with no clipboard to reach, keep the text in the process, so a
// copy followed by a paste behaves as on a desktop.
//
// Cost: one SDL or JavaScript call; Get copies the text. Main thread only.
#include <string>
#include <string_view>

namespace Lumora::Engine {

class Clipboard {
public:
    /// The clipboard's text; empty when there is none or it cannot be read.
    static std::string Get();
    /// Replaces the clipboard's text. False when only this process keeps it
    /// (no system clipboard reached).
    static bool Set(std::string_view text);
    /// Forgets the process's own copy (tests).
    static void Reset();
};

} // namespace Lumora::Engine
