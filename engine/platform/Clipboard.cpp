#include "engine/platform/Clipboard.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Asynchronous and allowed only after a gesture; a refusal leaves the
// process's copy, which the game's own paste reads.
EM_JS(int, LumoraClipboardWrite, (const char* text), {
    try {
        if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
        return 1;
    } catch (e) {
        return 0;
    }
});
#endif

namespace Lumora::Engine {

namespace {
std::string& Kept() {
    static std::string text;
    return text;
}

// SDL's clipboard needs its video subsystem (a real driver: the dummy one has
// no clipboard and says so).
bool SystemClipboard() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) != "dummy" && std::string_view(driver) != "offscreen";
#endif
}
} // namespace

std::string Clipboard::Get() {
    if (SystemClipboard()) {
        if (char* text = SDL_GetClipboardText()) {
            std::string s = text;
            SDL_free(text);
            if (!s.empty()) return s;
        }
    }
    return Kept();
}

bool Clipboard::Set(std::string_view text) {
    Kept() = std::string(text);
#ifdef __EMSCRIPTEN__
    return LumoraClipboardWrite(Kept().c_str()) != 0;
#else
    return SystemClipboard() && SDL_SetClipboardText(Kept().c_str()) == 0;
#endif
}

void Clipboard::Reset() { Kept().clear(); }

} // namespace Lumora::Engine
