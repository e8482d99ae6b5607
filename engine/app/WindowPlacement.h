#pragma once
// Where the desktop window sits between runs, and the fullscreen switch.
//
// The windowed size and position live in the preferences ("window_w",
// "window_h", "window_x", "window_y") with "window_fullscreen" beside them.
// They are remembered whenever the window is moved or resized while it is a
// plain window (not fullscreen, maximised or minimised), so leaving fullscreen
// or a maximised state returns to the size the player chose. A stored
// position that no longer lies on any display (a monitor was unplugged) is
// dropped and the window opens centred; a stored size is clamped to the
// largest display.
//
// Prefs writes stay in memory until Prefs::Save (the app shell saves on focus
// loss, minimise and quit). Main thread only; every call costs a few SDL
// queries.
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace Lumora::Engine {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool centred = true; // no usable stored position: centre on the first display
    bool fullscreen = false;
};

class WindowPlacement {
public:
    static constexpr const char* kWidthKey = "window_w";
    static constexpr const char* kHeightKey = "window_h";
    static constexpr const char* kXKey = "window_x";
    static constexpr const char* kYKey = "window_y";
    static constexpr const char* kFullscreenKey = "window_fullscreen";
    static constexpr int kMinSize = 240;

    // The geometry a new window should take: the stored one where it still
    // fits the displays, else the given size, centred. Needs SDL video.
    static WindowGeometry Stored(int defaultWidth, int defaultHeight);
    // Stores the window's current geometry, unless it is fullscreen, maximised
    // or minimised (then the last plain geometry stays).
    static void Remember(SDL_Window* window);
    // Switches between a plain window and fullscreen at the desktop's
    // resolution, and stores which one it is now. Returns the new state.
    // Where no window manager runs (an X server alone) fullscreen is the window
    // itself, borderless, moved and sized to its display.
    static bool ToggleFullscreen(SDL_Window* window);
    static bool SetFullscreen(SDL_Window* window, bool on);
    // False on an X server with no window manager; true elsewhere.
    static bool WindowManagerRuns(SDL_Window* window);
    static bool IsFullscreen(SDL_Window* window);
    // F11, or Enter with Alt held (not a key repeat).
    static bool IsFullscreenKey(const SDL_Event& e);
};

} // namespace Lumora::Engine
