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

namespace {

// An element placed on screen, with what its children need to be placed.
struct Placed {
    Rect rect;
    const UICanvas* canvas; // the nearest at or above the element
    float canvasScale;      // its ScaleFactor (a blend in log space: worked out once)
    Vec2 lossyScale;        // the element's object's
};

// One pass up to the top of the element's chain and back down: asking each
// parent for its rectangle, canvas and scale in turn went up the tree again at
// every level (the HUD's insets each frame were a third of a level frame).
Placed Place(const RectTransform& rt) {
    const GameObject& go = rt.gameObject();
    const GameObject* parent = go.Parent();
    const RectTransform* parentRt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    Placed up;
    if (parentRt) {
        up = Place(*parentRt);
    } else {
        up.rect = {{0, 0}, Input::ScreenSize()}; // the canvas, or no interface above: the whole screen
        up.canvas = parent ? UICanvas::Of(*parent) : nullptr;
        up.canvasScale = up.canvas ? up.canvas->ScaleFactor() : 1.f;
        up.lossyScale = parent ? parent->LossyScale() : Vec2{1, 1};
    }
    if (const UICanvas* own = go.GetComponent<UICanvas>()) {
        up.canvas = own;
        up.canvasScale = own->ScaleFactor();
    }
    Rect r = rt.RectIn(up.rect, up.canvasScale, up.lossyScale);
    return {r, up.canvas, up.canvasScale, Vec2::Scale(up.lossyScale, go.LocalScale())};
}

} // namespace

Rect RectTransform::ParentRect() const {
    if (const GameObject* p = gameObject().Parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->ScreenRect();
    return {{0, 0}, Input::ScreenSize()}; // a canvas covers the screen
}

Rect RectTransform::ScreenRect() const { return Place(*this).rect; }

Rect RectTransform::RectIn(const Rect& parent, float k) const {
    return RectIn(parent, k, gameObject().Parent() ? gameObject().Parent()->LossyScale() : Vec2{1, 1});
}

Rect RectTransform::RectIn(const Rect& parent, float k, Vec2 parentScale) const {
    Vec2 ps = parent.Size();
    Vec2 amin = parent.min + Vec2::Scale(anchorMin, ps);
    Vec2 amax = parent.min + Vec2::Scale(anchorMax, ps);
    Vec2 s = gameObject().LocalScale();
    Vec2 size = (amax - amin) + Vec2::Scale(sizeDelta * k, parentScale);
    Vec2 anchorRef = amin + Vec2::Scale(amax - amin, pivot);
    Vec2 pivotPos = anchorRef + Vec2::Scale(anchoredPosition * k, parentScale);
    Vec2 scaled = Vec2::Scale(size, s);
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
