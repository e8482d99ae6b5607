#include "engine/app/App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/render/PngFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/app/WindowPlacement.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Browser.h"
#include "engine/render/ScreenCache.h"

namespace Lumora::Engine {

App::App(AppConfig config) : _config(std::move(config)), _world(std::make_unique<World>()) {
    // A hidden or closing page is a phone app sent to the background: the
    // world hears the pause (the game saves) before the page flushes its files.
    Browser::SetVisibilityHandler([this](bool hidden) { SetMinimised(hidden); });
}

App::~App() {
    Browser::SetVisibilityHandler({});
    _world.reset();
    Input::CloseControllers();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool App::Init(std::string& error) {
    if (_config.headless) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _config.width, _config.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) {
            error = std::string("Could not make the offscreen surface: ") + SDL_GetError();
            return false;
        }
    } else {
        const char* noDisplay = "No display available; run with --headless for a run without a window (see --help).";
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display server SDL would fall back to an invisible driver.
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(forced && *forced)) {
            error = noDisplay;
            return false;
        }
#endif
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            error = noDisplay;
            return false;
        }
        _sdlVideo = true;
        if (const char* drv = SDL_GetCurrentVideoDriver(); !_config.allowVirtualVideo && drv &&
                                                           (std::string(drv) == "dummy" || std::string(drv) == "offscreen")) {
            error = noDisplay;
            return false;
        }
        WindowGeometry place;
        place.width = _config.width;
        place.height = _config.height;
        if (_config.rememberWindow) place = WindowPlacement::Stored(_config.width, _config.height);
        int x = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.x;
        int y = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.y;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        _window = SDL_CreateWindow(_config.title.c_str(), x, y, place.width, place.height, flags);
        if (!_window) {
            error = std::string("Could not open a window (") + SDL_GetError() +
                    "); run with --headless for a run without a window (see --help).";
            return false;
        }
        // Fullscreen once the window exists: how depends on whether a window
        // manager runs, which only the window can tell. Without one the window
        // is moved only once the X server has shown it (after the first events).
        if (place.fullscreen) {
            if (WindowPlacement::WindowManagerRuns(_window)) WindowPlacement::SetFullscreen(_window, true);
            else _fullscreenOnceShown = true;
        }
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) {
            error = std::string("Could not make a renderer: ") + SDL_GetError();
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    UpdatePixelSize();
    return true;
}

void App::UpdatePixelSize() {
    // The output size is in pixels and can exceed the window's size in points: a 540x960 window on
    // a 2x display gives 1080x1920.
    SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH);
    Input::SetScreenSize({static_cast<float>(_pixelW), static_cast<float>(_pixelH)});
}

void App::SetIcon(SDL_Surface* icon) {
    if (_window && icon) SDL_SetWindowIcon(_window, icon);
}

bool App::IsFullscreen() const { return WindowPlacement::IsFullscreen(_window); }

bool App::ToggleFullscreen() {
    bool full = WindowPlacement::ToggleFullscreen(_window);
    UpdatePixelSize();
    return full;
}

// Acts only when the combined state flips. With pauseInBackground on, losing focus suspends the
// sound and saves; a minimise that follows finds the app already in the background and changes
// only the flag. Restoring a window that is still unfocused likewise leaves it there.
void App::SetBackground(bool minimised, bool focused) {
    bool was = InBackground();
    _minimised = minimised;
    _focused = focused;
    bool now = InBackground();
    if (was == now) return;
    // The music and every sound hold where they are, as on a phone.
    AudioSystem::Get().SetSuspended(now);
    if (now) {
        if (_config.rememberWindow) WindowPlacement::Remember(_window);
        Prefs::Save();
    } else {
        _lastCounter = SDL_GetPerformanceCounter(); // the time away is no frame time
    }
}

void App::SetMinimised(bool minimised) {
    // Sent before SetBackground, so preferences changed by the world's handlers are included if
    // that call saves.
    if (minimised != _minimised) _world->SendApplicationPause(minimised);
    SetBackground(minimised, _focused);
}

void App::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        _world->SendApplicationFocus(false);
        SetBackground(_minimised, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        _world->SendApplicationFocus(true);
        SetBackground(_minimised, true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: SetMinimised(true); break;
    case SDL_WINDOWEVENT_RESTORED:
        SetMinimised(false);
        if (_config.rememberWindow) WindowPlacement::Remember(_window);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (_config.rememberWindow) WindowPlacement::Remember(_window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Done while the queue is still being drained, so mouse events after the resize are scaled
        // by the new size.
        UpdatePixelSize();
        if (_config.rememberWindow) WindowPlacement::Remember(_window);
        break;
    default: break;
    }
}

void App::PumpEvents() {
    if (!_sdlVideo) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Window points to renderer pixels (HiDPI); read per event, a resize may come first.
        int winW = 1, winH = 1;
        SDL_GetWindowSize(_window, &winW, &winH);
        float sx = winW > 0 ? static_cast<float>(_pixelW) / winW : 1.f;
        float sy = winH > 0 ? static_cast<float>(_pixelH) / winH : 1.f;
        if (WindowPlacement::IsFullscreenKey(e)) {
            ToggleFullscreen(); // the key is the shell's, not the game's
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            _quitting = true;
            break;
        case SDL_WINDOWEVENT: HandleWindowEvent(e); break;
        case SDL_APP_WILLENTERBACKGROUND: SetMinimised(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetMinimised(false); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.x = static_cast<int>(e.button.x * sx);
            e.button.y = static_cast<int>(e.button.y * sy);
            Input::HandleEvent(e);
            break;
        case SDL_MOUSEMOTION:
            e.motion.x = static_cast<int>(e.motion.x * sx);
            e.motion.y = static_cast<int>(e.motion.y * sy);
            Input::HandleEvent(e);
            break;
        default: Input::HandleEvent(e); break;
        }
    }
    if (_fullscreenOnceShown) {
        _fullscreenOnceShown = false;
        ToggleFullscreen();
    }
}

void App::RenderFrame() {
    // With no drawing set, the frame is still cleared to black, even if _drawingClears is true.
    if (!_draw || !_drawingClears) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
    if (_draw) _draw(_renderer, _pixelW, _pixelH);
    ScreenCache::Resolve(_renderer); // the frame is whole before it is shown or read
}

bool App::SaveScreenshot(const std::string& path) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, _pixelW, _pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    std::string why;
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0
                  ? WritePng(shot, path, why)
                  : (why = SDL_GetError(), false);
    SDL_FreeSurface(shot);
    if (!ok) Log::Error("Could not save screenshot " + path + ": " + why);
    return ok;
}

bool App::Step() {
    if (_finished) return false;
    const double fixedFrame = 1.0 / 60.0;
    if (_lastCounter == 0) _lastCounter = SDL_GetPerformanceCounter();
    // Edges clear only once a frame has seen them: a click that arrives while
    // the window is still in the background (the click that brings it back)
    // reaches the first frame that runs.
    if (_inputSeen) Input::BeginFrame();
    _inputSeen = false;
    PumpEvents();
    if (_quitting) return false;
    if (InBackground() && !_config.headless) {
        // Nap between looks at the queue (a plain sleep: waiting on the queue
        // without taking the event would leave SDL's poll marker ahead of it);
        // keep the last picture up for expose events.
#ifndef __EMSCRIPTEN__
        SDL_Delay(50); // a browser stops calling a hidden page's frames by itself
#endif
        RenderFrame();
        SDL_RenderPresent(_renderer);
        return true;
    }
    long long frame = _world->frameCount() + 1;
    if (_beforeTick) _beforeTick(frame);
    double dt = fixedFrame;
    if (!_config.headless) {
        Uint64 now = SDL_GetPerformanceCounter();
        dt = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
        _lastCounter = now;
    }
    _world->Tick(dt);
    _inputSeen = true;
    bool lastFrame = _world->QuitRequested() ||
                     (_config.frames >= 0 && _world->frameCount() >= _config.frames) ||
                     (_config.seconds >= 0 && _world->time() + 1e-9 >= _config.seconds) ||
                     (_shouldStop && _shouldStop());
    bool wantShot = !_config.screenshotPath.empty() && !_shotTaken &&
                    (_config.screenshotFrame == _world->frameCount() || (_config.screenshotFrame < 0 && lastFrame));
    if (!_config.headless || wantShot) RenderFrame();
    if (wantShot) {
        _shotTaken = true;
        if (!SaveScreenshot(_config.screenshotPath)) _exitCode = 2;
    }
    if (!_config.headless) SDL_RenderPresent(_renderer);
    return !lastFrame;
}

int App::Finish() {
    _finished = true;
    if (!_config.screenshotPath.empty() && !_shotTaken) {
        RenderFrame();
        if (!SaveScreenshot(_config.screenshotPath)) _exitCode = 2;
    }
    // Closing the window quits without pause or focus loss first.
    _world->SendApplicationQuit();
    if (_config.rememberWindow && _window) WindowPlacement::Remember(_window);
    Prefs::Save();
    return _exitCode;
}

int App::Run() {
    while (Step()) {
    }
    return Finish();
}

#ifdef __EMSCRIPTEN__
void App::RunInBrowser(std::function<void(int exitCode)> finished) {
    _browserFinished = std::move(finished);
    // The zeros ask for the browser's own frame rate and for an immediate return, which is why the
    // callback is kept in a member.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            if (app->Step()) return;
            // Cancelled before Finish, so the browser does not call Step again on an ended run.
            emscripten_cancel_main_loop();
            int code = app->Finish();
            if (app->_browserFinished) app->_browserFinished(code);
            Browser::ReportExit(code);
        },
        this, 0, 0);
}
#endif

} // namespace Lumora::Engine
