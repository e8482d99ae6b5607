#pragma once
// What the interface draws: images (plain, rounded, sliced, filled) and texts.
// Every graphic lives on an object with a RectTransform and draws into that
// rectangle; the interface system (UISystem.h) calls Collect once per frame for
// each visible graphic, in tree order (children above parents).
//
// Cost: an image is one to nine quads (a radial fill up to six triangles); a
// text is one quad of a cached texture (TextCache renders a string once and
// keeps it while it is drawn). Neither allocates per frame once its texture
// exists.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Text.h"

namespace Lumora::Engine {

class Texture;

// One frame's drawing state for interface graphics.
struct UIDrawContext {
    DrawList& list;
    float scale = 1;      // canvas scale factor: reference pixels to screen pixels
    int screenHeight = 0; // for the flip to SDL's top-left origin
    int order = 0;        // draw order of the graphic being collected
    Rect clip;            // nothing outside it is drawn (scroll views clip)
    // The graphic's rectangle is turned over (a negative scale): quads are
    // reflected about mirrorAbout's centre, texture and all.
    bool mirrorX = false, mirrorY = false;
    Rect mirrorAbout;

    // An axis-aligned rectangle (screen, bottom-left origin) with texture
    // coordinates u0..u1 left to right and v0..v1 top to bottom, cut to `clip`,
    // reflected first when the graphic is mirrored.
    void Quad(const Rect& r, float u0, float v0, float u1, float v1, SDL_Color color);
    Vec2 Flip(Vec2 p) const { return {p.x, static_cast<float>(screenHeight) - p.y}; }
};

// Something drawn by the interface. `raycastTarget` makes it catch the pointer:
// the topmost such graphic under the pointer takes a press, and the level
// ignores taps over it (Input::IsPointerOverUI).
class UIGraphic : public Component {
public:
    Color color = Color::White();
    float alpha = 1;             // fades multiply the colour's alpha by this
    Color tint = Color::White(); // set by a button for its pressed and disabled looks
    bool raycastTarget = true;

    Color DrawnColor() const {
        Color c = color * tint;
        return c.WithAlpha(c.a * alpha);
    }
    virtual void Collect(UIDrawContext& ctx, const Rect& screenRect) = 0;
};

class UIImage : public UIGraphic {
public:
    enum class Type {
        Simple, // the texture (or a plain rectangle) stretched over the rectangle
        Sliced, // nine slices: corners keep their size, edges and centre stretch
        Filled, // only the part given by fillAmount, by fillMethod
    };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Texture pixels kept unstretched at each edge by a sliced image.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };

    std::shared_ptr<Texture> texture; // none: a plain rectangle
    Type type = Type::Simple;
    // A plain rectangle with rounded corners (reference pixels); on a textureless
    // image this slices a shared disc, so panels stay crisp at any size.
    float cornerRadius = 0;
    Border border;          // Sliced
    float borderScale = 1;  // reference pixels per texture pixel of the border
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;     // Filled: 0..1
    bool fillClockwise = true;// Radial360: from the top, clockwise
    bool fillFromEnd = false; // Horizontal from the right, Vertical from the top
    BlendMode blend = BlendMode::Normal;

    void Collect(UIDrawContext& ctx, const Rect& screenRect) override;

private:
    void CollectRounded(UIDrawContext& ctx, const Rect& r, SDL_Color c, float radius);
    void CollectSliced(UIDrawContext& ctx, const Rect& r, SDL_Color c);
    void CollectRadial(UIDrawContext& ctx, const Rect& r, SDL_Color c);
};

// A string in a rectangle. With a `key`, the text comes from the installed
// resolver (the game's localization table) and follows it whenever the
// interface system refreshes texts (UISystem::RefreshTexts).
class UIText : public UIGraphic {
public:
    UIText() { raycastTarget = false; }

    std::string text;
    std::string key; // resolved through `resolver`; empty: `text` as set
    std::string font = Fonts::kInterface;
    float fontSize = 48; // reference pixels
    TextAlign align = TextAlign::Center;
    float lineSpacing = 1;
    int outline = 0; // reference pixels
    // Shrinks the font (down to half) until the text fits the rectangle.
    bool bestFit = true;
    // Breaks lines to fit the rectangle's width (TextWrap.h); with bestFit the
    // font shrinks until the wrapped lines fit its height too.
    bool wrap = false;

    // Sets `key` and resolves it at once.
    void SetKey(const std::string& id);
    // Re-reads `key` through the resolver.
    void Resolve();
    // Maps a key to its text; installed by the game (localization).
    static inline std::function<std::string(const std::string&)> resolver;
    // A key's text through the resolver; the key itself without one (world-space
    // texts use this too).
    static std::string Localize(const std::string& key) { return resolver && !key.empty() ? resolver(key) : key; }

    void Collect(UIDrawContext& ctx, const Rect& screenRect) override;
    void OnEnable() override;
    void OnDisable() override;
    // Where the text's picture went when it was last drawn (screen pixels,
    // bottom-left origin; empty before the first draw): what layout checks
    // hold against the text's rectangle.
    const Rect& DrawnRect() const { return _drawn; }

private:
    Rect _drawn;
    std::string _fitText, _fitFont, _wrapped; // _wrapped: the drawn text when wrapping
    int _fitBase = 0, _fitW = 0, _fitH = 0, _fitSize = 0;
};

} // namespace Lumora::Engine
