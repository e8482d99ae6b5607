#pragma once
// Drives the interface from an interface script (TapScript.h) in a headless run:
// taps, presses of named elements, clicks at screen fractions and keys go in
// before their frame's tick; screenshots and interface dumps are taken after it.
//
// A press looks for the visible, interactable element whose object name or
// label equals the name, ignoring case (the topmost when several do) and taps
// its centre. When there is none the run fails with a one-line message naming
// the element and the names that were on screen.
//
// The dump is JSON: {"panel": "Menu", "popup": "Settings" | null, "elements":
// [{"name", "path", "label", "rect": [x, y, w, h], "interactable", "text"?,
// "box"?}], "hints": [{"label", "rect"}]}, panel and popup named as the
// canvas's enum members, rectangles in screen pixels from the top left (as
// click fractions count). "text" is where an element's own text was drawn (its
// measured extent), "box" the nearest drawn box around the element (a button, a
// card); "hints" are the level's captions in the world, where they land on the
// screen. A dump draws the frame first, so every extent is this frame's.
#include <chrono>
#include <optional>
#include <string>

#include "game/flow/TapScript.h"

namespace Lumora::Engine {
class App;
}

namespace Lumora {

class LevelRun;

class ScriptRun {
public:
    explicit ScriptRun(UIScript script) : _script(std::move(script)) {}

    // Hooks the app's frame loop. Frame 0 is the first frame of the run, or the
    // level's first frame when `level` is set. The run stops at a failure; with
    // `stopAtEnd`, also once the last action has run (a level run: at its result,
    // but not before the script's last action).
    void Attach(Engine::App& app, LevelRun* level, bool stopAtEnd);

    // The run frame that is the script's frame 0.
    void SetOrigin(long long runFrame) { _origin = runFrame; }
    long long Origin() const { return _origin; }

    // Hooks for the app's frame loop, with the run's frame number.
    void BeforeTick(long long runFrame);
    void AfterTick(Engine::App& app, long long runFrame);

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // True once every action has run (a drag: once it has let go).
    bool Done(long long runFrame) const { return !_drag && runFrame - _origin >= _script.LastFrame(); }

    // The visible interface as the dump writes it.
    static std::string DumpJson();

private:
    void Press(const ScriptAction& a);
    void Open(const ScriptAction& a);
    // Whether the frame's awaited elements all show; false holds the script's
    // clock for this frame (and fails once the wait is too long).
    bool AwaitsMet(const std::vector<const ScriptAction*>& actions);
    bool _held = false; // this frame's actions wait for an element
    std::optional<std::chrono::steady_clock::time_point> _awaitSince;
    UIScript _script;
    const ScriptAction* _drag = nullptr; // the drag in progress
    long long _origin = 1;
    std::string _error;
};

} // namespace Lumora
