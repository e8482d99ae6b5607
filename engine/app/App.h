#pragma once
// The app shell: a window (or, headless, an offscreen software surface), the
// frame loop around World::Tick, window events mapped to app events, and PNG
// screenshots of what the player sees.
//
// The desktop window: F11 or Alt+Enter toggles fullscreen at the desktop's
// resolution; its size, position and fullscreen state come back next run
// (WindowPlacement.h); a resize reports the new pixel size to Input before the
// next frame, so the interface and the camera lay out for the new aspect.
// Minimised or unfocused, the app goes to the background as a phone app does:
// the world hears OnApplicationPause / OnApplicationFocus (the game saves),
// preferences are written, and no frame runs and no sound plays until it
// comes back (the music position stands still meanwhile).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace Lumora::Engine {

struct AppConfig {
    std::string title = "Lumora";
    bool headless = false;
    int width = 540, height = 960;      // window size in points, or the headless surface
    long long frames = -1;              // stop after this many frames (-1: no limit)
    double seconds = -1;                // stop after this much game time (-1: no limit)
    std::string screenshotPath;         // save a PNG of this frame...
    long long screenshotFrame = -1;     // ...at this frame (-1: the last one)
    bool rememberWindow = true;         // window size, position and fullscreen in the preferences
    bool pauseInBackground = true;      // minimised or unfocused: no frames, no sound
    // Accept SDL's offscreen and dummy video drivers as a display (tests drive a
    // real window through them); otherwise they count as no display.
    bool allowVirtualVideo = false;
};

class App {
public:
    explicit App(AppConfig config);
    ~App();

    // Opens the window or the offscreen surface. False with a one-line reason.
    bool Init(std::string& error);
    // Runs frames until quit or a limit; returns the exit code.
    int Run();
#ifdef __EMSCRIPTEN__
    // The same frames as the browser's animation callback: returns at once, and
    // `finished` gets the exit code after the last frame. The app must outlive
    // the run (keep it on the heap).
    void RunInBrowser(std::function<void(int exitCode)> finished);
#endif

    World& world() { return *_world; }
    SDL_Renderer* Renderer() const { return _renderer; }
    int PixelWidth() const { return _pixelW; }
    int PixelHeight() const { return _pixelH; }
    const AppConfig& Config() const { return _config; }

    // Called once per frame before the world ticks (headless input scripts).
    void SetBeforeTick(std::function<void(long long frame)> f) { _beforeTick = std::move(f); }
    // Draws the frame; the renderer is cleared before (unless the drawing says it
    // paints every pixel itself: a software clear of a phone screen costs about
    // a millisecond) and presented after.
    void SetDraw(std::function<void(SDL_Renderer*, int w, int h)> f, bool drawingClears = false) {
        _draw = std::move(f);
        _drawingClears = drawingClears;
    }
    // Asked after every frame whether the run is over (a level result, say).
    void SetShouldStop(std::function<bool()> f) { _shouldStop = std::move(f); }

    bool SaveScreenshot(const std::string& path);
    void RenderFrame();

    // One frame: events, then (unless in the background) the world's tick and
    // the drawing. False once the run is over; Run calls it until then.
    bool Step();

    // The window icon; SDL copies the pixels, the caller keeps the surface.
    void SetIcon(SDL_Surface* icon);
    SDL_Window* Window() const { return _window; }
    bool ToggleFullscreen();
    bool IsFullscreen() const;
    // Minimised or unfocused with pauseInBackground: frames are held.
    bool InBackground() const { return _minimised || (_config.pauseInBackground && !_focused); }

private:
    // After the last frame: the last screenshot, quit, preferences; the exit code.
    int Finish();
    void PumpEvents();
    void UpdatePixelSize();
    void HandleWindowEvent(const SDL_Event& e);
    void SetBackground(bool minimised, bool focused);
    // Minimised (or a phone app sent to the background): OnApplicationPause once per change.
    void SetMinimised(bool minimised);

    AppConfig _config;
    std::unique_ptr<World> _world;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    int _pixelW = 0, _pixelH = 0;
    bool _sdlVideo = false;
    bool _quitting = false;
    bool _minimised = false, _focused = true;
    bool _shotTaken = false, _finished = false;
    bool _fullscreenOnceShown = false; // a stored fullscreen still to apply (no window manager)
    bool _inputSeen = true; // the last step ran a frame, so the input edges were seen
    int _exitCode = 0;
    unsigned long long _lastCounter = 0;
    std::function<void(int)> _browserFinished;
    std::function<void(long long)> _beforeTick;
    std::function<void(SDL_Renderer*, int, int)> _draw;
    bool _drawingClears = false;
    std::function<bool()> _shouldStop;
};

} // namespace Lumora::Engine
