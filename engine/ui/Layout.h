#pragma once
// Layout groups place their active children (RectTransforms) in order, once per
// frame before hit tests and drawing; each child is anchored and pivoted at the
// top left of the group so that a scroll view's content can grow downwards.
// `fitHeight` sets the group's own height (sizeDelta.y) to what the children
// need, which is what a scroll view's content wants.
//
// Cost: one pass over the group's direct children per frame.
#include "engine/core/World.h"

namespace Lumora::Engine {

class RectTransform;

struct UIPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class UILayoutGroup : public Component {
public:
    UIPadding padding;
    bool fitHeight = false;
    virtual void Apply() = 0;
    void OnEnable() override;
    void OnDisable() override;
};

// Children stacked top to bottom, each keeping its own height, centred across
// (or stretched across with `stretchWidth`).
class UIVerticalLayout : public UILayoutGroup {
public:
    float spacing = 0;
    bool stretchWidth = false;
    void Apply() override;
};

// Children in cells of `cellSize`, left to right then top to bottom, `columns`
// per row; the rows are centred across the group.
class UIGridLayout : public UILayoutGroup {
public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{0, 0};
    int columns = 3;
    void Apply() override;
};

} // namespace Lumora::Engine
