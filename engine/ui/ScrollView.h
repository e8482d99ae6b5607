#pragma once
// A vertical scroll view: its own rectangle is the viewport, `content` (a child
// RectTransform anchored at the top) moves up and down inside it. Dragging moves
// the content with the pointer; on release it coasts with its last speed and
// slows down by `decelerationRate` per second; past either end it follows the
// pointer at a fraction of the distance and springs back in about `elasticity`
// seconds. Children outside the viewport are clipped when drawn and cannot be
// pressed.
//
// The mouse wheel over the view scrolls it by `wheelStep` per notch.
//
// A press that starts on a button inside the view becomes a drag once the pointer
// has moved `dragThreshold` screen pixels; the button's press is then cancelled.
// Everything runs in unscaled time. Cost per frame: constant (the interface system
// steps every enabled scroll view once).
#include "engine/core/World.h"

namespace Lumora::Engine {

class RectTransform;

class UIScrollView : public Component {
public:
    Handle<RectTransform> content;
    float decelerationRate = 0.135f; // speed kept after one second of coasting
    float elasticity = 0.1f;         // seconds to spring back from past an end
    float dragThreshold = 20;        // screen pixels before a press becomes a drag

    // Content offset from the top in reference pixels: 0 shows the top, larger
    // values scroll down.
    float Offset() const;
    void SetOffset(float offset);
    // The largest offset that still fills the viewport (0 when the content is shorter).
    float MaxOffset() const;
    // Scrolls so the child rectangle is inside the viewport.
    void ScrollToShow(const RectTransform& child);
    bool IsDragging() const { return _dragging; }
    float Velocity() const { return _velocity; }

    // Pointer routing (the interface system calls these).
    void BeginDrag(Vec2 screenPos);
    void Drag(Vec2 screenPos, float unscaledDt);
    void EndDrag();
    void Step(float unscaledDt);
    // Mouse wheel notches (positive: up): each moves `wheelStep`, within the ends.
    void Wheel(float notches);
    float wheelStep = 130; // reference pixels per notch

    void OnEnable() override;
    void OnDisable() override;

private:
    float Scale() const;
    bool _dragging = false;
    float _lastPointerY = 0;
    float _velocity = 0; // reference pixels per second, positive scrolls down
};

} // namespace Lumora::Engine
