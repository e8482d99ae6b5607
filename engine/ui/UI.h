#pragma once
// Interface widgets: rectangles laid out against a phone-portrait reference
// (1080 x 1920, scaled to fit the screen), images, texts and buttons, drawn after
// the world in screen space. Positions here are screen pixels with the origin at
// the bottom left, y up, as Input uses.
//
// Layout follows anchors: a RectTransform sits in its parent's rectangle between
// anchorMin and anchorMax (fractions), offset by anchoredPosition and grown by
// sizeDelta (reference pixels), around its pivot.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Text.h"

namespace Lumora::Engine {

class Texture;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Fills the parent: anchors at the corners, no offset.
    RectTransform& Stretch();
    RectTransform& At(Vec2 anchor, Vec2 position, Vec2 size);
    // This element's rectangle on screen (pixels, bottom-left origin).
    Rect ScreenRect() const;
};

// The root of an interface tree; fits the reference resolution to the screen.
class UICanvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
    // Reference pixels to screen pixels.
    float ScaleFactor() const;
    Rect ScreenRect() const;
};

// Something drawn by the interface; `raycastTarget` makes it block taps.
class UIGraphic : public Component {
public:
    Color color = Color::White();
    float alpha = 1; // fades multiply the colour's alpha by this
    bool raycastTarget = true;
    Color DrawnColor() const { return color.WithAlpha(color.a * alpha); }
    virtual void Collect(DrawList& list, const Rect& screenRect, float scale, int screenHeight, int order) = 0;
};

class UIImage : public UIGraphic {
public:
    std::shared_ptr<Texture> texture; // none: a plain rectangle
    float cornerRadius = 0;           // reference pixels; rounds a plain rectangle
    float fillAmount = 1;             // horizontal fill from the left, 0..1
    BlendMode blend = BlendMode::Normal;
    void Collect(DrawList& list, const Rect& screenRect, float scale, int screenHeight, int order) override;
};

class UIText : public UIGraphic {
public:
    UIText() { raycastTarget = false; }
    std::string text;
    float fontSize = 48; // reference pixels
    TextAlign align = TextAlign::Center;
    int outline = 0; // reference pixels
    void Collect(DrawList& list, const Rect& screenRect, float scale, int screenHeight, int order) override;
};

// A click: pointer down and up again inside the element while interactable.
class UIButton : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    // Replaces every listener (as a button base does on creation).
    void SetOnClick(std::function<void()> f) {
        onClick.clear();
        onClick.push_back(std::move(f));
    }
    void Click();
    // Played for every click that goes through (the game installs its click sound).
    static inline std::function<void(UIButton&)> clickFeedback;

private:
    friend class UISystem;
    bool pressed_ = false;
};

// Draws every canvas and routes pointer input to buttons; answers Input's
// "is the pointer over the interface" question.
class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world);
    ~UISystem() override;
    int Order() const override { return -20; }
    void AfterUpdate() override;
    void Draw(SDL_Renderer* renderer, int width, int height);
    bool IsOverUI(Vec2 screenPos) const;
    const RenderStats& Stats() const { return stats_; }

private:
    World& world_;
    DrawList list_;
    RenderStats stats_;
};

} // namespace Lumora::Engine
