/*
 * Links the wasm build to its page: the page's back action is queued as SDL key events, and the
 * game's calls run optional JavaScript hooks or read the window size.
 */
#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <initializer_list>

// The page's back button and the browser's back gesture press the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void LumoraWebBack() {
    // A press is queued with its release, so the key does not stay held.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
    }
}
#endif

namespace Lumora::Engine {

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

bool Browser::ViewportSize(int& width, int& height) {
#ifdef __EMSCRIPTEN__
    width = EM_ASM_INT({ return Math.round(window.innerWidth); });
    height = EM_ASM_INT({ return Math.round(window.innerHeight); });
    return width > 0 && height > 0;
#else
    (void)width;
    (void)height;
    // Width and height are left untouched here, so callers must check the result before reading
    // them.
    return false;
#endif
}

} // namespace Lumora::Engine
