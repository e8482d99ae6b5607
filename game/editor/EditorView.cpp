/*
 * Zooms and fits the view within shared scale limits, and rounds positions to the snap grid.
 */
#include "game/editor/EditorView.h"

#include <algorithm>
#include <cmath>

namespace Lumora::Game {

using Engine::Vec2;

// The centre moves by however far the anchored level point slid, measured after the clamp, so the
// point also holds at the limits. Zero, negative and NaN factors change nothing.
void EditorView::ZoomAbout(Vec2 screenAt, float factor) {
    if (!(factor > 0)) return;
    Vec2 before = ToLevel(screenAt);
    _scale = std::clamp(_scale * factor, kMinScale, kMaxScale);
    _center += before - ToLevel(screenAt);
}

void EditorView::Fit(const Engine::Rect& bounds) {
    Vec2 size = bounds.Size() + Vec2{4, 4};
    float sx = _frame.Width() / std::max(size.x, 1.f), sy = _frame.Height() / std::max(size.y, 1.f);
    _scale = std::clamp(std::min(sx, sy), kMinScale, kMaxScale);
    _center = bounds.Center();
}

Vec2 EditorView::Snap(Vec2 p) const {
    if (!_snap) return p;
    auto round = [](float v) {
        float r = std::round(v / GridStep()) * GridStep();
        return r == 0 ? 0.f : r; // no negative zero in the record
    };
    return {round(p.x), round(p.y)};
}

} // namespace Lumora::Game
