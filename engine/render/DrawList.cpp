/*
 * Collects coloured triangles as items, sorts them into draw order and sends them to SDL in as few
 * batches as that order allows. Begin opens an item, Vertex and Quad append to shared arrays, and
 * End keeps the item or rolls its geometry back when it is empty or off screen. Submit sorts the
 * kept items, copies neighbours with equal texture and blend mode into batches, and skips leading
 * batches the screen cache already holds. The sorting layer table supplies ranks for the first
 * sort criterion, and RenderView builds the world-to-screen transforms.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/render/ScreenCache.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// ---------------------------------------------------------------- SortingLayers

namespace {
// An id is an index into names and stays fixed, as names are only appended. A rank is a position
// in order and can shift with each insert; rank is the inverse of order.
struct LayerTable {
    std::vector<std::string> names; // by id
    std::vector<int> order;         // ids in draw order
    std::vector<int> rank;          // by id
    LayerTable() {
        for (const char* n : {"Background", "Default", "Blocks", "Player", "Effects", "UI"}) {
            names.emplace_back(n);
            order.push_back(static_cast<int>(names.size()) - 1);
        }
        Rerank();
    }
    // Must follow every change to order, or rank would still describe the old positions.
    void Rerank() {
        rank.assign(names.size(), 0);
        for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int>(i);
    }
    int Find(std::string_view n) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return static_cast<int>(i);
        return -1;
    }
    int Insert(const std::string& n, size_t at) {
        // An existing name returns its id and keeps its place; it is not moved to the requested
        // position.
        if (int id = Find(n); id >= 0) return id;
        names.push_back(n);
        int id = static_cast<int>(names.size()) - 1;
        // Positions past the end are clamped to an append. Inserting a seventh name at 0 gives it
        // id 6 and rank 0, and moves Default, id 1, from rank 1 to rank 2.
        order.insert(order.begin() + static_cast<long>(std::min(at, order.size())), id);
        Rerank();
        return id;
    }
};
LayerTable& Layers() {
    static LayerTable t;
    return t;
}
} // namespace

int SortingLayers::Id(std::string_view name) {
    int id = Layers().Find(name);
    if (id >= 0) return id;
    Log::Warning("No sorting layer named " + std::string(name) + "; using Default");
    return DefaultId();
}
bool SortingLayers::Exists(std::string_view name) { return Layers().Find(name) >= 0; }
// An id out of range yields the Default layer's name. The reference points into the table's
// vector, which may reallocate when a layer is added, so copy the string to keep it.
const std::string& SortingLayers::Name(int id) {
    auto& t = Layers();
    return t.names[id >= 0 && id < static_cast<int>(t.names.size()) ? id : DefaultId()];
}
int SortingLayers::Rank(int id) {
    auto& t = Layers();
    return id >= 0 && id < static_cast<int>(t.rank.size()) ? t.rank[id] : t.rank[DefaultId()];
}
int SortingLayers::AddFirst(const std::string& name) { return Layers().Insert(name, 0); }
int SortingLayers::Add(const std::string& name) { return Layers().Insert(name, Layers().order.size()); }
int SortingLayers::AddBefore(const std::string& name, std::string_view before) {
    auto& t = Layers();
    int b = t.Find(before);
    // With an unknown reference layer the new one goes last, on top of the others.
    if (b < 0) return Add(name);
    // The rank of the reference layer is its position in order, so the new layer takes that slot
    // and pushes it up by one: before Player at rank 3, the new layer gets 3 and Player 4.
    return t.Insert(name, static_cast<size_t>(t.rank[b]));
}
std::vector<std::string> SortingLayers::Names() {
    std::vector<std::string> out;
    for (int id : Layers().order) out.push_back(Layers().names[id]);
    return out;
}
// Matches the position of "Default" in the constructor's list, so the two must change together.
int SortingLayers::DefaultId() { return 1; }

// ---------------------------------------------------------------- RenderView

RenderView RenderView::Make(int width, int height, Vec2 center, float orthoSize) {
    RenderView v;
    v.width = width;
    v.height = height;
    v.center = center;
    v.orthoSize = orthoSize;
    // Asked for only after the size and orthoSize are stored, since it takes no arguments. With a
    // scale of 100, an 800 x 600 view centred on (2, 1) maps that centre to x = 200 + 400 - 200 =
    // 400 and y = -100 + 300 + 100 = 300.
    float ppu = v.PixelsPerUnit();
    // x' = (x - cx) * ppu + w/2 ; y' = h/2 - (y - cy) * ppu
    v.worldToScreen = {ppu, 0, 0, -ppu, width * 0.5f - center.x * ppu, height * 0.5f + center.y * ppu};
    return v;
}

RenderView RenderView::Pixels(int width, int height) {
    RenderView v;
    v.width = width;
    v.height = height;
    v.center = {width * 0.5f, height * 0.5f};
    // Half the height, so one unit is one pixel. Input y runs upwards: y = 0 lands on the bottom
    // edge and y = height on the top.
    v.orthoSize = height * 0.5f;
    v.worldToScreen = {1, 0, 0, -1, 0, static_cast<float>(height)};
    return v;
}

// ---------------------------------------------------------------- DrawList

namespace {
// A colour channel modulated by a texel, as SDL modulates a texture by vertex colour.
Uint8 Times(Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); }

// The result depends on the order in which values are mixed in, so the same vertices in another
// order give a different signature.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0x100000001b3ull;
}
} // namespace

SDL_Color DrawList::ToSdlColor(const Color& c) {
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _items.clear();
    // An item still open is dropped without going through End.
    _isOpen = false;
    _culled = 0;
}

void DrawList::Begin(const DrawKey& key, const Texture* texture, BlendMode blend) {
    // Starting an item closes the previous one, so an explicit End between items is optional.
    if (_isOpen) End();
    _openFirstVertex = static_cast<uint32_t>(_vertices.size());
    // The texture is held as a plain pointer and read again in Submit, so it must live until then.
    _open = Item{key, texture, blend, _openFirstVertex, 0, static_cast<uint32_t>(_indices.size()), 0};
    _isOpen = true;
}

int DrawList::Vertex(Vec2 p, SDL_Color color, Vec2 uv) {
    _vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{uv.x, uv.y}});
    // The index counts from the start of the whole list, not of the item; Submit rebases it when
    // it builds batches.
    return static_cast<int>(_vertices.size()) - 1;
}

void DrawList::Quad(int a, int b, int c, int d) {
    const SDL_FPoint& pa = _vertices[a].position;
    const SDL_FPoint& pc = _vertices[c].position;
    // Corners go around the outline. The shared diagonal is picked by position: a (0, 0) and c
    // (10, 10) split along a-c, while a (0, 10) and c (10, 0) split along b-d. An upright
    // rectangle thus gets the same diagonal whichever corner comes first.
    if ((pa.x - pc.x) * (pa.y - pc.y) < 0)
        _indices.insert(_indices.end(), {b, c, d, b, d, a});
    else
        _indices.insert(_indices.end(), {a, b, c, a, c, d});
}

void DrawList::End() {
    if (!_isOpen) return;
    _isOpen = false;
    _open.indexCount = static_cast<uint32_t>(_indices.size()) - _open.firstIndex;
    _open.vertexCount = static_cast<uint32_t>(_vertices.size()) - _openFirstVertex;
    bool visible = _open.indexCount > 0;
    // Without a view size nothing is culled, and an item without indices is dropped without
    // counting as culled.
    if (visible && _viewW > 0 && _viewH > 0) {
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (size_t i = _openFirstVertex; i < _vertices.size(); ++i) {
            const auto& p = _vertices[i].position;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Tests the bounding box, and touching an edge counts as visible: in x, a box ending at -1
        // is culled and one ending at 0 is kept.
        visible = maxX >= 0 && maxY >= 0 && minX <= _viewW && minY <= _viewH;
        if (!visible) ++_culled;
    }
    if (!visible) {
        // The open item's geometry is always at the tail of both arrays, so cutting them back to
        // its start removes just that item.
        _vertices.resize(_openFirstVertex);
        _indices.resize(_open.firstIndex);
        return;
    }
    _items.push_back(_open);
}

ScreenCache::Batch DrawList::Signature(const Batch& b) const {
    const Item& first = *b.first;
    uint64_t h = Mix(0xcbf29ce484222325ull, first.texture ? first.texture->Id() : 0);
    // Version and filter are mixed in so that a change to either alters the signature even when
    // the geometry is the same.
    if (first.texture) h = Mix(Mix(h, first.texture->Version()), static_cast<uint64_t>(first.texture->filter));
    h = Mix(h, static_cast<uint64_t>(first.blend));
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (uint32_t k = b.firstVertex; k < b.firstVertex + b.vertexCount; ++k) {
        const SDL_Vertex& v = _batchVertices[k];
        // Positions to a sixteenth of a pixel: a still layer under a moving
        // camera wobbles in its last bits.
        h = Mix(h, static_cast<uint64_t>(std::lround(v.position.x * 16.f)) << 32 ^
                       static_cast<uint32_t>(std::lround(v.position.y * 16.f)));
        uint32_t rgba = static_cast<uint32_t>(v.color.r) << 24 | static_cast<uint32_t>(v.color.g) << 16 |
                        static_cast<uint32_t>(v.color.b) << 8 | v.color.a;
        uint32_t u, w;
        // Texture coordinates are hashed by their exact bits, without the rounding used for
        // positions.
        std::memcpy(&u, &v.tex_coord.x, 4);
        std::memcpy(&w, &v.tex_coord.y, 4);
        h = Mix(Mix(h, rgba), static_cast<uint64_t>(u) << 32 | w);
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // Indices count from the batch's own first vertex, so the hash does not depend on where the
    // batch lies in the buffer.
    for (uint32_t k = b.firstIndex; k < b.firstIndex + b.indexCount; ++k) h = Mix(h, static_cast<uint32_t>(_batch[k]));
    // The area is that of the bounding box clipped to the view: x from -100 to 200 and y from 0 to
    // 100 in an 800 x 600 view give 200 * 100 = 20000 pixels.
    float w = std::clamp(maxX, 0.f, static_cast<float>(_viewW)) - std::clamp(minX, 0.f, static_cast<float>(_viewW));
    float hgt = std::clamp(maxY, 0.f, static_cast<float>(_viewH)) - std::clamp(minY, 0.f, static_cast<float>(_viewH));
    return {h, _viewW > 0 && _viewH > 0 ? static_cast<double>(w) * hgt : 0.0};
}

RenderStats DrawList::Submit(SDL_Renderer* renderer) {
    if (_isOpen) End();
    RenderStats stats;
    stats.items = static_cast<int>(_items.size());
    stats.culled = _culled;
    stats.vertices = static_cast<int>(_vertices.size());
    // Sorts indices rather than items, so _items stays in place and the pointers batches hold into
    // it remain valid.
    _order.resize(_items.size());
    std::iota(_order.begin(), _order.end(), 0u);
    std::stable_sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
        const DrawKey& p = _items[a].key;
        const DrawKey& q = _items[b].key;
        if (p.layerRank != q.layerRank) return p.layerRank < q.layerRank;
        if (p.order != q.order) return p.order < q.order;
        // Farther (larger z; the camera looks along +z) first.
        if (p.z != q.z) return p.z > q.z;
        return p.sequence < q.sequence;
    });
    // Batches first, each with its own compact run of vertices (SDL checks every
    // vertex it is given); where the screen cache serves the renderer, with a
    // signature each, so it can tell which leading ones it already holds.
    const bool signing = ScreenCache::Serves(renderer);
    _batches.clear();
    _batchVertices.clear();
    _batch.clear();
    for (size_t i = 0; i < _order.size();) {
        const Item& first = _items[_order[i]];
        Batch b{&first, static_cast<uint32_t>(_batchVertices.size()), 0, static_cast<uint32_t>(_batch.size()), 0};
        size_t j = i;
        while (j < _order.size()) {
            const Item& it = _items[_order[j]];
            // Only neighbours in draw order are merged, since joining across a different item
            // would change what covers what. Textures A, B, A therefore make three batches.
            if (it.texture != first.texture || it.blend != first.blend) break;
            // Moves indices from the whole list to the batch. For an item starting at vertex 20,
            // added after 4 batch vertices, shift is 4 - 20 = -16 and index 21 becomes 5.
            int shift = static_cast<int>(_batchVertices.size() - b.firstVertex) - static_cast<int>(it.firstVertex);
            _batchVertices.insert(_batchVertices.end(), _vertices.begin() + it.firstVertex,
                                  _vertices.begin() + it.firstVertex + it.vertexCount);
            for (uint32_t k = it.firstIndex; k < it.firstIndex + it.indexCount; ++k) _batch.push_back(_indices[k] + shift);
            ++j;
        }
        b.vertexCount = static_cast<uint32_t>(_batchVertices.size()) - b.firstVertex;
        b.indexCount = static_cast<uint32_t>(_batch.size()) - b.firstIndex;
        // Signed before the drawing loop folds flat texture colours into these vertices, so the
        // signature describes the colours as submitted.
        if (signing) _screenBatches.push_back(Signature(b));
        _batches.push_back(b);
        i = j;
    }
    const size_t skip = signing ? ScreenCache::Plan(renderer, _screenBatches) : 0;
    _screenBatches.clear();
    for (size_t n = 0; n < _batches.size(); ++n) {
        const Batch& b = _batches[n];
        if (n < skip) { // already on the screen, from the kept picture
            // Skipped batches still count, so the figures describe the list rather than the SDL
            // calls made.
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.indexCount / 3);
            continue;
        }
        const Item& first = *b.first;
        const Texture* texture = first.texture;
        if (uint32_t rgba; texture && texture->IsFlat(rgba)) {
            // One colour: folded into the vertices and drawn untextured.
            uint8_t t[4];
            std::memcpy(t, &rgba, 4);
            for (uint32_t k = b.firstVertex; k < b.firstVertex + b.vertexCount; ++k) {
                SDL_Color& c = _batchVertices[k].color;
                // Changes the batch copy only; _vertices keeps the original colours. Times rounds
                // to nearest, so 128 with a texel of 255 stays 128.
                c = {Times(c.r, t[0]), Times(c.g, t[1]), Times(c.b, t[2]), Times(c.a, t[3])};
            }
            texture = nullptr;
        }
        SDL_Texture* tex = texture ? RenderDevice::Upload(renderer, *texture) : nullptr;
        // A batch whose texture fails to upload is left out instead of being drawn as plain
        // coloured shapes.
        if (!texture || tex) {
            // SDL takes the blend mode from the texture for textured geometry and from the
            // renderer for untextured geometry, so it is set on whichever applies.
            if (tex)
                SDL_SetTextureBlendMode(tex, ToSdl(first.blend));
            else
                SDL_SetRenderDrawBlendMode(renderer, ToSdl(first.blend));
            if (SDL_RenderGeometry(renderer, tex, _batchVertices.data() + b.firstVertex, static_cast<int>(b.vertexCount),
                                   _batch.data() + b.firstIndex, static_cast<int>(b.indexCount)) == 0) {
                ++stats.drawCalls;
                stats.triangles += static_cast<int>(b.indexCount / 3);
            }
        }
        // The index includes skipped batches, so it matches the batch's position in the list
        // passed to Plan.
        ScreenCache::Drawn(renderer, n);
    }
    ScreenCache::EndSubmit(renderer);
    // Untextured batches change the renderer's own blend mode, so it is set back to normal
    // blending for whatever draws next.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return stats;
}

} // namespace Lumora::Engine
