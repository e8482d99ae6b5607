#include "engine/app/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

#include "engine/io/Prefs.h"

namespace Lumora::Engine {

namespace {
bool OnSomeDisplay(int x, int y, int w) {
    // The title bar's middle must be on a display, or the player cannot grab it.
    SDL_Point probe{x + w / 2, y + 8};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(d, &r) == 0 && SDL_PointInRect(&probe, &r)) return true;
    }
    return false;
}

SDL_Rect LargestDisplay() {
    SDL_Rect best{0, 0, 0, 0};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(d, &r) == 0 && r.w * r.h > best.w * best.h) best = r;
    }
    return best;
}
} // namespace

WindowGeometry WindowPlacement::Stored(int defaultWidth, int defaultHeight) {
    WindowGeometry g;
    g.width = Prefs::GetInt(kWidthKey, defaultWidth);
    g.height = Prefs::GetInt(kHeightKey, defaultHeight);
    SDL_Rect display = LargestDisplay();
    if (display.w > 0 && display.h > 0) {
        g.width = std::clamp(g.width, kMinSize, std::max(kMinSize, display.w));
        g.height = std::clamp(g.height, kMinSize, std::max(kMinSize, display.h));
    } else {
        g.width = std::max(g.width, kMinSize);
        g.height = std::max(g.height, kMinSize);
    }
    if (Prefs::HasKey(kXKey) && Prefs::HasKey(kYKey)) {
        int x = Prefs::GetInt(kXKey), y = Prefs::GetInt(kYKey);
        if (OnSomeDisplay(x, y, g.width)) {
            g.x = x;
            g.y = y;
            g.centred = false;
        }
    }
    g.fullscreen = Prefs::GetInt(kFullscreenKey, 0) == 1;
    return g;
}

bool WindowPlacement::IsFullscreen(SDL_Window* window) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowPlacement::Remember(SDL_Window* window) {
    if (!window) return;
    Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    // The position is the client area's, but a window manager puts the frame
    // where a new window asks to be: keep the frame's corner, or the window
    // comes back lower by its title bar at every start. No frame (no window
    // manager, or one that reports none): the two are the same.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        x -= left;
        y -= top;
    }
    Prefs::SetInt(kXKey, x);
    Prefs::SetInt(kYKey, y);
    Prefs::SetInt(kWidthKey, w);
    Prefs::SetInt(kHeightKey, h);
}

bool WindowPlacement::ToggleFullscreen(SDL_Window* window) {
    if (!window) return false;
    bool goFull = !IsFullscreen(window);
    if (goFull) Remember(window); // the plain geometry to come back to
    if (SDL_SetWindowFullscreen(window, goFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        goFull = !goFull;
    } else if (!goFull && Prefs::HasKey(kWidthKey) && Prefs::HasKey(kHeightKey)) {
        // Not every window system gives the old size back by itself.
        SDL_SetWindowSize(window, Prefs::GetInt(kWidthKey), Prefs::GetInt(kHeightKey));
        if (Prefs::HasKey(kXKey) && Prefs::HasKey(kYKey))
            SDL_SetWindowPosition(window, Prefs::GetInt(kXKey), Prefs::GetInt(kYKey));
    }
    Prefs::SetInt(kFullscreenKey, goFull ? 1 : 0);
    return goFull;
}

bool WindowPlacement::IsFullscreenKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

} // namespace Lumora::Engine
