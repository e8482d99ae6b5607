/*
 * Moves a focus between selectables with the arrow keys, presses the focused one with Return and
 * draws a pulsing ring around it. AfterUpdate turns keys into Move or Confirm, and both choose new
 * places through Best, which scores what Reachable accepts. The focused element is checked again
 * at each use, because it can vanish or be covered at any time.
 */
#include "engine/ui/UIFocus.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/render/ScreenCache.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

UIFocus::UIFocus(World& world) : _world(world) {}
UIFocus::~UIFocus() = default;

// Tests whether a pointer at the element's centre would hit it, so a button under a popup is out
// of reach. `rect` is written only when the result is true.
bool UIFocus::Reachable(UISelectable& s, Rect& rect) {
    if (!s.IsAlive() || !s.focusable || !s.IsInteractable()) return false;
    auto& ui = _world.System<UISystem>();
    auto r = ui.ScreenRectOf(s.gameObject());
    if (!r) return false;
    UIGraphic* hit = ui.Raycast(r->Center());
    if (!hit) return false;
    for (GameObject* g = &hit->gameObject(); g; g = g->Parent())
        if (auto* t = g->GetComponent<UISelectable>(); t && t->Enabled()) {
            // The nearest enabled selectable above the hit decides: a label counts for its button,
            // but a toggle inside a button does not.
            if (t != &s) return false;
            rect = *r;
            return true;
        }
    return false;
}

UISelectable* UIFocus::Focused() const {
    // The handle itself is kept while hidden, so the next arrow key can show the focus where it
    // was left.
    if (!_engaged || _suspended) return nullptr;
    return _focused.Get();
}

UISelectable* UIFocus::Best(const std::function<float(UISelectable&, const Rect&)>& score) {
    UISelectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto& e : _world.System<UISystem>().VisibleElements()) {
        if (!e.interactable) continue;
        auto* s = e.object->GetComponent<UISelectable>();
        Rect r;
        if (!s || !Reachable(*s, r)) continue;
        float v = score(*s, r);
        // The lowest score wins and ties keep the earlier element. A score of the maximum float
        // never passes this test, which is how Move rules candidates out.
        if (v < bestScore) {
            bestScore = v;
            best = s;
        }
    }
    return best;
}

UISelectable* UIFocus::FirstPlace() {
    Vec2 centre = Input::ScreenSize() * 0.5f;
    // Any marked candidate beats every unmarked one: no screen is this wide.
    constexpr float kUnmarked = 1e7f;
    return Best([centre](UISelectable& s, const Rect& r) {
        // A marked element 900 pixels away scores 900, an unmarked one 10 pixels away 10000010.
        return (r.Center() - centre).Length() + (s.firstFocus ? 0.f : kUnmarked);
    });
}

void UIFocus::Move(Direction d) {
    bool wasShown = _engaged;
    _engaged = true;
    Rect from;
    UISelectable* current = _focused.Get();
    if (!current || !Reachable(*current, from)) {
        _focused = FirstPlace();
        return;
    }
    if (!wasShown) return; // the first press only shows where the focus is
    Vec2 axis = d == Direction::Left ? Vec2{-1, 0} : d == Direction::Right ? Vec2{1, 0}
              : d == Direction::Up   ? Vec2{0, 1}  : Vec2{0, -1}; // screen y grows upwards
    constexpr float kNotThatWay = std::numeric_limits<float>::max();
    UISelectable* best = Best([&](UISelectable& s, const Rect& r) {
        if (&s == current) return kNotThatWay;
        Vec2 delta = r.Center() - from.Center();
        float along = delta.x * axis.x + delta.y * axis.y;
        if (along <= 1) return kNotThatWay;
        // Going right, an element 100 across and 30 up scores 100 + 2 * 30 = 160 and beats one
        // straight ahead at 170.
        return along + 2 * std::abs(delta.x * axis.y - delta.y * axis.x); // sideways counts double
    });
    // With nothing in that direction the focus stays; it does not wrap around.
    if (best) _focused = best;
}

void UIFocus::Confirm() {
    Rect r;
    UISelectable* s = _focused.Get();
    if (!_engaged || !s || !Reachable(*s, r)) {
        // The first press shows where the focus is rather than pressing blind.
        _engaged = true;
        _focused = FirstPlace();
        return;
    }
    s->Press();
}

void UIFocus::AfterUpdate() {
    // Comes before the suspended check, so a pointer press hides the focus in that state too.
    if (Input::GetPointerDown()) _engaged = false;
    if (_suspended) return;
    if (Input::GetKeyDown(Key::Left)) Move(Direction::Left);
    else if (Input::GetKeyDown(Key::Right)) Move(Direction::Right);
    else if (Input::GetKeyDown(Key::Up)) Move(Direction::Up);
    else if (Input::GetKeyDown(Key::Down)) Move(Direction::Down);
    else if (Input::GetKeyDown(Key::Return)) Confirm();
    // A focused button that went away hands the focus on.
    if (_engaged) {
        Rect r;
        UISelectable* s = _focused.Get();
        // Runs after the keys, so if Confirm takes its own button away the focus moves on in the
        // same frame.
        if (!s || !Reachable(*s, r)) _focused = FirstPlace();
    }
}

void UIFocus::AddRing(const Rect& outer, float radius, float thickness, SDL_Color color, int height) {
    constexpr int kCornerSteps = 8;
    // Both rings share the arrays, so indices start from this ring's first vertex.
    int first = static_cast<int>(_vertices.size());
    radius = std::min({radius, outer.Width() * 0.5f, outer.Height() * 0.5f});
    // Anticlockwise from the top right, matching arcs that start at c * 90 degrees; the order here
    // and in `inward` must stay the same.
    const Vec2 corners[4] = {{outer.max.x, outer.max.y}, {outer.min.x, outer.max.y},
                             {outer.min.x, outer.min.y}, {outer.max.x, outer.min.y}};
    const Vec2 inward[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The inner edge is the outer one inset by the thickness, its corners
    // rounded by what is left of the radius.
    float innerRadius = std::max(0.f, radius - thickness);
    for (int c = 0; c < 4; ++c) {
        Vec2 outerCentre = corners[c] + inward[c] * radius;
        // Radius 20 and thickness 8 give an inner radius of 12 around the same centre; radius 5
        // gives 0, a square inner corner inset by 8.
        Vec2 innerCentre = corners[c] + inward[c] * (thickness + innerRadius);
        for (int i = 0; i <= kCornerSteps; ++i) {
            float a = (c * 90.f + 90.f * static_cast<float>(i) / kCornerSteps) * 3.14159265f / 180.f;
            Vec2 dir{std::cos(a), std::sin(a)};
            for (Vec2 p : {outerCentre + dir * radius, innerCentre + dir * innerRadius})
                _vertices.push_back({{p.x, static_cast<float>(height) - p.y}, color, {0, 0}});
        }
    }
    int n = static_cast<int>(_vertices.size()) - first;
    for (int i = 0; i < n; i += 2) {
        // Even vertices lie on the outer edge, odd ones on the inner. The remainder joins the last
        // pair to the first and closes the ring.
        int a = first + i, b = first + (i + 2) % n;
        _indices.insert(_indices.end(), {a, a + 1, b + 1, a, b + 1, b}); // around the quad
    }
}

void UIFocus::Draw(SDL_Renderer* renderer, int width, int height) {
    UISelectable* s = Focused();
    Rect r;
    if (!s || !Reachable(*s, r)) return;
    // A ring just outside the element, following its corners, with a soft glow,
    // breathing in unscaled time so it shows while the game is frozen.
    float k = std::min(static_cast<float>(width) / 1080.f, static_cast<float>(height) / 1920.f);
    float corner = 0;
    // Only images have a corner radius; around other graphics the ring is rounded by its padding
    // alone.
    if (auto* image = dynamic_cast<UIImage*>(s->targetGraphic.Get())) corner = image->cornerRadius * k;
    float pad = 12 * k;
    // Swings between 0.4 and 1, so the alphas below stay within a byte.
    float pulse = 0.7f + 0.3f * std::sin(static_cast<float>(_world.unscaledTime()) * 5.f);
    Rect outer{{r.min.x - pad, r.min.y - pad}, {r.max.x + pad, r.max.y + pad}};
    Rect glow{{outer.min.x - 6 * k, outer.min.y - 6 * k}, {outer.max.x + 6 * k, outer.max.y + 6 * k}};
    _vertices.clear();
    _indices.clear();
    // At k = 1 the glow reaches from 18 pixels outside the element to 2 inside. It goes in first
    // so the ring, from 12 to 4 outside, covers it.
    AddRing(glow, corner + pad + 6 * k, std::max(3.f, 20 * k), {37, 232, 255, static_cast<Uint8>(70 * pulse)}, height);
    AddRing(outer, corner + pad, std::max(2.f, 8 * k), {190, 248, 255, static_cast<Uint8>(255 * pulse)}, height);
    ScreenCache::DrawOutside(renderer);
    // Without a texture SDL blends geometry by the renderer's draw mode, which the translucent
    // colours need.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
}

} // namespace Lumora::Engine
