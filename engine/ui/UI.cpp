/*
 * Places interface rectangles, turns images and texts into quads and routes the pointer to
 * buttons. Rectangles are worked out from the parents on every call and not stored, so a change to
 * an ancestor shows at once. Draw walks the canvases in sortingOrder and hands each enabled
 * graphic its rectangle, the canvas scale and a rising order number. Coordinates stay bottom-left
 * until Flip turns them over for the vertices.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

namespace {
UICanvas* CanvasOf(const GameObject& go) {
    // The search starts at the object itself, and the nearest canvas wins. Without one the callers
    // use a scale of 1.
    for (const GameObject* g = &go; g; g = g->Parent())
        if (auto* c = g->GetComponent<UICanvas>()) return c;
    return nullptr;
}
Rect ParentRect(const GameObject& go) {
    if (const GameObject* p = go.Parent()) {
        // The RectTransform is asked first, so a parent that has both components is measured by
        // its layout and not as the whole screen.
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->ScreenRect();
        if (auto* c = p->GetComponent<UICanvas>()) return c->ScreenRect();
    }
    Vec2 s = Input::ScreenSize();
    return {{0, 0}, s};
}
// Screen point (bottom-left origin) to SDL's top-left pixels.
Vec2 Flip(Vec2 p, int h) { return {p.x, static_cast<float>(h) - p.y}; }
} // namespace

RectTransform& RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    // With the anchors on the parent's corners, a zero sizeDelta means exactly the parent's size.
    sizeDelta = {};
    return *this;
}
RectTransform& RectTransform::At(Vec2 anchor, Vec2 position, Vec2 size) {
    // Equal anchors span nothing, so sizeDelta alone sets the size.
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

Rect RectTransform::ScreenRect() const {
    Rect parent = ParentRect(gameObject());
    UICanvas* canvas = CanvasOf(gameObject());
    float k = canvas ? canvas->ScaleFactor() : 1.f;
    // The parent's rectangle already includes the parent's scale, so the anchor span below is not
    // multiplied by parentScale; only sizeDelta and anchoredPosition are.
    Vec2 ps = parent.Size();
    Vec2 amin = parent.min + Vec2::Scale(anchorMin, ps);
    Vec2 amax = parent.min + Vec2::Scale(anchorMax, ps);
    // Scale (tweens) grows a rectangle about its pivot; a scaled parent scales
    // its children's sizes and offsets with it.
    Vec2 parentScale = gameObject().Parent() ? gameObject().Parent()->LossyScale() : Vec2{1, 1};
    Vec2 s = gameObject().LocalScale();
    Vec2 size = (amax - amin) + Vec2::Scale(sizeDelta * k, parentScale);
    Vec2 anchorRef = amin + Vec2::Scale(amax - amin, pivot);
    // Example along x with all scales 1: parent 0 to 1000, anchors and pivot 0.5, position 100,
    // size 200, k = 0.5. The anchor reference is 500, the pivot lands at 550, the size is 100 and
    // the rectangle runs from 500 to 600.
    Vec2 pivotPos = anchorRef + Vec2::Scale(anchoredPosition * k, parentScale);
    Vec2 scaled = Vec2::Scale(size, s);
    // The object's own scale changes the size but not pivotPos, so the pivot stays in place while
    // a tween runs.
    Vec2 mn = pivotPos - Vec2::Scale(scaled, pivot);
    return {mn, mn + scaled};
}

float UICanvas::ScaleFactor() const {
    Vec2 s = Input::ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    // The smaller ratio wins: a 1080 by 1920 reference on a 540 by 1200 screen gives min(0.5,
    // 0.625) = 0.5.
    return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
}
Rect UICanvas::ScreenRect() const { return {{0, 0}, Input::ScreenSize()}; }

void UIImage::Collect(DrawList& list, const Rect& r, float scale, int h, int order) {
    if (DrawnColor().a <= 0 || fillAmount <= 0) return;
    Rect rect = r;
    // Filling cuts the right edge and keeps the left one in place.
    rect.max.x = rect.min.x + rect.Width() * Mathf::Clamp01(fillAmount);
    const Texture* tex = texture.get();
    // Limited after the fill is applied, so a nearly empty bar gets smaller corners instead of
    // overlapping ones.
    float radius = std::min({cornerRadius * scale, rect.Width() * 0.5f, rect.Height() * 0.5f});
    std::shared_ptr<Texture> rounded;
    if (!tex && radius > 0.5f) {
        // A shared soft disc, sliced into corners: crisp rounded panels at any size.
        static std::shared_ptr<Texture> disc = Texture::Generate(
            64, 64,
            [](float u, float v) {
                float dx = (u - 0.5f) * 64, dy = (v - 0.5f) * 64;
                float d = std::sqrt(dx * dx + dy * dy);
                // Fully opaque up to 31 texels from the centre and clear at 32, which leaves a
                // soft rim one texel wide.
                return Color(1, 1, 1, Mathf::Clamp01(32 - d));
            },
            "ui-disc");
        rounded = disc;
        tex = disc.get();
    }
    SDL_Color c = DrawList::ToSdlColor(DrawnColor());
    list.Begin({1000000 + order, 0, 0, InstanceId()}, tex, blend);
    if (rounded) {
        // Nine slices: corners from the disc quarters, edges and centre from its middle.
        float xs[4] = {rect.min.x, rect.min.x + radius, rect.max.x - radius, rect.max.x};
        float ys[4] = {rect.min.y, rect.min.y + radius, rect.max.y - radius, rect.max.y};
        // Both inner stops are 0.5, so the middle slices stretch the disc's centre line and only
        // the corner slices show its curve.
        float us[4] = {0, 0.5f, 0.5f, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // When the radius is half the width or height, the middle slices have no area.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                // Inner edges overlap by half a pixel: the software rasteriser
                // otherwise leaves a hairline between neighbouring slices.
                // (Only for opaque fills: on a translucent one the overlap would show.)
                float o = DrawnColor().a >= 0.99f ? 0.5f : 0.f;
                // Only inner edges are widened; the outer ones keep the panel's exact size.
                float x0 = xs[i] - (i > 0 ? o : 0.f), x1 = xs[i + 1] + (i < 2 ? o : 0.f);
                float y0 = ys[j] - (j > 0 ? o : 0.f), y1 = ys[j + 1] + (j < 2 ? o : 0.f);
                // The v coordinate is turned over because ys runs upwards while texture rows run
                // downwards.
                int a = list.Vertex(Flip({x0, y0}, h), c, {us[i], 1 - us[j]});
                int b = list.Vertex(Flip({x1, y0}, h), c, {us[i + 1], 1 - us[j]});
                int d = list.Vertex(Flip({x1, y1}, h), c, {us[i + 1], 1 - us[j + 1]});
                int e = list.Vertex(Flip({x0, y1}, h), c, {us[i], 1 - us[j + 1]});
                list.Quad(a, b, d, e);
            }
    } else {
        // A partly filled texture is cut, not squeezed: at 0.25 its left quarter shows.
        float u1 = texture ? Mathf::Clamp01(fillAmount) : 1.f;
        int a = list.Vertex(Flip(rect.min, h), c, {0, 1});
        int b = list.Vertex(Flip({rect.max.x, rect.min.y}, h), c, {u1, 1});
        int d = list.Vertex(Flip(rect.max, h), c, {u1, 0});
        int e = list.Vertex(Flip({rect.min.x, rect.max.y}, h), c, {0, 0});
        list.Quad(a, b, d, e);
    }
    list.End();
}

void UIText::Collect(DrawList& list, const Rect& r, float scale, int h, int order) {
    if (text.empty() || DrawnColor().a <= 0) return;
    TextStyle style;
    // A font size of 40 at scale 0.5 gives 20 pixels; tiny scales stop at 6.
    style.pixelSize = std::max(6, static_cast<int>(std::lround(fontSize * scale)));
    style.align = align;
    // The style keeps full opacity and the vertex colour carries the fade, so a fading text asks
    // the cache for the same style every frame.
    style.color = color.WithAlpha(1);
    // A positive outline stays at least one pixel wide however small the scale.
    style.outline = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * scale))) : 0;
    style.outlineColor = Color(0, 0, 0, 0.6f);
    const TextImage& rendered = TextCache::Instance().Get(text, style);
    if (!rendered.texture) return;
    Vec2 size{static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    // The quad keeps the rendered size and is only aligned in the rectangle, so a long text can
    // reach beyond it.
    float x = align == TextAlign::Left ? r.min.x : align == TextAlign::Right ? r.max.x - size.x : r.Center().x - size.x / 2;
    float y = r.Center().y - size.y / 2;
    // A colour already in the pixels must not be multiplied in again, so such a texture is tinted
    // white with only the alpha.
    SDL_Color c = DrawList::ToSdlColor(rendered.colorBaked ? Color::White().WithAlpha(DrawnColor().a) : DrawnColor());
    list.Begin({1000000 + order, 1, 0, InstanceId()}, rendered.texture.get(), BlendMode::Normal);
    int a = list.Vertex(Flip({x, y}, h), c, {0, 1});
    int b = list.Vertex(Flip({x + size.x, y}, h), c, {1, 1});
    int d = list.Vertex(Flip({x + size.x, y + size.y}, h), c, {1, 0});
    int e = list.Vertex(Flip({x, y + size.y}, h), c, {0, 0});
    list.Quad(a, b, d, e);
    list.End();
}

void UIButton::Click() {
    if (!interactable) return;
    if (clickFeedback) clickFeedback(*this);
    auto listeners = onClick;
    for (auto& f : listeners)
        if (f) f();
}

UISystem::UISystem(World& world) : world_(world) {
    // The query captures this, so the destructor has to clear it before the system is gone.
    Input::SetPointerOverUIQuery([this](Vec2 p) { return IsOverUI(p); });
}
UISystem::~UISystem() { Input::SetPointerOverUIQuery(nullptr); }

bool UISystem::IsOverUI(Vec2 p) const {
    for (auto* g : world_.FindObjectsOfType<UIGraphic>()) {
        if (!g->raycastTarget || !g->Enabled()) continue;
        auto* rt = g->GetComponent<RectTransform>();
        if (rt && rt->ScreenRect().Contains(p)) return true;
    }
    return false;
}

void UISystem::AfterUpdate() {
    Vec2 p = Input::PointerPosition();
    auto buttons = world_.FindObjectsOfType<UIButton>();
    // The topmost button under the pointer takes the press (last drawn wins).
    if (Input::GetPointerDown()) {
        UIButton* top = nullptr;
        for (auto* b : buttons) {
            auto* rt = b->GetComponent<RectTransform>();
            if (b->Enabled() && rt && rt->ScreenRect().Contains(p)) top = b;
        }
        // Every other button is released here too, so a press on empty space leaves none pressed.
        for (auto* b : buttons) b->pressed_ = (b == top);
    }
    if (Input::GetPointerUp()) {
        for (auto* b : buttons) {
            if (!b->pressed_) continue;
            // Cleared wherever the pointer comes up; a release outside the rectangle cancels the
            // click.
            b->pressed_ = false;
            auto* rt = b->GetComponent<RectTransform>();
            if (rt && rt->ScreenRect().Contains(p)) b->Click();
        }
    }
}

void UISystem::Draw(SDL_Renderer* renderer, int width, int height) {
    list_.Clear();
    list_.SetViewport(width, height);
    // The count runs on across canvases, so a later canvas gets higher numbers than all earlier
    // ones.
    int order = 0;
    // Depth-first through every canvas: children draw above parents.
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        // An inactive object hides its whole subtree.
        if (!go.ActiveSelf()) return;
        auto* rt = go.GetComponent<RectTransform>();
        if (rt) {
            Rect r = rt->ScreenRect();
            UICanvas* canvas = CanvasOf(go);
            float k = canvas ? canvas->ScaleFactor() : 1.f;
            for (auto* g : go.GetComponents<UIGraphic>())
                if (g->Enabled()) g->Collect(list_, r, k, height, order++);
        }
        for (auto* ch : go.Children()) walk(*ch);
    };
    auto canvases = world_.FindObjectsOfType<UICanvas>();
    // A stable sort keeps canvases with equal sortingOrder in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (auto* c : canvases) walk(c->gameObject());
    stats_ = list_.Submit(renderer);
}

} // namespace Lumora::Engine
