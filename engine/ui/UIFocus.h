#pragma once
// Walking the interface without a pointer: a game controller's d-pad (or the
// arrow keys) moves a focus ring from button to button, A (or Return) presses
// the focused one. The back key stays with the screens (B maps to it).
//
// What can take the focus is what a tap could press: an interactable, visible
// selectable whose centre is not covered by something above it (the interface
// system's raycast at that point ends on it). So a popup's blocker keeps the
// focus inside the popup, and a closed panel drops out by itself.
//
// The ring appears with the first direction or confirm press and hides when
// the pointer goes down. A direction moves to the nearest candidate on that
// side (distance along the direction plus twice the sideways offset); with
// nothing there the focus stays. When the focused button goes away (a popup
// opened over it, its panel closed) the focus is placed anew: on a candidate
// marked `firstFocus` (a popup's natural first button), else on the one
// nearest the middle of the screen. While suspended (the game suspends it during play,
// when the same keys make the ball jump) keys are ignored and the ring hidden.
//
// Cost per frame: one raycast while a button is focused; looking for
// candidates (on a key press or a lost focus) lists the visible elements once.
#include <functional>
#include <vector>

#include "engine/core/World.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Color;

namespace Lumora::Engine {

class UISelectable;
class UISystem;

class UIFocus : public WorldSystem {
public:
    enum class Direction { Left, Right, Up, Down };

    explicit UIFocus(World& world);
    ~UIFocus() override;
    int Order() const override { return -19; } // after the interface system's pointer routing
    void AfterUpdate() override;

    // The focused selectable while the ring shows, else nullptr.
    UISelectable* Focused() const;
    bool Engaged() const { return _engaged; }
    // Ignores keys and hides the ring while true; the focus is kept for later.
    void SetSuspended(bool suspended) { _suspended = suspended; }
    bool Suspended() const { return _suspended; }

    // What a key press does (AfterUpdate calls these from Input; tests may too).
    void Move(Direction d);
    void Confirm();
    void Disengage() { _engaged = false; }

    // Draws the ring over the focused element (after the interface).
    void Draw(SDL_Renderer* renderer, int width, int height);

private:
    // Whether a tap at the centre of `s` would reach it.
    bool Reachable(UISelectable& s, Rect& rect);
    // The reachable candidate with the lowest score (max() rules one out).
    UISelectable* Best(const std::function<float(UISelectable&, const Rect&)>& score);
    // Where the focus goes when it is placed anew.
    UISelectable* FirstPlace();
    // Appends a rounded ring (outer edge `outer`, screen pixels, y up).
    void AddRing(const Rect& outer, float radius, float thickness, SDL_Color color, int height);

    World& _world;
    Handle<UISelectable> _focused;
    bool _engaged = false;
    bool _suspended = false;
    std::vector<SDL_Vertex> _vertices; // the ring, kept between frames
    std::vector<int> _indices;
};

} // namespace Lumora::Engine
