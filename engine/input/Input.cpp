#include "engine/input/Input.h"

#include <SDL.h>

namespace Lumora::Engine {

Input::State& Input::S() {
    static State s;
    return s;
}

void Input::BeginFrame() {
    auto& s = S();
    s.down = false;
    s.up = false;
    for (auto& k : s.keyDown) k = false;
    if (s.releaseNextFrame) {
        s.releaseNextFrame = false;
        s.held = false;
        s.up = true;
    }
}

void Input::InjectPointerDown(Vec2 p) {
    auto& s = S();
    s.pos = p;
    s.down = true;
    s.held = true;
}
void Input::InjectPointerUp(Vec2 p) {
    auto& s = S();
    s.pos = p;
    if (s.held) s.up = true;
    s.held = false;
}
void Input::InjectTap(Vec2 p) {
    InjectPointerDown(p);
    S().releaseNextFrame = true;
}
void Input::InjectKeyDown(Key k) {
    auto& s = S();
    if (!s.keyHeld[static_cast<int>(k)]) s.keyDown[static_cast<int>(k)] = true;
    s.keyHeld[static_cast<int>(k)] = true;
}
void Input::InjectKeyUp(Key k) { S().keyHeld[static_cast<int>(k)] = false; }
void Input::Reset() {
    auto query = std::move(S().overUI);
    S() = State{};
    S().overUI = std::move(query);
}

namespace {
bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
    case SDLK_LEFT: case SDLK_a: out = Key::Left; return true;
    case SDLK_RIGHT: case SDLK_d: out = Key::Right; return true;
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_AC_BACK: out = Key::Back; return true;
    case SDLK_RETURN: out = Key::Return; return true;
    case SDLK_F1: out = Key::F1; return true;
    default: return false;
    }
}
} // namespace

void Input::HandleEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            InjectPointerDown({static_cast<float>(e.button.x), s.screen.y - static_cast<float>(e.button.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            InjectPointerUp({static_cast<float>(e.button.x), s.screen.y - static_cast<float>(e.button.y)});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            s.pos = {static_cast<float>(e.motion.x), s.screen.y - static_cast<float>(e.motion.y)};
        break;
    case SDL_FINGERDOWN:
        InjectPointerDown({e.tfinger.x * s.screen.x, (1.f - e.tfinger.y) * s.screen.y});
        break;
    case SDL_FINGERUP:
        InjectPointerUp({e.tfinger.x * s.screen.x, (1.f - e.tfinger.y) * s.screen.y});
        break;
    case SDL_KEYDOWN: {
        Key k;
        if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) InjectKeyDown(k);
        break;
    }
    case SDL_KEYUP: {
        Key k;
        if (MapKey(e.key.keysym.sym, k)) InjectKeyUp(k);
        break;
    }
    default: break;
    }
}

} // namespace Lumora::Engine
