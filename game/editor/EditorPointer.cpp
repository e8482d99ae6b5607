// The pointer on the level view. A press on a handle of the selection drags
// that handle; on an element, selects it and moves it; on empty ground, pans
// the view (and a press that does not move deselects). Two fingers pinch to
// zoom and drag together to pan; the mouse wheel zooms about the pointer.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/editor/EditorScreenComponent.h"

namespace Lumora::Game {

using namespace Engine;

namespace {
constexpr float kHandleReachPixels = 34; // how near a press must come to a handle
constexpr float kHandleDotPixels = 16;   // a handle as drawn, and a little more
constexpr float kTapSlopPixels = 12;     // a press that moves less is a tap
constexpr float kTurnReachPixels = 40;   // where the turn handle sits (LevelSketch draws it there)
constexpr float kWheelZoom = 1.15f;      // per notch
} // namespace

bool EditorScreen::OverView(Vec2 screen) const {
    auto* ui = World::Current().FindSystem<UISystem>();
    LevelSketch* sketch = _sketch.Get();
    return ui && sketch && ui->Raycast(screen) == sketch;
}

void EditorScreen::HandlePointer() {
    HandlePinch();
    if (_pinching) return;
    Vec2 at = Input::PointerPosition();
    if (float wheel = Input::WheelDelta(); wheel != 0 && OverView(at)) {
        _view.ZoomAbout(at, std::pow(kWheelZoom, wheel));
        _redraw = true;
    }
    if (Input::GetPointerDown() && _gesture == Gesture::None && OverView(at)) BeginPress(at);
    else if (_gesture != Gesture::None && Input::GetPointer()) DragTo(at);
    if (_gesture != Gesture::None && (Input::GetPointerUp() || !Input::GetPointer())) EndPress(at);
}

void EditorScreen::BeginPress(Vec2 screen) {
    _pressAt = _lastPointer = screen;
    _moved = false;
    const GameLevelData& level = _doc.Level();
    Vec2 p = _view.ToLevel(screen);
    float reach = kHandleReachPixels / _view.Scale();
    if (_selection) {
        // Over the element itself only a press right on a handle takes it, so a
        // small element can still be grabbed by its middle.
        bool inside = OutlineOf(level, *_selection).Contains(p);
        float best = inside ? kHandleDotPixels / _view.Scale() : reach;
        std::optional<ElementHandle> hit;
        for (const ElementHandle& h : HandlesOf(level, *_selection, kTurnReachPixels / _view.Scale())) {
            float d = (h.at - p).Length();
            if (d <= best) {
                best = d;
                hit = h;
            }
        }
        if (hit) {
            _handle = *hit;
            _gesture = Gesture::Handle;
            if (hit->kind == HandleKind::Point) Select(_selection, hit->point);
            _doc.BeginGesture();
            return;
        }
    }
    if (auto e = ElementAt(level, p, reach * 0.5f)) {
        if (!(_selection && *_selection == *e)) Select(e);
        _grabOffset = PositionOf(level, *e) - p;
        _gesture = Gesture::Move;
        _doc.BeginGesture();
        return;
    }
    _gesture = Gesture::Pan;
}

void EditorScreen::DragTo(Vec2 screen) {
    if ((screen - _pressAt).Length() > kTapSlopPixels) _moved = true;
    if (!_moved) return;
    Vec2 p = _view.ToLevel(screen);
    switch (_gesture) {
    case Gesture::Pan: _view.Pan(screen - _lastPointer); break;
    case Gesture::Move: {
        ElementRef e = *_selection;
        Vec2 to = _view.Snap(p + _grabOffset);
        _doc.Live([&](GameLevelData& level) { MoveTo(level, e, to); });
        break;
    }
    case Gesture::Handle: {
        ElementRef e = *_selection;
        ElementHandle h = _handle;
        // Turning follows the pointer freely; sizes and points snap.
        Vec2 to = h.kind == HandleKind::Turn ? p : _view.Snap(p);
        float step = _view.TurnStep();
        _doc.Live([&](GameLevelData& level) { DragHandle(level, e, h, to, step); });
        break;
    }
    case Gesture::None: break;
    }
    _lastPointer = screen;
    _redraw = true;
    RefreshPropertyValues();
}

void EditorScreen::EndPress(Vec2 screen) {
    DragTo(screen);
    Gesture g = _gesture;
    _gesture = Gesture::None;
    if (g == Gesture::Pan && !_moved) Select(std::nullopt);
    if (g == Gesture::Move || g == Gesture::Handle) {
        if (_doc.EndGesture()) Changed();
    }
}

void EditorScreen::HandlePinch() {
    if (Input::TouchCount() < 2) {
        _pinching = false;
        return;
    }
    Vec2 a = Input::TouchPosition(0), b = Input::TouchPosition(1);
    Vec2 center = (a + b) * 0.5f;
    float distance = (a - b).Length();
    if (!_pinching) {
        // A second finger ends a one-finger gesture where it stands.
        if (_gesture == Gesture::Move || _gesture == Gesture::Handle) {
            if (_doc.EndGesture()) Changed();
        }
        _gesture = Gesture::None;
        _pinching = OverView(center);
        _pinchDistance = distance;
        _pinchCenter = center;
        return;
    }
    _view.Pan(center - _pinchCenter);
    if (_pinchDistance > 1 && distance > 1) _view.ZoomAbout(center, distance / _pinchDistance);
    _pinchDistance = distance;
    _pinchCenter = center;
    _redraw = true;
}

} // namespace Lumora::Game
