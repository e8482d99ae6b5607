#pragma once
// What the game needs from a web page when it runs in a browser (the wasm
// build); on the desktop every call is a no-op.
//
// Saves live in the browser's IndexedDB: the page mounts it on the data folder
// and fills it before the game starts (tools/web/shell.html); Persist() copies
// the folder's changes back. It is asynchronous and cheap to call: a call while
// a copy is running is folded into one more copy after it.
//
// The page tells the game when it is hidden (another tab, the home screen, a
// reload or a closed tab: visibilitychange and pagehide) through the handler
// set here, which the app shell uses to send the world to the background as a
// phone app is; the page then starts its copy to IndexedDB at once, after the
// handler has written what it saves.
#include <functional>
#include <vector>

namespace Lumora::Engine {

class Browser {
public:
    // True in the wasm build.
    static constexpr bool IsBrowser() {
#ifdef __EMSCRIPTEN__
        return true;
#else
        return false;
#endif
    }
    // Flushes the data folder to IndexedDB (after a save file or the
    // preferences were written).
    static void Persist();
    // Tells the page that the game's frames have ended, with the exit code
    // (test pages wait for it).
    static void ReportExit(int exitCode);
    // Tells the page that the game shows a screen that takes input (the page
    // hides its loading text). Once per run is enough; later calls are cheap.
    static void ReportReady();
    // The page's visible size in CSS pixels; false outside a browser.
    static bool ViewportSize(int& width, int& height);
    // Called synchronously from the page's visibility handlers: true when the
    // page is hidden or being unloaded, false when it shows again. One
    // handler; setting another replaces it, an empty one removes it.
    static void SetVisibilityHandler(std::function<void(bool hidden)> handler);
    // Runs the handler as the page would (tests, and the page's own calls).
    static void NotifyHidden(bool hidden);
    // navigator.vibrate with a pattern of on/off milliseconds, where the
    // browser offers it. False where it does not (desktop, most desktop
    // browsers, a page the player has not touched yet).
    static bool Vibrate(const std::vector<int>& pattern);
};

} // namespace Lumora::Engine
