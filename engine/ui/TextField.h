#pragma once
// A one-line text field: a press starts editing (TextInput.h: the keyboard, a
// phone's on-screen keyboard, the browser's input element), a press elsewhere,
// Return or Escape ends it. The field's UIText shows the text with a blinking
// caret while editing, the placeholder's text when empty; a long text shows its
// end ("…" and the last `shownChars` characters), as a pasted code's tail
// tells the player the paste arrived.
//
// Cost: while editing, one comparison per frame and a string copy on a frame
// that typed; at rest nothing. One field edits at a time.
#include <cstddef>
#include <string>

#include "engine/ui/Selectable.h"

namespace Lumora::Engine {

class UITextField : public UISelectable {
public:
    Handle<UIText> textView;    // shows the text
    Handle<UIText> placeholder; // shown while the text is empty and not edited
    size_t maxBytes = 64;
    size_t shownChars = 40;
    Color textColor = Color::White();
    UIEvent<const std::string&> onChanged; // each change while editing
    UIEvent<const std::string&> onSubmit;  // Return

    const std::string& Text() const { return _text; }
    /// Sets the text (capped and cleaned as typing would be), without onChanged.
    void SetText(const std::string& text);
    bool IsEditing() const { return _editing; }
    /// Starts or ends editing as a press or a press elsewhere would.
    void BeginEdit();
    void EndEdit();

    void Press() override { BeginEdit(); }
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    std::string _text;
    unsigned long long _revision = 0; // TextInput's, when last taken
    bool _editing = false;
    bool _caretOn = false;
    double _caretSince = 0;
};

} // namespace Lumora::Engine
