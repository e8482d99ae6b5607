#include "engine/app/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

#include "engine/io/Prefs.h"

#if defined(LUMORA_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace Lumora::Engine {

namespace {
// Set on a window that fills its display as a plain borderless window (no
// window manager to make it fullscreen).
constexpr const char* kFilledKey = "lumora.filled";

bool Filled(SDL_Window* window) { return SDL_GetWindowData(window, kFilledKey) != nullptr; }
} // namespace

// SDL's fullscreen on X11 is a request to the window manager; with none (a bare
// X server, a kiosk) nothing resizes the window while SDL already draws at the
// display's size, so a corner of the picture shows. Elsewhere the window system
// does it itself.
bool WindowPlacement::WindowManagerRuns(SDL_Window* window) {
#if defined(LUMORA_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    // A running window manager names its check window on the root window.
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                &after, &data);
    if (data) XFree(data);
    return rc == Success && type == XA_WINDOW && count == 1;
#else
    (void)window;
    return true;
#endif
}

namespace {

// A window 800 wide at x = -300 probes x = 100 and passes on a display that starts at 0; at x =
// -500 it probes -100 and fails.
bool OnSomeDisplay(int x, int y, int w) {
    // The title bar's middle must be on a display, or the player cannot grab it.
    SDL_Point probe{x + w / 2, y + 8};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(d, &r) == 0 && SDL_PointInRect(&probe, &r)) return true;
    }
    return false;
}

// Compares by area, and the first of equals wins. The result stays 0 by 0 when no display answers,
// which Stored takes as having no upper limit.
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
        // The inner max keeps the upper bound from dropping below the lower one on a very small
        // display; std::clamp is undefined for such a range.
        g.width = std::clamp(g.width, kMinSize, std::max(kMinSize, display.w));
        g.height = std::clamp(g.height, kMinSize, std::max(kMinSize, display.h));
    } else {
        g.width = std::max(g.width, kMinSize);
        g.height = std::max(g.height, kMinSize);
    }
    if (Prefs::HasKey(kXKey) && Prefs::HasKey(kYKey)) {
        int x = Prefs::GetInt(kXKey), y = Prefs::GetInt(kYKey);
        // Tests with the width clamped above, so the window is judged as it will open.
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
    return window && ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 || Filled(window));
}

void WindowPlacement::Remember(SDL_Window* window) {
    if (!window || Filled(window)) return;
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
    return SetFullscreen(window, !IsFullscreen(window));
}

bool WindowPlacement::SetFullscreen(SDL_Window* window, bool on) {
    if (!window) return false;
    if (on == IsFullscreen(window)) {
        Prefs::SetInt(kFullscreenKey, on ? 1 : 0);
        return on;
    }
    if (on) Remember(window); // the plain geometry to come back to
    bool full = on;
    if (on && !WindowManagerRuns(window)) {
        // Fill the display as a plain window: without a window manager the
        // X server moves and sizes it at once, and SDL hears of it as of any resize.
        SDL_Rect display;
        int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowSize(window, display.w, display.h);
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowData(window, kFilledKey, window);
        } else {
            full = false;
        }
    } else if (!on && Filled(window)) {
        SDL_SetWindowData(window, kFilledKey, nullptr);
        SDL_SetWindowBordered(window, SDL_TRUE);
    } else if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        full = !on;
    }
    if (!full && !on && Prefs::HasKey(kWidthKey) && Prefs::HasKey(kHeightKey)) {
        // Not every window system gives the old size back by itself.
        SDL_SetWindowSize(window, Prefs::GetInt(kWidthKey), Prefs::GetInt(kHeightKey));
        if (Prefs::HasKey(kXKey) && Prefs::HasKey(kYKey))
            SDL_SetWindowPosition(window, Prefs::GetInt(kXKey), Prefs::GetInt(kYKey));
    }
    Prefs::SetInt(kFullscreenKey, full ? 1 : 0);
    return full;
}

bool WindowPlacement::IsFullscreenKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

} // namespace Lumora::Engine
