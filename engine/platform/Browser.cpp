/*
 * Connects the game with the web page that hosts it. Outgoing calls run hooks on the page's Module
 * object where the page has defined them; incoming calls arrive through exported C functions,
 * which become SDL key events or a call of the one stored visibility handler. Outside a browser
 * the page calls do nothing, while the handler can still be set and run.
 */
#include "engine/platform/Browser.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <initializer_list>

// The page's back button and the browser's back gesture press the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void LumoraWebBack() {
    // Both halves of the press are queued, so the back key does not stay held down.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
    }
}

// visibilitychange and pagehide/pageshow (tools/web/shell.html).
extern "C" EMSCRIPTEN_KEEPALIVE void LumoraWebHidden(int hidden) { Lumora::Engine::Browser::NotifyHidden(hidden != 0); }
#endif

namespace Lumora::Engine {

namespace {
std::function<void(bool)>& VisibilityHandler() {
    // A function-local static is built on first use, so a handler can be set even during static
    // initialisation.
    static std::function<void(bool)> handler;
    return handler;
}
} // namespace

void Browser::Persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.lumoraPersist) Module.lumoraPersist();
    });
#endif
}

void Browser::ReportExit(int exitCode) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (Module.onGameExit) Module.onGameExit($0);
        },
        exitCode);
#else
    (void)exitCode;
#endif
}

void Browser::ReportReady() {
#ifdef __EMSCRIPTEN__
    static bool reported = false;
    if (reported) return;
    reported = true;
    EM_ASM({
        if (Module.lumoraReady) Module.lumoraReady();
    });
#endif
}

bool Browser::ViewportSize(int& width, int& height) {
#ifdef __EMSCRIPTEN__
    // Both outputs are overwritten even when a zero-sized window makes the result false.
    width = EM_ASM_INT({ return Math.round(window.innerWidth); });
    height = EM_ASM_INT({ return Math.round(window.innerHeight); });
    return width > 0 && height > 0;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

void Browser::SetVisibilityHandler(std::function<void(bool hidden)> handler) {
    VisibilityHandler() = std::move(handler);
}

void Browser::NotifyHidden(bool hidden) {
    // A copy: the handler may replace itself.
    if (auto handler = VisibilityHandler()) handler(hidden);
}

bool Browser::Vibrate(const std::vector<int>& pattern) {
#ifdef __EMSCRIPTEN__
    if (pattern.empty()) return false;
    // HEAP32 is indexed in four-byte ints, hence the shift: address 1024 is index 256. The values
    // are copied into a plain JavaScript array before the call, and an exception counts as a
    // refusal.
    return EM_ASM_INT(
               {
                   if (!navigator.vibrate) return 0;
                   var p = [];
                   for (var i = 0; i < $1; i++) p.push(HEAP32[($0 >> 2) + i]);
                   try {
                       return navigator.vibrate(p) ? 1 : 0;
                   } catch (e) {
                       return 0;
                   }
               },
               pattern.data(), static_cast<int>(pattern.size())) != 0;
#else
    (void)pattern;
    return false;
#endif
}

} // namespace Lumora::Engine
