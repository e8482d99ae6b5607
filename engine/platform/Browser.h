#pragma once
// What the game needs from a web page when it runs in a browser (the wasm
// build); on the desktop every call is a no-op.
//
// Saves live in the browser's IndexedDB: the page mounts it on the data folder
// and fills it before the game starts (tools/web/shell.html); Persist() copies
// the folder's changes back. It is asynchronous and cheap to call: a call while
// a copy is running is folded into one more copy after it.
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
    // The page's visible size in CSS pixels; false outside a browser.
    static bool ViewportSize(int& width, int& height);
};

} // namespace Lumora::Engine
