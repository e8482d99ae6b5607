#pragma once
// One frame's geometry, in screen pixels, ready for SDL_RenderGeometry.
//
// Renderers append items: each item is a run of triangles that share one texture
// and one blend mode, with a sort key (sorting layer, order in layer, z, creation
// sequence). Submit sorts the items by key (stable) and then hands consecutive
// items that share texture and blend mode to SDL as one SDL_RenderGeometry call,
// which is what keeps a level of many small pieces down to a few draw calls.
//
// The interface layer can use a DrawList of its own for screen-space drawing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_render.h>

#include "engine/core/Math.h"
#include "engine/render/ScreenCache.h"

namespace Lumora::Engine {

class Texture;

enum class BlendMode {
    Normal,   // alpha blending
    Additive, // adds colour × alpha: glows
    Multiply, // darkens by colour
};
SDL_BlendMode ToSdl(BlendMode mode);

// Named sorting layers in draw order. Names are registered once; a layer's id never
// changes, its rank (place in the order) may when layers are inserted.
class SortingLayers {
public:
    // Built in: "Background", "Default", "Blocks", "Player", "Effects", "UI".
    static int Id(std::string_view name); // unknown: a warning and "Default"
    static bool Exists(std::string_view name);
    static const std::string& Name(int id);
    static int Rank(int id);
    // Appends at the front of the order, at the end, or just before another layer.
    static int AddFirst(const std::string& name);
    static int Add(const std::string& name);
    static int AddBefore(const std::string& name, std::string_view before);
    static std::vector<std::string> Names(); // in draw order
    static int DefaultId();
};

struct RenderStats {
    int drawCalls = 0;
    int items = 0;
    int culled = 0;
    int vertices = 0;
    int triangles = 0;
};

// Maps world units to screen pixels (SDL: origin top left, y down).
struct RenderView {
    int width = 0, height = 0; // pixels
    Vec2 center{};             // world point at the centre of the screen
    float orthoSize = 5;       // half the visible height, world units
    Affine2 worldToScreen{};
    float PixelsPerUnit() const { return orthoSize > 0 ? height / (2.f * orthoSize) : 1.f; }
    static RenderView Make(int width, int height, Vec2 center, float orthoSize);
    // A view whose world units are pixels (interface drawing).
    static RenderView Pixels(int width, int height);
};

struct DrawKey {
    int layerRank = 0;
    int order = 0;
    float z = 0;
    uint64_t sequence = 0;
};

class DrawList {
public:
    struct Item {
        DrawKey key;
        const Texture* texture = nullptr; // nullptr: untextured colour
        BlendMode blend = BlendMode::Normal;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };

    void Clear();
    void SetViewport(int width, int height) {
        _viewW = width;
        _viewH = height;
    }

    // Starts an item; vertices and triangles added until End belong to it.
    void Begin(const DrawKey& key, const Texture* texture, BlendMode blend);
    // Adds a vertex (screen pixels) and returns its index for Triangle/Quad.
    int Vertex(Vec2 screen, SDL_Color color, Vec2 uv = {});
    void Triangle(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }
    // Corners in order around the quad. The split runs along the top-left to
    // bottom-right diagonal when the quad is axis-aligned: SDL's software renderer
    // then recognises it as a rectangle and copies it twice as fast.
    void Quad(int a, int b, int c, int d);
    // Ends the item; an item entirely off screen or without triangles is dropped.
    void End();

    // Sorts, batches and draws. Returns the stats of this submission.
    RenderStats Submit(SDL_Renderer* renderer);

    size_t ItemCount() const { return _items.size(); }
    const std::vector<Item>& Items() const { return _items; }

    static SDL_Color ToSdlColor(const Color& c);

private:
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<Item> _items;
    struct Batch {
        const Item* first = nullptr;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    // A built batch's signature and on-screen area, for the screen cache.
    ScreenCache::Batch Signature(const Batch& b) const;
    std::vector<Batch> _batches;
    std::vector<ScreenCache::Batch> _screenBatches;
    std::vector<int> _batch;
    std::vector<SDL_Vertex> _batchVertices;
    std::vector<uint32_t> _order;
    Item _open;
    uint32_t _openFirstVertex = 0;
    bool _isOpen = false;
    int _viewW = 0, _viewH = 0;
    int _culled = 0;
};

} // namespace Lumora::Engine
