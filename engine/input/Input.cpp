/*
 * Turns SDL events and injected input into one shared state of pointer, touches, wheel, keys and
 * game controllers. HandleEvent offers each event to the text field first, then converts what is
 * left and passes it to the same press and release functions that injected input uses. Down and up
 * marks last until the next BeginFrame, so BeginFrame has to run before a frame's events are fed
 * in. Each key keeps a bit mask of the sources holding it and stays held until the last of them
 * lets go.
 */
#include "engine/input/Input.h"

#include "engine/input/TextInput.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace Lumora::Engine {

Input::State& Input::S() {
    static State s;
    return s;
}

// Clears what belongs to a single frame; position, held pointer and held keys carry over.
void Input::BeginFrame() {
    auto& s = S();
    s.down = false;
    s.up = false;
    s.pressTaken = false;
    s.wheel = 0;
    for (auto& k : s.keyDown) k = false;
    TextInput::BeginFrame();
    // Has to follow the clearing of `up` above, or the release would be wiped in the frame it is
    // meant for.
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
    // A release with no press before it moves the pointer but reports no `up`.
    if (s.held) s.up = true;
    s.held = false;
}
// Spreads a tap over two frames: down and held now, then `up` from the next BeginFrame, so code
// polling once a frame sees both.
void Input::InjectTap(Vec2 p) {
    InjectPointerDown(p);
    S().releaseNextFrame = true;
}
void Input::Press(Key k, unsigned char source) {
    auto& s = S();
    int i = static_cast<int>(k);
    // Only the first source to press gives a keyDown: Left on the keyboard and then on the pad is
    // one press, not two.
    if (!s.keyHeld[i]) s.keyDown[i] = true;
    s.keyHeld[i] = true;
    s.keySources[i] |= source;
}
void Input::Release(Key k, unsigned char source) {
    auto& s = S();
    int i = static_cast<int>(k);
    // Clears this source's bit alone. With keyboard and pad both on Left, letting go of the pad
    // leaves the keyboard's bit and the key stays held.
    s.keySources[i] &= static_cast<unsigned char>(~source);
    s.keyHeld[i] = s.keySources[i] != 0;
}
void Input::InjectKeyDown(Key k) { Press(k, Injected); }
void Input::InjectKeyUp(Key k) { Release(k, Injected); }
// Every finger down is a press of the pointer, as it always was (two thumbs
// tapping in turn are two taps); only the first finger moves it.
void Input::InjectTouchDown(long long id, Vec2 screenPos) {
    auto& s = S();
    // A finger already known only has its position updated; it is not a second press.
    for (auto& t : s.touches)
        if (t.id == id) {
            t.pos = screenPos;
            return;
        }
    s.touches.push_back({id, screenPos});
    InjectPointerDown(screenPos);
}

void Input::InjectTouchMove(long long id, Vec2 screenPos) {
    auto& s = S();
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (s.touches[i].id == id) {
            s.touches[i].pos = screenPos;
            // Touches are kept in the order they landed, so index 0 is the oldest finger still
            // down.
            if (i == 0) s.pos = screenPos;
        }
}

void Input::InjectTouchUp(long long id, Vec2 screenPos) {
    auto& s = S();
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (s.touches[i].id == id) {
            // Erasing keeps the order of the rest: when the first finger lifts, the next oldest
            // takes index 0 and moves the pointer from then on.
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            break;
        }
    InjectPointerUp(screenPos);
}

void Input::Reset() {
    TextInput::Reset();
    auto& s = S();
    // The UI query and the open controllers outlive the reset. Dropping the list would lose the
    // handles without closing them.
    auto query = std::move(s.overUI);
    auto controllers = std::move(s.controllers);
    s = State{};
    s.overUI = std::move(query);
    s.controllers = std::move(controllers);
}

// Call this while SDL's controller subsystem is still up, as the handles belong to it.
void Input::CloseControllers() {
    auto& s = S();
    for (auto& c : s.controllers) SDL_GameControllerClose(c.handle);
    s.controllers.clear();
}

namespace {
// On false `out` is left unset, so callers must test the result before using the key.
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

// Button to key, and which source it counts as.
bool MapButton(Uint8 button, Key& out, bool& shoulder) {
    // The shoulders give the same keys as the D-pad's left and right but count as their own
    // source, so releasing one does not let go of a key the other still holds.
    shoulder = false;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Key::Down; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: shoulder = true; out = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: shoulder = true; out = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_A: out = Key::Return; return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: out = Key::Back; return true;
    default: return false;
    }
}
} // namespace

void Input::HandleController(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is the device index here; later events carry the instance id.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) break;
        int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // Opening a pad twice gives the same SDL handle with a raised reference count, so the
        // close below drops only the extra reference.
        if (std::any_of(s.controllers.begin(), s.controllers.end(), [id](auto& o) { return o.id == id; })) {
            SDL_GameControllerClose(c); // already open: SDL reports present pads again on init
            break;
        }
        s.controllers.push_back({id, c});
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = std::find_if(s.controllers.begin(), s.controllers.end(),
                               [&](auto& o) { return o.id == e.cdevice.which; });
        if (it == s.controllers.end()) break;
        SDL_GameControllerClose(it->handle);
        // The keys released next are all those that MapButton and the stick can produce. A button
        // mapped to a new key needs that key added to the list.
        s.controllers.erase(it);
        // Whatever it held lets go, so a pulled cable never leaves a key down.
        for (auto& k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Return, Key::Back})
            Release(k, Pad | Shoulder | Stick);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Key k;
        bool shoulder;
        if (!MapButton(e.cbutton.button, k, shoulder)) break;
        unsigned char source = shoulder ? Shoulder : Pad;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) Press(k, source);
        else Release(k, source);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // Each axis of the left stick acts as two opposite keys; the right stick and the triggers
        // are ignored.
        Key negative, positive;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            negative = Key::Left;
            positive = Key::Right;
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            negative = Key::Up; // SDL's stick y grows downwards
            positive = Key::Down;
        } else {
            break;
        }
        int v = e.caxis.value;
        // The key's Stick bit is the memory of whether the stick holds it, so no separate state is
        // needed.
        auto heldByStick = [&](Key k) { return (s.keySources[static_cast<int>(k)] & Stick) != 0; };
        for (auto [k, sign] : {std::pair{negative, -1}, std::pair{positive, 1}}) {
            // How far the stick leans towards this key: at -20000 on the x axis it is 20000 for
            // Left and -20000 for Right. One event can thus release one side and press the other.
            int travel = v * sign;
            // Between the two thresholds the key keeps its state, so a stick trembling around one
            // of them does not press and release over and over.
            if (travel >= kStickPress && !heldByStick(k)) Press(k, Stick);
            else if (travel < kStickRelease && heldByStick(k)) Release(k, Stick);
        }
        break;
    }
    default: break;
    }
}

void Input::HandleEvent(const SDL_Event& e) {
    auto& s = S();
    // A text field being edited takes the keyboard.
    if (TextInput::HandleEvent(e)) return;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches; without the `which` test a finger would
        // press twice. SDL's y grows downwards and is flipped here: 100 on a screen 1080 high
        // becomes 980.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            InjectPointerDown({static_cast<float>(e.button.x), s.screen.y - static_cast<float>(e.button.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            InjectPointerUp({static_cast<float>(e.button.x), s.screen.y - static_cast<float>(e.button.y)});
        break;
    case SDL_MOUSEWHEEL:
        // Adds up, as several wheel events can arrive in one frame. A flipped direction is negated
        // so that the sign means the same on every setup.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
            s.wheel += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            s.pos = {static_cast<float>(e.motion.x), s.screen.y - static_cast<float>(e.motion.y)};
        break;
    case SDL_FINGERDOWN:
        // Finger positions come as fractions of the window: (0.25, 0.25) on a 1920 by 1080 screen
        // becomes (480, 810).
        InjectTouchDown(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x * s.screen.x, (1.f - e.tfinger.y) * s.screen.y});
        break;
    case SDL_FINGERMOTION:
        InjectTouchMove(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x * s.screen.x, (1.f - e.tfinger.y) * s.screen.y});
        break;
    case SDL_FINGERUP:
        InjectTouchUp(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x * s.screen.x, (1.f - e.tfinger.y) * s.screen.y});
        break;
    case SDL_KEYDOWN: {
        Key k;
        // Auto-repeat is skipped; after a Reset, a key still physically down would otherwise count
        // as a new press at its next repeat.
        if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) Press(k, Keyboard);
        break;
    }
    case SDL_KEYUP: {
        Key k;
        // Harmless for a key that is not held: its bit is already clear.
        if (MapKey(e.key.keysym.sym, k)) Release(k, Keyboard);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: HandleController(e); break;
    default: break;
    }
}

} // namespace Lumora::Engine
