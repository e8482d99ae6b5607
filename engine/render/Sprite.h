#pragma once
// Sprites and the component that draws them.
//
// A Sprite is a rectangle of a texture (pixels, origin at the texture's top left)
// with a pivot (0..1, origin bottom left), a pixels-per-unit scale and optional
// nine-slice borders (pixels). A SpriteRenderer draws one:
//   Simple  at the sprite's own size (rect / pixels per unit);
//   Sliced  stretched to `size`, corners kept, edges and centre stretched;
//   Tiled   filling `size` with copies at the sprite's own size (with borders:
//           corners kept, edges and centre repeated); partial tiles are cut.
// Tiling is done with one quad per tile, so textures need no repeat mode.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0; // pixels
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;            // pixels in the texture; min is the top-left corner
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;
    std::string name;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                          Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});
    // Part of a texture (an atlas cell).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect pixelRect, float pixelsPerUnit,
                                          Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});
    // Size in world units at its own scale.
    Vec2 Size() const { return rect.Size() / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.f); }
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1}; // drawn size for Sliced and Tiled, world units
    bool flipX = false, flipY = false;
    BlendMode blend = BlendMode::Normal;

    // The drawn rectangle in the object's own space (zero-size without a sprite in Simple mode).
    Rect LocalBounds() const;
    Rect Bounds() const override;
    void Collect(DrawList& list, const RenderView& view) override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    // Quads this renderer draws (tests, stats).
    size_t QuadCount();

private:
    struct Quad {
        Vec2 p0, p1;  // local corners (min, max)
        Vec2 uv0, uv1; // uv at p0 and p1
    };
    struct Signature {
        const Sprite* sprite = nullptr;
        Rect rect;
        Vec2 pivot, size;
        float ppu = 0;
        SpriteBorder border;
        SpriteDrawMode mode = SpriteDrawMode::Simple;
        bool flipX = false, flipY = false;
        int texW = 0, texH = 0;
        bool operator==(const Signature&) const = default;
    };
    void Rebuild();
    void EnsureBuilt();
    std::vector<Quad> _quads;
    Signature _built;
    bool _hasBuilt = false;
};

} // namespace Lumora::Engine
