/*
 * Flattens the active interface trees into one list of nodes in drawing order and serves drawing,
 * hit tests and element queries from it. Build applies the layout groups, sorts the canvases and
 * walks each tree to find screen rectangles and clips; Draw reads the nodes forwards and Raycast
 * backwards, so the graphic drawn last is hit first. AfterUpdate routes the pointer and wheel,
 * steps the scroll views, animates the selectables and builds again. Registered components are
 * held as plain pointers, so they must unregister before they die.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/InsertionSort.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace Lumora::Engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void Drop(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}
Rect Intersect(const Rect& a, const Rect& b) {
    return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)}, {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}
} // namespace

UISystem::UISystem(World& world) : _world(world) {
    // The query captures this system, so the destructor has to clear it before the pointer
    // dangles.
    Input::SetPointerOverUIQuery([this](Vec2 p) { return IsOverUI(p); });
}
UISystem::~UISystem() { Input::SetPointerOverUIQuery(nullptr); }

void UISystem::Register(UICanvas& c) { AddOnce(_canvases, &c); }
void UISystem::Unregister(UICanvas& c) { Drop(_canvases, &c); }
void UISystem::Register(UISelectable& s) { AddOnce(_selectables, &s); }
void UISystem::Unregister(UISelectable& s) { Drop(_selectables, &s); }
void UISystem::Register(UIScrollView& s) { AddOnce(_scrollViews, &s); }
void UISystem::Unregister(UIScrollView& s) { Drop(_scrollViews, &s); }
void UISystem::Register(UILayoutGroup& l) { AddOnce(_layouts, &l); }
void UISystem::Unregister(UILayoutGroup& l) { Drop(_layouts, &l); }
void UISystem::Register(UIText& t) { AddOnce(_texts, &t); }
void UISystem::Unregister(UIText& t) { Drop(_texts, &t); }

void UISystem::Build() {
    // Layout first: parents before children, so nested groups see final sizes.
    for (auto* l : _layouts)
        if (l->IsActiveAndEnabled()) l->Apply();
    _nodes.clear();
    // Canvases with equal sortingOrder keep their order from one build to the next, so overlapping
    // ones do not swap places.
    StableInsertionSort(_canvases.begin(), _canvases.end(),
                        [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    Rect screen{{0, 0}, Input::ScreenSize()};
    for (auto* c : _canvases) {
        // Checked through the whole hierarchy once here, which lets Walk look only at each
        // object's own flag.
        if (!c->gameObject().ActiveInHierarchy()) continue;
        float k = c->ScaleFactor();
        _nodes.push_back({&c->gameObject(), screen, screen, k});
        Vec2 lossy = c->gameObject().LossyScale();
        for (auto* ch : c->gameObject().Children()) Walk(*ch, screen, screen, k, lossy);
    }
}

// Lists an object before its children, and siblings in order, so later nodes lie on top. An
// inactive object drops its whole subtree, and one without a RectTransform hands its parent's
// rectangle on.
void UISystem::Walk(GameObject& go, const Rect& parentRect, const Rect& clip, float scale, Vec2 parentScale) {
    if (!go.ActiveSelf()) return;
    auto* rt = go.GetComponent<RectTransform>();
    Rect r = rt ? rt->RectIn(parentRect, scale, parentScale) : parentRect;
    // RectIn applies the object's own scale itself, so it gets parentScale while the children get
    // the product: 0.5 under a parent at 0.5 lays its children out with 0.25.
    Vec2 lossy = Vec2::Scale(parentScale, go.LocalScale());
    // A negative scale turns the rectangle over: the node keeps it upright, for
    // hit tests and culling, and notes the flip for drawing. Children lay out in
    // the turned-over rectangle, so a mirrored group stays mirrored.
    bool mx = r.max.x < r.min.x, my = r.max.y < r.min.y;
    Rect upright{{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)},
                 {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
    _nodes.push_back({&go, upright, clip, scale, mx, my});
    // A scroll view's viewport clips what is inside it.
    Rect childClip = ClipsChildren(go) ? Intersect(clip, r) : clip;
    for (auto* ch : go.Children()) Walk(*ch, r, childClip, scale, lossy);
}

bool UISystem::ClipsChildren(const GameObject& go) const {
    // The enabled scroll views are registered, and there are few: asking each
    // node for its components by type was most of a frame's interface walk.
    for (const UIScrollView* sv : _scrollViews)
        if (&sv->gameObject() == &go && sv->Enabled()) return true;
    return false;
}

const UISystem::Node* UISystem::NodeOf(const GameObject& go) const {
    for (auto& n : _nodes)
        if (n.object == &go) return &n;
    return nullptr;
}

// Builds first, so a change made earlier in the frame counts; the result is empty for an object
// that is inactive or under no active canvas. LaidOutRectOf skips the build and answers from the
// last one.
std::optional<Rect> UISystem::ScreenRectOf(const GameObject& go) {
    Build();
    if (const Node* n = NodeOf(go)) return n->rect;
    return std::nullopt;
}

std::optional<Rect> UISystem::LaidOutRectOf(const GameObject& go) const {
    if (const Node* n = NodeOf(go)) return n->rect;
    return std::nullopt;
}

// Components are tried last to first because Draw collects them first to last. The clip test keeps
// content scrolled out of its viewport from being hit, and a graphic with raycastTarget off lets
// the point through to what lies beneath.
UIGraphic* UISystem::Raycast(Vec2 p) {
    Build();
    for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
        if (!it->rect.Contains(p) || !it->clip.Contains(p)) continue;
        auto& comps = it->object->Components();
        for (auto c = comps.rbegin(); c != comps.rend(); ++c)
            if (auto* g = dynamic_cast<UIGraphic*>(c->get()); g && g->IsAlive() && g->raycastTarget && g->Enabled())
                return g;
    }
    return nullptr;
}

// Follows one press from down to up. It can hold a selectable and a scroll view together, such as
// a button and the list around it, until enough movement turns it into a drag or the release makes
// it a click.
void UISystem::RoutePointer() {
    Vec2 p = Input::PointerPosition();
    float dt = _world.unscaledDeltaTime();
    if (Input::GetPointerDown()) {
        _pressed.Reset();
        _dragView.Reset();
        _dragStarted = false;
        _pressStart = p;
        if (UIGraphic* hit = Raycast(p)) {
            Input::TakePointerPress();
            for (GameObject* g = &hit->gameObject(); g; g = g->Parent()) {
                if (!_pressed)
                    if (auto* s = g->GetComponent<UISelectable>(); s && s->Enabled()) {
                        // The nearest selectable takes the press, or swallows it when disabled.
                        if (s->IsInteractable()) {
                            _pressed = s;
                            s->_pressed = true;
                        }
                        // Leaving the walk here also passes over a scroll view further up, so a
                        // press on a selectable with interactable off neither clicks nor drags.
                        if (!s->interactable) break;
                    }
                if (auto* sv = g->GetComponent<UIScrollView>(); sv && sv->Enabled()) {
                    _dragView = sv;
                    break;
                }
            }
        }
    } else if (Input::GetPointer()) {
        if (auto* sv = _dragView.Get()) {
            // Only vertical travel counts: with a threshold of 20, moving 26 pixels up starts the
            // drag, and the Drag below then covers all 26 from the press point.
            if (!_dragStarted && std::abs(p.y - _pressStart.y) > sv->dragThreshold) {
                _dragStarted = true;
                sv->BeginDrag(_pressStart); // the threshold's distance is not lost
                // A drag is not a click.
                if (auto* s = _pressed.Get()) s->_pressed = false;
                _pressed.Reset();
            }
            if (_dragStarted) sv->Drag(p, dt);
        }
    }
    // Not an else, so a press and release reported in one frame can still make a click.
    if (Input::GetPointerUp()) {
        if (auto* sv = _dragView.Get()) sv->EndDrag();
        _dragView.Reset();
        if (auto* s = _pressed.Get()) {
            s->_pressed = false;
            _pressed.Reset();
            // A click only when the pointer comes up over the same selectable.
            if (UIGraphic* hit = Raycast(p)) {
                for (GameObject* g = &hit->gameObject(); g; g = g->Parent())
                    if (auto* t = g->GetComponent<UISelectable>(); t && t->Enabled()) {
                        // A listener may destroy the selectable, so nothing reads it or the walked
                        // object after Press; the break follows at once.
                        if (t == s && s->IsInteractable()) s->Press();
                        break;
                    }
            }
        }
    }
}

void UISystem::AfterUpdate() {
    RoutePointer();
    // The wheel scrolls the scroll view under the pointer.
    if (float notches = Input::WheelDelta(); notches != 0)
        if (UIGraphic* hit = Raycast(Input::PointerPosition()))
            for (GameObject* g = &hit->gameObject(); g; g = g->Parent())
                if (auto* sv = g->GetComponent<UIScrollView>(); sv && sv->Enabled()) {
                    // The innermost enabled view takes the notches, even when it is at its end and
                    // cannot move.
                    sv->Wheel(notches);
                    break;
                }
    float dt = _world.unscaledDeltaTime();
    // Copies: a press may open or close screens, which registers or drops components.
    _stepViews.assign(_scrollViews.begin(), _scrollViews.end());
    for (auto* sv : _stepViews) sv->Step(dt);
    _stepSelectables.assign(_selectables.begin(), _selectables.end());
    for (auto* s : _stepSelectables) s->Animate(dt);
    Build(); // layout groups settle before the frame's late updates
}

void UISystem::RefreshTexts() {
    for (auto* t : _texts) t->Resolve();
}

std::vector<UIElementInfo> UISystem::VisibleElements() {
    Build();
    std::vector<UIElementInfo> out;
    Rect screen{{0, 0}, Input::ScreenSize()};
    for (auto& n : _nodes) {
        auto* sel = n.object->GetComponent<UISelectable>();
        auto* text = n.object->GetComponent<UIText>();
        bool selectable = sel && sel->Enabled();
        bool readable = text && text->Enabled() && !text->text.empty() && text->DrawnColor().a > 0.05f;
        if (!selectable && !readable) continue;
        // Tests only whether some part shows; the element still reports its full, unclipped
        // rectangle.
        Rect vis = Intersect(Intersect(n.rect, n.clip), screen);
        if (vis.Width() <= 0 || vis.Height() <= 0) continue;
        // Faded away (a hidden hand, a widget scaled out) does not count as visible.
        if (selectable && !readable) {
            if (auto* g = sel->targetGraphic.Get(); g && g->alpha <= 0.05f) continue;
        }
        UIElementInfo e;
        e.object = n.object;
        e.rect = n.rect;
        e.selectable = selectable;
        e.interactable = selectable && sel->IsInteractable();
        if (readable) {
            e.label = text->text;
            e.textRect = text->DrawnRect();
        } else {
            // A selectable without readable text of its own, such as a button with a child label,
            // takes the first non-empty text found by this search.
            for (auto* t : n.object->GetComponentsInChildren<UIText>())
                if (!t->text.empty()) {
                    e.label = t->text;
                    break;
                }
        }
        std::vector<std::string> names;
        // Names are gathered upwards to the nearest canvas and joined in reverse, giving a path
        // like Canvas/Panel/Play.
        for (GameObject* g = n.object; g; g = g->Parent()) {
            names.push_back(g->name);
            if (g->GetComponent<UICanvas>()) break;
        }
        for (auto it = names.rbegin(); it != names.rend(); ++it) e.path += (e.path.empty() ? "" : "/") + *it;
        out.push_back(std::move(e));
    }
    return out;
}

void UISystem::Draw(SDL_Renderer* renderer, int width, int height) {
    Build();
    _list.Clear();
    _list.SetViewport(width, height);
    UIDrawContext ctx{_list, 1, height, 0, {}, false, false, {}};
    ctx.screenHeight = height;
    // Runs on across all canvases, so each collected graphic gets a higher order than those before
    // it.
    int order = 0;
    for (auto& n : _nodes) {
        ctx.scale = n.scale;
        ctx.clip = n.clip;
        ctx.mirrorX = n.mirrorX;
        ctx.mirrorY = n.mirrorY;
        ctx.mirrorAbout = n.rect;
        for (auto& c : n.object->Components())
            if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->IsAlive() && g->Enabled()) {
                ctx.order = order++;
                g->Collect(ctx, n.rect);
            }
    }
    _stats = _list.Submit(renderer);
}

} // namespace Lumora::Engine
