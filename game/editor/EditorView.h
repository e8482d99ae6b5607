#pragma once
// The editor's view of the level: which level point sits at the middle of the
// view's rectangle and how many screen pixels a level unit takes, with the
// snap grid. Pans by a screen drag, zooms about a screen point (the wheel, a
// pinch, the zoom buttons), frames a rectangle. Plain arithmetic, no state
// but its own.
#include "engine/core/Math.h"

namespace Lumora::Game {

class EditorView {
public:
    static constexpr float kMinScale = 8;   // pixels per level unit
    static constexpr float kMaxScale = 400;

    /// The screen rectangle the view draws in (pixels, bottom-left origin).
    void SetFrame(const Engine::Rect& frame) { _frame = frame; }
    const Engine::Rect& Frame() const { return _frame; }

    Engine::Vec2 ToScreen(Engine::Vec2 level) const { return _frame.Center() + (level - _center) * _scale; }
    Engine::Vec2 ToLevel(Engine::Vec2 screen) const { return _center + (screen - _frame.Center()) / _scale; }
    float Scale() const { return _scale; }
    Engine::Vec2 Center() const { return _center; }

    /// Moves the view so the level follows the pointer by `screenDelta`.
    void Pan(Engine::Vec2 screenDelta) { _center -= screenDelta / _scale; }
    /// Zooms by `factor`, keeping the level point under `screenAt` in place.
    void ZoomAbout(Engine::Vec2 screenAt, float factor);
    /// Shows `bounds` whole with a margin, at the middle of the frame.
    void Fit(const Engine::Rect& bounds);

    /// The snap grid: positions round to `GridStep()` level units while on.
    bool Snapping() const { return _snap; }
    void SetSnapping(bool on) { _snap = on; }
    static constexpr float GridStep() { return 0.5f; }
    Engine::Vec2 Snap(Engine::Vec2 p) const;
    /// Degrees a turn rounds to while snapping (0 when free).
    float TurnStep() const { return _snap ? 15.f : 0.f; }

    bool operator==(const EditorView&) const = default;

private:
    Engine::Rect _frame{{0, 0}, {1080, 1920}};
    Engine::Vec2 _center{0, 4};
    float _scale = 60;
    bool _snap = true;
};

} // namespace Lumora::Game
