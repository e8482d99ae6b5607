#include "engine/app/App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/app/WindowPlacement.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Browser.h"

namespace Lumora::Engine {

App::App(AppConfig config) : config_(std::move(config)), world_(std::make_unique<World>()) {}

App::~App() {
    world_.reset();
    Input::CloseControllers();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool App::Init(std::string& error) {
    if (config_.headless) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, config_.width, config_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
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
        sdlVideo_ = true;
        if (const char* drv = SDL_GetCurrentVideoDriver(); !config_.allowVirtualVideo && drv &&
                                                           (std::string(drv) == "dummy" || std::string(drv) == "offscreen")) {
            error = noDisplay;
            return false;
        }
        WindowGeometry place;
        place.width = config_.width;
        place.height = config_.height;
        if (config_.rememberWindow) place = WindowPlacement::Stored(config_.width, config_.height);
        int x = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.x;
        int y = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.y;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config_.title.c_str(), x, y, place.width, place.height, flags);
        if (!window_) {
            error = std::string("Could not open a window (") + SDL_GetError() +
                    "); run with --headless for a run without a window (see --help).";
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("Could not make a renderer: ") + SDL_GetError();
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    UpdatePixelSize();
    return true;
}

void App::UpdatePixelSize() {
    SDL_GetRendererOutputSize(renderer_, &pixelW_, &pixelH_);
    Input::SetScreenSize({static_cast<float>(pixelW_), static_cast<float>(pixelH_)});
}

void App::SetIcon(SDL_Surface* icon) {
    if (window_ && icon) SDL_SetWindowIcon(window_, icon);
}

bool App::IsFullscreen() const { return WindowPlacement::IsFullscreen(window_); }

bool App::ToggleFullscreen() {
    bool full = WindowPlacement::ToggleFullscreen(window_);
    UpdatePixelSize();
    return full;
}

void App::SetBackground(bool minimised, bool focused) {
    bool was = InBackground();
    minimised_ = minimised;
    focused_ = focused;
    bool now = InBackground();
    if (was == now) return;
    // The music and every sound hold where they are, as on a phone.
    AudioSystem::Get().SetSuspended(now);
    if (now) {
        if (config_.rememberWindow) WindowPlacement::Remember(window_);
        Prefs::Save();
    } else {
        lastCounter_ = SDL_GetPerformanceCounter(); // the time away is no frame time
    }
}

void App::SetMinimised(bool minimised) {
    if (minimised != minimised_) world_->SendApplicationPause(minimised);
    SetBackground(minimised, focused_);
}

void App::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        world_->SendApplicationFocus(false);
        SetBackground(minimised_, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        world_->SendApplicationFocus(true);
        SetBackground(minimised_, true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: SetMinimised(true); break;
    case SDL_WINDOWEVENT_RESTORED:
        SetMinimised(false);
        if (config_.rememberWindow) WindowPlacement::Remember(window_);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (config_.rememberWindow) WindowPlacement::Remember(window_);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdatePixelSize();
        if (config_.rememberWindow) WindowPlacement::Remember(window_);
        break;
    default: break;
    }
}

void App::PumpEvents() {
    if (!sdlVideo_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Window points to renderer pixels (HiDPI); read per event, a resize may come first.
        int winW = 1, winH = 1;
        SDL_GetWindowSize(window_, &winW, &winH);
        float sx = winW > 0 ? static_cast<float>(pixelW_) / winW : 1.f;
        float sy = winH > 0 ? static_cast<float>(pixelH_) / winH : 1.f;
        if (WindowPlacement::IsFullscreenKey(e)) {
            ToggleFullscreen(); // the key is the shell's, not the game's
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            quitting_ = true;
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
}

void App::RenderFrame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (draw_) draw_(renderer_, pixelW_, pixelH_);
}

bool App::SaveScreenshot(const std::string& path) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, pixelW_, pixelH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) Log::Error("Could not save screenshot " + path + ": " + SDL_GetError());
    return ok;
}

bool App::Step() {
    if (finished_) return false;
    const double fixedFrame = 1.0 / 60.0;
    if (lastCounter_ == 0) lastCounter_ = SDL_GetPerformanceCounter();
    Input::BeginFrame();
    PumpEvents();
    if (quitting_) return false;
    if (InBackground() && !config_.headless) {
        // Nap between looks at the queue (a plain sleep: waiting on the queue
        // without taking the event would leave SDL's poll marker ahead of it);
        // keep the last picture up for expose events.
#ifndef __EMSCRIPTEN__
        SDL_Delay(50); // a browser stops calling a hidden page's frames by itself
#endif
        RenderFrame();
        SDL_RenderPresent(renderer_);
        return true;
    }
    long long frame = world_->frameCount() + 1;
    if (beforeTick_) beforeTick_(frame);
    double dt = fixedFrame;
    if (!config_.headless) {
        Uint64 now = SDL_GetPerformanceCounter();
        dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
        lastCounter_ = now;
    }
    world_->Tick(dt);
    bool lastFrame = world_->QuitRequested() ||
                     (config_.frames >= 0 && world_->frameCount() >= config_.frames) ||
                     (config_.seconds >= 0 && world_->time() + 1e-9 >= config_.seconds) ||
                     (shouldStop_ && shouldStop_());
    bool wantShot = !config_.screenshotPath.empty() && !shotTaken_ &&
                    (config_.screenshotFrame == world_->frameCount() || (config_.screenshotFrame < 0 && lastFrame));
    if (!config_.headless || wantShot) RenderFrame();
    if (wantShot) {
        shotTaken_ = true;
        if (!SaveScreenshot(config_.screenshotPath)) exitCode_ = 1;
    }
    if (!config_.headless) SDL_RenderPresent(renderer_);
    return !lastFrame;
}

int App::Finish() {
    finished_ = true;
    if (!config_.screenshotPath.empty() && !shotTaken_) {
        RenderFrame();
        if (!SaveScreenshot(config_.screenshotPath)) exitCode_ = 1;
    }
    // Closing the window quits without pause or focus loss first.
    world_->SendApplicationQuit();
    if (config_.rememberWindow && window_) WindowPlacement::Remember(window_);
    Prefs::Save();
    return exitCode_;
}

int App::Run() {
    while (Step()) {
    }
    return Finish();
}

#ifdef __EMSCRIPTEN__
void App::RunInBrowser(std::function<void(int exitCode)> finished) {
    browserFinished_ = std::move(finished);
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            if (app->Step()) return;
            emscripten_cancel_main_loop();
            int code = app->Finish();
            if (app->browserFinished_) app->browserFinished_(code);
            Browser::ReportExit(code);
        },
        this, 0, 0);
}
#endif

} // namespace Lumora::Engine
