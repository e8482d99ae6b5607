/*
 * Positions children by writing their anchors, pivot and offset, working in the group's reference
 * units rather than screen pixels. Both layouts measure the group's width first, then walk the
 * children in order, with offsets growing downwards as negative y. Inactive children and those
 * without a RectTransform take no place. The group's height is written last, since it depends on
 * what was placed.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

void UILayoutGroup::OnEnable() { gameObject().world().System<UISystem>().Register(*this); }
void UILayoutGroup::OnDisable() {
    if (auto* s = gameObject().world().FindSystem<UISystem>()) s->Unregister(*this);
}

namespace {
float WidthOf(const RectTransform& rt) {
    // Reference width of the group: its size delta plus what its anchors span.
    auto* canvas = UICanvas::Of(rt.gameObject());
    float k = canvas ? std::max(1e-4f, canvas->ScaleFactor()) : 1.f;
    Vec2 s = rt.gameObject().LocalScale();
    // Undoes the canvas factor and the group's own scale: 1000 screen pixels at factor 2 and scale
    // 0.5 give 1000. The floors prevent division by zero.
    return rt.ScreenRect().Width() / k / std::max(1e-4f, std::abs(s.x));
}
} // namespace

void UIVerticalLayout::Apply() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    float width = WidthOf(*self);
    float y = padding.top;
    bool first = true;
    for (auto* ch : gameObject().Children()) {
        if (!ch->ActiveSelf()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        if (!first) y += spacing;
        first = false;
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        float w = stretchWidth ? width - padding.left - padding.right : rt->sizeDelta.x;
        // Overwrites the child's own width, which is not restored when stretching is turned off.
        if (stretchWidth) rt->sizeDelta.x = w;
        float x = stretchWidth ? padding.left : padding.left + (width - padding.left - padding.right - w) * 0.5f;
        rt->anchoredPosition = {x, -y};
        y += rt->sizeDelta.y;
    }
    // With padding 10 above and below, spacing 5 and heights 50 and 30, the children start at 10
    // and 65 and the group becomes 105 high.
    if (fitHeight) self->sizeDelta.y = y + padding.bottom;
}

void UIGridLayout::Apply() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    // At least one column, as the count divides below.
    int cols = std::max(1, columns);
    float width = WidthOf(*self);
    float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    float x0 = padding.left + (width - padding.left - padding.right - rowWidth) * 0.5f;
    int i = 0;
    for (auto* ch : gameObject().Children()) {
        if (!ch->ActiveSelf()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        int col = i % cols, row = i / cols;
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {x0 + col * (cellSize.x + spacing.x), -(padding.top + row * (cellSize.y + spacing.y))};
        ++i;
    }
    // Rounds up: 7 children in 3 columns need 3 rows.
    int rows = (i + cols - 1) / cols;
    if (fitHeight)
        self->sizeDelta.y = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

} // namespace Lumora::Engine
