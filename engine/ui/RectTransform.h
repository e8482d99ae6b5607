#pragma once
// Interface layout: rectangles placed by anchors, pivot and offsets inside their
// parent's rectangle, and the canvas that maps a reference resolution to the
// screen. Screen positions are pixels with the origin at the bottom left, y up,
// as Input uses.
//
// A RectTransform sits in its parent's rectangle between anchorMin and anchorMax
// (fractions of the parent), moved by anchoredPosition and grown by sizeDelta
// (both in reference pixels, scaled by the canvas), around its pivot. The
// object's local scale grows the result about the pivot and scales the
// children's sizes and offsets with it, so a scale tween animates a whole card.
//
// Cost: ScreenRect() walks up to the canvas once (depth of the tree); the
// interface system computes every rectangle once per frame top-down with RectIn
// instead. RectTransform and UICanvas are final, so looking them up on an
// object is a compare per component (GameObject::GetComponent).
#include "engine/core/World.h"

namespace Lumora::Engine {

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Fills the parent: anchors at the corners, no offset.
    RectTransform& Stretch();
    // One anchor point, a position from it and a size.
    RectTransform& At(Vec2 anchor, Vec2 position, Vec2 size);

    // This element's rectangle on screen (pixels, bottom-left origin).
    Rect ScreenRect() const;
    // The same, given the parent's screen rectangle and the canvas scale factor.
    Rect RectIn(const Rect& parent, float canvasScale) const;
    // The same, with the parent object's lossy scale known (a walk down the
    // tree carries it; the call above goes up the tree for it).
    Rect RectIn(const Rect& parent, float canvasScale, Vec2 parentScale) const;
    // The rectangle of what this element sits in: the parent's element, the
    // canvas, or the whole screen.
    Rect ParentRect() const;
};

// How a canvas fits its reference resolution to the screen.
enum class ScreenMatchMode {
    MatchWidthOrHeight, // a blend of width and height fit, by matchWidthOrHeight
    Expand,             // the whole reference stays visible (the smaller fit)
    Shrink,             // the reference covers the screen (the larger fit)
};

// The root of an interface tree, with its scaler: reference pixels to screen
// pixels. Canvases draw after the world, in sortingOrder.
class UICanvas final : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode matchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0; // 0 width, 1 height (MatchWidthOrHeight only)
    int sortingOrder = 0;

    // Reference pixels to screen pixels for the current screen size.
    float ScaleFactor() const;
    // The whole screen.
    Rect ScreenRect() const;

    // The canvas a UI object belongs to (itself or its nearest parent with one).
    static UICanvas* Of(const GameObject& go);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Lumora::Engine
