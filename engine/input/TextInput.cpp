#include "engine/input/TextInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/Clipboard.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's hidden input element carries the edit: the phone's keyboard types
// into it, and it keeps its own keys from the game's window listeners (which
// would otherwise swallow Backspace). Its state lives on Module.lumoraText.
EM_JS(void, LumoraTextStart, (const char* text, int maxBytes), {
    var t = Module.lumoraText;
    if (!t) {
        var el = document.createElement('input');
        el.type = 'text';
        el.autocomplete = 'off';
        el.setAttribute('autocapitalize', 'off');
        el.setAttribute('autocorrect', 'off');
        el.spellcheck = false;
        // On screen but out of sight: a phone only opens its keyboard for an
        // element it can see, and a 16 px font keeps it from zooming.
        el.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                           'font-size:16px;border:0;padding:0;z-index:-1';
        t = Module.lumoraText = {el: el, dirty: false, submit: false, cancel: false};
        el.addEventListener('input', function() { t.dirty = true; });
        el.addEventListener('keydown', function(e) {
            e.stopPropagation();
            if (e.key === 'Enter') t.submit = true;
            if (e.key === 'Escape') t.cancel = true;
        });
        el.addEventListener('keyup', function(e) { e.stopPropagation(); });
        el.addEventListener('keypress', function(e) { e.stopPropagation(); });
        document.body.appendChild(el);
    }
    t.el.maxLength = maxBytes;
    t.el.value = UTF8ToString(text);
    t.dirty = false;
    t.submit = false;
    t.cancel = false;
    t.el.focus();
});

EM_JS(void, LumoraTextStop, (), {
    if (Module.lumoraText) Module.lumoraText.el.blur();
});

// 1: the text changed, 2: Enter, 4: Escape, since the last call.
EM_JS(int, LumoraTextFlags, (), {
    var t = Module.lumoraText;
    if (!t) return 0;
    var f = (t.dirty ? 1 : 0) | (t.submit ? 2 : 0) | (t.cancel ? 4 : 0);
    t.submit = false;
    t.cancel = false;
    return f;
});

EM_JS(int, LumoraTextLength, (), { return lengthBytesUTF8(Module.lumoraText.el.value); });

EM_JS(void, LumoraTextCopy, (char* out, int size), {
    Module.lumoraText.dirty = false;
    stringToUTF8(Module.lumoraText.el.value, out, size);
});
#endif

namespace Lumora::Engine {

TextInput::State& TextInput::S() {
    static State s;
    return s;
}

namespace {
// Bytes of the UTF-8 character that starts with `lead`.
size_t CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1; // a stray byte counts alone
}

#ifdef __EMSCRIPTEN__
void BrowserStart(const std::string& text, int maxBytes) { LumoraTextStart(text.c_str(), maxBytes); }

void BrowserStop() { LumoraTextStop(); }

// The element's text when it changed since the last look.
bool BrowserTake(std::string& out, bool& submit, bool& cancel) {
    int flags = LumoraTextFlags();
    submit = (flags & 2) != 0;
    cancel = (flags & 4) != 0;
    if ((flags & 1) == 0) return false;
    int length = LumoraTextLength();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LumoraTextCopy(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    out = std::move(text);
    return true;
}
#endif
} // namespace

std::string TextInput::Clean(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t n = std::min(CharLength(c), text.size() - i);
        if (c < 0x20 || c == 0x7F) {
            // A pasted line break ends a word, it does not join two.
            if ((c == '\n' || c == '\r' || c == '\t') && !out.empty() && out.back() != ' ' && out.size() < maxBytes)
                out += ' ';
            ++i;
            continue;
        }
        if (out.size() + n > maxBytes) break;
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

void TextInput::Start(std::string_view text, Rect area, size_t maxBytes) {
    auto& s = S();
    s.active = true;
    s.maxBytes = maxBytes;
    s.text = Clean(text, maxBytes);
    s.submitted = s.cancelled = s.changed = false;
    ++s.revision;
#ifdef __EMSCRIPTEN__
    (void)area;
    BrowserStart(s.text, static_cast<int>(maxBytes));
#else
    // SDL's rectangle counts from the top left.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Rect r{static_cast<int>(area.min.x), 0, static_cast<int>(area.Width()), static_cast<int>(area.Height())};
        if (SDL_Window* w = SDL_GetKeyboardFocus()) {
            int height = 0;
            SDL_GetWindowSize(w, nullptr, &height);
            r.y = height - static_cast<int>(area.max.y);
        }
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
#endif
}

void TextInput::Stop() {
    auto& s = S();
    if (!s.active) return;
    s.active = false;
#ifdef __EMSCRIPTEN__
    BrowserStop();
#else
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
#endif
}

void TextInput::SetText(std::string_view text) {
    auto& s = S();
    std::string cleaned = Clean(text, s.maxBytes);
    if (cleaned == s.text) return;
    s.text = std::move(cleaned);
    s.changed = true;
    ++s.revision;
}

void TextInput::Append(std::string_view text) {
    auto& s = S();
    if (!s.active) return;
    SetText(s.text + std::string(text));
}

void TextInput::Backspace() {
    auto& s = S();
    if (!s.active || s.text.empty()) return;
    size_t end = s.text.size() - 1;
    // Back over continuation bytes to the character's first byte.
    while (end > 0 && (static_cast<unsigned char>(s.text[end]) & 0xC0) == 0x80) --end;
    s.text.erase(end);
    s.changed = true;
    ++s.revision;
}

void TextInput::Paste() { Append(Clipboard::Get()); }

void TextInput::BeginFrame() {
    auto& s = S();
    s.submitted = s.cancelled = s.changed = false;
#ifdef __EMSCRIPTEN__
    if (!s.active) return;
    std::string text;
    bool submit = false, cancel = false;
    if (BrowserTake(text, submit, cancel)) SetText(text);
    s.submitted = submit;
    s.cancelled = cancel;
#endif
}

bool TextInput::HandleEvent(const SDL_Event& e) {
    auto& s = S();
    if (!s.active) return false;
    switch (e.type) {
    case SDL_TEXTINPUT: Append(e.text.text); return true;
    case SDL_TEXTEDITING: return true; // an input method's candidate, not yet typed
    case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        bool command = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (k == SDLK_BACKSPACE) Backspace();
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) s.submitted = true;
        else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) s.cancelled = true;
        else if (command && k == SDLK_v && !e.key.repeat) Paste();
        return true;
    }
    case SDL_KEYUP: return false; // a key held before the edit still lets go
    default: return false;
    }
}

void TextInput::Reset() {
    Stop();
    auto revision = S().revision; // never handed out twice
    S() = State{};
    S().revision = revision + 1;
}

} // namespace Lumora::Engine
