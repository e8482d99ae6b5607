/*
 * Computes screen rectangles on demand from anchors, offsets and scales. ScreenRect asks for the
 * parent's rectangle, which recurses upwards until a canvas or the bare screen ends the chain, and
 * RectIn then places this one inside it. No result is stored here, so a changed ancestor shows in
 * the next call, at the price of another walk up.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

RectTransform& RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
    return *this;
}

RectTransform& RectTransform::At(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

Rect RectTransform::ParentRect() const {
    if (const GameObject* p = gameObject().Parent()) {
        // A RectTransform goes before a canvas on the same parent. A parent with neither is not
        // looked past: the whole screen is used.
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->ScreenRect();
        if (auto* c = p->GetComponent<UICanvas>()) return c->ScreenRect();
    }
    return {{0, 0}, Input::ScreenSize()};
}

Rect RectTransform::ScreenRect() const {
    UICanvas* canvas = UICanvas::Of(gameObject());
    return RectIn(ParentRect(), canvas ? canvas->ScaleFactor() : 1.f);
}

Rect RectTransform::RectIn(const Rect& parent, float k) const {
    Vec2 ps = parent.Size();
    Vec2 amin = parent.min + Vec2::Scale(anchorMin, ps);
    Vec2 amax = parent.min + Vec2::Scale(anchorMax, ps);
    Vec2 parentScale = gameObject().Parent() ? gameObject().Parent()->LossyScale() : Vec2{1, 1};
    Vec2 s = gameObject().LocalScale();
    // The anchor span already carries the parent's scale through its rectangle, so only the delta
    // and the offset are multiplied by it. For a parent from 0 to 1000, both anchors 0.5, pivot 0,
    // offset 10, delta 200 and k 2, the result spans 520 to 920.
    Vec2 size = (amax - amin) + Vec2::Scale(sizeDelta * k, parentScale);
    Vec2 anchorRef = amin + Vec2::Scale(amax - amin, pivot);
    Vec2 pivotPos = anchorRef + Vec2::Scale(anchoredPosition * k, parentScale);
    Vec2 scaled = Vec2::Scale(size, s);
    // The object's own scale is applied around the pivot, which therefore stays in place.
    Vec2 mn = pivotPos - Vec2::Scale(scaled, pivot);
    return {mn, mn + scaled};
}

float UICanvas::ScaleFactor() const {
    Vec2 s = Input::ScreenSize();
    // Sizes that are not positive would break the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.f;
    float fx = s.x / referenceResolution.x, fy = s.y / referenceResolution.y;
    switch (matchMode) {
    case ScreenMatchMode::Expand: return std::min(fx, fy);
    case ScreenMatchMode::Shrink: return std::max(fx, fy);
    case ScreenMatchMode::MatchWidthOrHeight: {
        // Blended in log space, so a half match halves the octaves either way.
        float t = Mathf::Clamp01(matchWidthOrHeight);
        // Factors 2 and 0.5 at a half match give 1, where a plain average would give 1.25.
        return std::exp2(std::log2(fx) * (1 - t) + std::log2(fy) * t);
    }
    }
    return 1.f;
}

Rect UICanvas::ScreenRect() const { return {{0, 0}, Input::ScreenSize()}; }

UICanvas* UICanvas::Of(const GameObject& go) {
    // The search starts at the object itself, so the nearest canvas wins.
    for (const GameObject* g = &go; g; g = g->Parent())
        if (auto* c = g->GetComponent<UICanvas>()) return c;
    return nullptr;
}

void UICanvas::OnEnable() { gameObject().world().System<UISystem>().Register(*this); }
void UICanvas::OnDisable() {
    if (auto* s = gameObject().world().FindSystem<UISystem>()) s->Unregister(*this);
}

} // namespace Lumora::Engine
