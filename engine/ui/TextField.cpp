#include "engine/ui/TextField.h"

#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

namespace {
constexpr double kCaretBlink = 0.5; // seconds on, seconds off

// The last `chars` characters of a UTF-8 text, after an ellipsis, when longer.
std::string Tail(const std::string& text, size_t chars) {
    size_t count = 0, at = text.size();
    while (at > 0 && count < chars) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++count;
    }
    return at == 0 ? text : "\xE2\x80\xA6" + text.substr(at);
}
} // namespace

void UITextField::SetText(const std::string& text) {
    _text = TextInput::Clean(text, maxBytes);
    if (_editing) {
        TextInput::SetText(_text);
        _revision = TextInput::Revision();
    }
    Show();
}

void UITextField::BeginEdit() {
    if (!IsInteractable() || _editing) return;
    Rect area{};
    if (auto* ui = gameObject().world().FindSystem<UISystem>())
        if (auto r = ui->ScreenRectOf(gameObject())) area = *r;
    TextInput::Start(_text, area, maxBytes);
    _revision = TextInput::Revision();
    _editing = true;
    _caretOn = true;
    _caretSince = Time::unscaledTime();
    Show();
}

void UITextField::EndEdit() {
    if (!_editing) return;
    // What was typed up to now counts, even in the frame the edit ends.
    if (TextInput::Active() && TextInput::Revision() != _revision) {
        _revision = TextInput::Revision();
        _text = TextInput::Text();
        onChanged.Invoke(_text);
    }
    _editing = false;
    TextInput::Stop();
    Show();
}

void UITextField::OnDisable() {
    EndEdit();
    UISelectable::OnDisable();
}

void UITextField::Update() {
    if (!_editing) return;
    // Another field took the keyboard, or something ended the edit.
    if (!TextInput::Active()) {
        _editing = false;
        Show();
        return;
    }
    if (TextInput::Revision() != _revision) {
        _revision = TextInput::Revision();
        _text = TextInput::Text();
        onChanged.Invoke(_text);
        Show();
    }
    if (TextInput::Submitted()) {
        EndEdit();
        onSubmit.Invoke(_text);
        return;
    }
    if (TextInput::Cancelled()) return EndEdit();
    // A press anywhere but on the field ends the edit (the press goes on to
    // whatever is there).
    if (Input::GetPointerDown()) {
        auto* ui = gameObject().world().FindSystem<UISystem>();
        auto r = ui ? ui->ScreenRectOf(gameObject()) : std::nullopt;
        if (!r || !r->Contains(Input::PointerPosition())) return EndEdit();
    }
    double now = Time::unscaledTime();
    if (now - _caretSince >= kCaretBlink) {
        _caretOn = !_caretOn;
        _caretSince = now;
        Show();
    }
}

void UITextField::Show() {
    bool empty = _text.empty() && !_editing;
    if (auto* p = placeholder.Get()) p->gameObject().SetActive(empty);
    if (auto* t = textView.Get()) {
        t->color = textColor;
        t->text = Tail(_text, shownChars) + (_editing && _caretOn ? "|" : "");
        t->gameObject().SetActive(!empty);
    }
}

} // namespace Lumora::Engine
