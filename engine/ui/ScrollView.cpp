/*
 * Scrolls a content rectangle by writing its anchoredPosition.y, which is itself the scroll
 * offset, so no second copy has to be kept in step. A drag runs BeginDrag, Drag per frame, then
 * EndDrag, and leaves a speed that Step uses to coast or drops to spring back. Screen distances
 * are divided by Scale() because offset and speed are in reference pixels.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

float UIScrollView::Scale() const {
    auto* canvas = UICanvas::Of(gameObject());
    // The floor keeps the divisions by Scale() finite when the canvas factor is almost zero.
    return canvas ? std::max(1e-4f, canvas->ScaleFactor()) : 1.f;
}

float UIScrollView::Offset() const { return content ? content->anchoredPosition.y : 0.f; }

void UIScrollView::SetOffset(float offset) {
    if (auto* c = content.Get()) c->anchoredPosition.y = offset;
}

float UIScrollView::MaxOffset() const {
    auto* c = content.Get();
    auto* view = GetComponent<RectTransform>();
    if (!c || !view) return 0;
    float viewH = view->ScreenRect().Height() / Scale();
    float contentH = c->ScreenRect().Height() / Scale();
    return std::max(0.f, contentH - viewH);
}

void UIScrollView::ScrollToShow(const RectTransform& child) {
    auto* view = GetComponent<RectTransform>();
    if (!view) return;
    Rect v = view->ScreenRect(), r = child.ScreenRect();
    float k = Scale();
    // Raising the offset lifts the content, so a child above the top needs a smaller one; when it
    // sticks out at both ends, its top is aligned.
    if (r.max.y > v.max.y) SetOffset(Offset() - (r.max.y - v.max.y) / k);
    else if (r.min.y < v.min.y) SetOffset(Offset() + (v.min.y - r.min.y) / k);
    SetOffset(std::clamp(Offset(), 0.f, MaxOffset()));
    _velocity = 0;
}

void UIScrollView::BeginDrag(Vec2 p) {
    _dragging = true;
    _lastPointerY = p.y;
    _velocity = 0;
}

void UIScrollView::Drag(Vec2 p, float dt) {
    if (!_dragging) return;
    float delta = (p.y - _lastPointerY) / Scale(); // pointer up scrolls down
    _lastPointerY = p.y;
    float off = Offset(), maxOff = MaxOffset();
    // Past an end the content follows at a fraction that shrinks with the overshoot.
    if (off < 0 || off > maxOff) {
        float over = off < 0 ? -off : off - maxOff;
        float viewH = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->ScreenRect().Height() / Scale() : 1000.f;
        // With a view 1000 high, being 250 past the end halves the movement: 1 / (1 + 250 / 250).
        delta *= 1.f / (1.f + over / std::max(1.f, viewH * 0.25f));
    }
    SetOffset(off + delta);
    // The newest sample weighs 60%, so a pointer held still cuts the speed to 40% each frame and a
    // release after a pause barely coasts.
    if (dt > 0) _velocity = Mathf::Lerp(_velocity, delta / dt, 0.6f);
}

void UIScrollView::EndDrag() { _dragging = false; }

void UIScrollView::Wheel(float notches) {
    if (_dragging || notches == 0) return;
    _velocity = 0;
    SetOffset(Mathf::Clamp(Offset() - notches * wheelStep, 0.f, MaxOffset()));
}

void UIScrollView::Step(float dt) {
    if (_dragging || dt <= 0) return;
    float off = Offset(), maxOff = MaxOffset();
    if (off < 0 || off > maxOff) {
        // Spring back: critically damped towards the nearest end.
        float target = off < 0 ? 0.f : maxOff;
        // The exponential makes the spring independent of the frame rate: with elasticity 0.1, 0.1
        // seconds cover 1 - exp(-2.3), about 90% of the way.
        float t = 1 - std::exp(-dt * 4.6f / std::max(1e-3f, elasticity * 2.f));
        float next = Mathf::Lerp(off, target, t);
        if (std::abs(next - target) < 0.5f) next = target;
        SetOffset(next);
        _velocity = 0;
        return;
    }
    if (std::abs(_velocity) < 10) { // reference pixels per second: too slow to see
        _velocity = 0;
        return;
    }
    // Half a second at rate 0.135 keeps about 37% of the speed, however many frames it took.
    _velocity *= std::pow(decelerationRate, dt);
    SetOffset(off + _velocity * dt);
}

void UIScrollView::OnEnable() { gameObject().world().System<UISystem>().Register(*this); }
void UIScrollView::OnDisable() {
    // A hidden view does not coast on when it is shown again.
    _dragging = false;
    _velocity = 0;
    if (auto* s = gameObject().world().FindSystem<UISystem>()) s->Unregister(*this);
}

} // namespace Lumora::Engine
