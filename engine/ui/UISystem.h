#pragma once
// The interface's event system and painter.
//
// Once per frame (after the updates, and again before drawing) it walks every
// active canvas tree in sorting order, lays out the layout groups, and computes
// each element's screen rectangle and clip top-down into a flat list in draw
// order: children above parents, later siblings above earlier ones. That list
// answers every pointer question:
//   - Raycast: the topmost raycast-target graphic under a point, inside its clip.
//   - IsOverUI (Input::IsPointerOverUI): whether there is one. The level asks it
//     so a tap on a button never also makes the ball jump; an invisible blocker
//     blocks as well as a visible panel does.
//   - Presses: the pointer going down gives the press to the nearest selectable
//     at or above the raycast hit (and a drag to the nearest scroll view); a
//     press on anything else that blocks goes nowhere.
//
// Components register themselves while enabled (canvases, selectables, scroll
// views, layout groups, keyed texts), so no per-frame code searches the world.
// The flat list keeps its memory between frames. Cost: proportional to the
// number of active interface objects; a phone screen has a few hundred.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace Lumora::Engine {

class UICanvas;
class UIGraphic;
class UISelectable;
class UIScrollView;
class UILayoutGroup;
class UIText;

// One visible element, as tests and headless scripts see the interface.
struct UIElementInfo {
    GameObject* object = nullptr;
    std::string path;  // object names from the canvas down, joined by '/'
    std::string label; // the text shown on it (its own or its first text child's)
    Rect rect;         // screen pixels, bottom-left origin
    bool interactable = false;
    bool selectable = false;
    Rect textRect; // its own text's picture as last drawn (UIText::DrawnRect), when it shows a text
};

class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world);
    ~UISystem() override;
    int Order() const override { return -20; }
    void AfterUpdate() override;

    void Draw(SDL_Renderer* renderer, int width, int height);

    // The screen rectangle of an active interface object, or nullopt.
    std::optional<Rect> ScreenRectOf(const GameObject& go);
    // The same as of the last layout (this frame's once the interface system
    // has run, else the previous frame's), without laying out again: a search
    // of the active elements, for per-frame readers of a few rectangles.
    std::optional<Rect> LaidOutRectOf(const GameObject& go) const;
    // The topmost raycast-target graphic under a screen point, or nullptr.
    UIGraphic* Raycast(Vec2 screenPos);
    bool IsOverUI(Vec2 screenPos) { return Raycast(screenPos) != nullptr; }

    // Every active element that a player could see and read or press: the
    // selectables and the texts with something to show, in draw order.
    std::vector<UIElementInfo> VisibleElements();
    // Re-reads every keyed text (after a language change).
    void RefreshTexts();

    const RenderStats& Stats() const { return _stats; }

    void Register(UICanvas& c);
    void Unregister(UICanvas& c);
    void Register(UISelectable& s);
    void Unregister(UISelectable& s);
    void Register(UIScrollView& s);
    void Unregister(UIScrollView& s);
    void Register(UILayoutGroup& l);
    void Unregister(UILayoutGroup& l);
    void Register(UIText& t);
    void Unregister(UIText& t);

private:
    struct Node {
        GameObject* object;
        Rect rect, clip; // rect always has min below max, whatever the scales
        float scale;
        bool mirrorX = false, mirrorY = false; // a negative scale turned it over
    };
    // Lays out and computes the flat list for the current screen.
    void Build();
    // parentScale: the parent object's lossy scale, carried down the walk.
    void Walk(GameObject& go, const Rect& parentRect, const Rect& clip, float scale, Vec2 parentScale);
    // Whether an enabled scroll view on `go` clips its children.
    bool ClipsChildren(const GameObject& go) const;
    const Node* NodeOf(const GameObject& go) const;
    void RoutePointer();

    World& _world;
    DrawList _list;
    RenderStats _stats;
    std::vector<UICanvas*> _canvases;
    std::vector<UISelectable*> _selectables;
    std::vector<UIScrollView*> _scrollViews;
    // AfterUpdate's copies (a press may add or drop components), kept between frames.
    std::vector<UIScrollView*> _stepViews;
    std::vector<UISelectable*> _stepSelectables;
    std::vector<UILayoutGroup*> _layouts;
    std::vector<UIText*> _texts;
    std::vector<Node> _nodes;
    Handle<UISelectable> _pressed;
    Handle<UIScrollView> _dragView;
    Vec2 _pressStart{};
    bool _dragStarted = false;
};

} // namespace Lumora::Engine
