#pragma once
// Pointer and key input, from SDL events (mouse and touch alike) or injected by
// headless runs. Screen positions are in pixels with the origin at the bottom
// left, y up. "Down" and "Up" hold for the one frame in which they happened.
//
// Game controllers (SDL's GameController mapping) feed the same keys: the
// d-pad, the shoulder buttons and the left stick are Left/Right (and the d-pad
// and stick Up/Down), A is Return (confirm), B and Start are Back. A key is
// held while any of its sources holds it, and goes down once when the first
// does. Controllers are opened as SDL reports them added (also those present at
// start-up) and closed when removed, so hot-plugging needs nothing else.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;
struct _SDL_GameController; // SDL_GameController

namespace Lumora::Engine {

enum class Key { Left, Right, Up, Down, Space, Escape, Back, Return, F1, Count };

class Input {
public:
    static bool GetPointerDown() { return S().down; }
    static bool GetPointer() { return S().held; }
    static bool GetPointerUp() { return S().up; }
    static Vec2 PointerPosition() { return S().pos; }
    static bool GetKeyDown(Key k) { return S().keyDown[static_cast<int>(k)]; }
    static bool GetKey(Key k) { return S().keyHeld[static_cast<int>(k)]; }
    // The back key: Escape on desktop, the system back button on Android.
    static bool BackPressed() { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

    // Mouse wheel notches turned this frame: positive away from the user (up).
    static float WheelDelta() { return S().wheel; }
    static void InjectWheel(float notches) { S().wheel += notches; }

    static Vec2 ScreenSize() { return S().screen; }
    static void SetScreenSize(Vec2 size) { S().screen = size; }
    // The part of the screen clear of notches and rounded corners (pixels,
    // bottom-left origin); the whole screen unless the platform reports less.
    static Rect SafeArea() { return S().hasSafeArea ? S().safeArea : Rect{{0, 0}, S().screen}; }
    static void SetSafeArea(Rect r) {
        S().safeArea = r;
        S().hasSafeArea = true;
    }

    // The interface layer answers whether the pointer is over one of its elements.
    static void SetPointerOverUIQuery(std::function<bool(Vec2)> query) { S().overUI = std::move(query); }
    // Also true for the rest of a frame whose press the interface took, even once
    // the button is gone (a press and release in one frame that opened a level).
    static bool IsPointerOverUI() { return S().pressTaken || (S().overUI && S().overUI(S().pos)); }
    // The interface took this frame's press: nothing under it sees a tap.
    static void TakePointerPress() { S().pressTaken = true; }

    // Frame edges: the app shell calls BeginFrame before it feeds the frame's events.
    static void BeginFrame();
    static void HandleEvent(const SDL_Event& e);

    // Injection for headless runs and tests.
    static void InjectPointerDown(Vec2 screenPos);
    static void InjectPointerUp(Vec2 screenPos);
    static void InjectPointerMove(Vec2 screenPos) { S().pos = screenPos; }
    // Down this frame, up at the start of the next.
    static void InjectTap(Vec2 screenPos);
    // Fingers on the screen (touch screens only; the mouse is not one), in the
    // order they went down. The first also drives the pointer, as before; the
    // others are for gestures of two fingers (a pinch).
    static int TouchCount() { return static_cast<int>(S().touches.size()); }
    static Vec2 TouchPosition(int i) { return S().touches[static_cast<size_t>(i)].pos; }
    // A finger down, moved or lifted (`id` tells fingers apart), as SDL reports them.
    static void InjectTouchDown(long long id, Vec2 screenPos);
    static void InjectTouchMove(long long id, Vec2 screenPos);
    static void InjectTouchUp(long long id, Vec2 screenPos);
    static void InjectKeyDown(Key k);
    static void InjectKeyUp(Key k);
    static void Reset();

    // Controllers currently open.
    static int ControllerCount() { return static_cast<int>(S().controllers.size()); }
    // Closes every controller (shutdown; tests).
    static void CloseControllers();

    // Stick travel (of 32767) that presses a direction, and the travel below
    // which it lets go again; the gap keeps a resting stick from chattering.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 9000;

private:
    // Where a held key comes from; a key is held while any bit is set.
    enum Source : unsigned char { Injected = 1, Keyboard = 2, Pad = 4, Shoulder = 8, Stick = 16 };
    static void Press(Key k, unsigned char source);
    static void Release(Key k, unsigned char source);
    static void HandleController(const SDL_Event& e);

    struct State {
        bool down = false, held = false, up = false;
        bool releaseNextFrame = false;
        bool pressTaken = false;
        float wheel = 0;
        Vec2 pos{};
        Vec2 screen{1080, 1920};
        Rect safeArea{};
        bool hasSafeArea = false;
        bool keyDown[static_cast<int>(Key::Count)] = {};
        bool keyHeld[static_cast<int>(Key::Count)] = {};
        unsigned char keySources[static_cast<int>(Key::Count)] = {};
        std::function<bool(Vec2)> overUI;
        struct Controller {
            int id; // SDL's joystick instance id, which later events carry
            _SDL_GameController* handle;
        };
        std::vector<Controller> controllers;
        struct Touch {
            long long id;
            Vec2 pos;
        };
        std::vector<Touch> touches;
    };
    static State& S();
};

} // namespace Lumora::Engine
