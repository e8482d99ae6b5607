/*
 * Keeps pictures as RGBA bytes in main memory and gives each SDL renderer its own copy when Upload
 * is first asked for one. SetPixel, SetPixels and Apply raise a version number; Upload compares it
 * with the one stored beside the copy, then hands the copy back, refreshes it in place or builds
 * it anew. Copies are filed by renderer and texture id, so a dying texture can drop its copies
 * everywhere and a departing renderer its whole table. The tables are shared and unlocked, so
 * uploads, releases and texture destruction belong on one thread.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/PngFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/ScreenCache.h"

namespace Lumora::Engine {
namespace {
// Ids count up and are not reused, so a new texture at a freed one's address cannot pick up its
// old copies.
std::atomic<uint64_t> g_nextTextureId{1};

// Version and filter record the texture's state at the last upload. Texture versions start at 1,
// so a fresh entry's 0 matches none of them.
struct GpuCopy {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    TextureFilter filter = TextureFilter::Linear;
};
using CopyTable = std::unordered_map<uint64_t, GpuCopy>;

// Never freed: textures held in static caches may be destroyed after any other static.
std::unordered_map<SDL_Renderer*, CopyTable>& Devices() {
    static auto* d = new std::unordered_map<SDL_Renderer*, CopyTable>();
    return *d;
}
// Ids already reported. Upload tries again on later calls, and this keeps a failing texture from
// writing an error line each time.
std::unordered_set<uint64_t>& FailedUploads() {
    static auto* s = new std::unordered_set<uint64_t>();
    return *s;
}

void EnsureImageInit() {
    static bool done = false;
    if (!done) {
        done = true;
        IMG_Init(IMG_INIT_PNG);
    }
}

// A surface in RGBA byte order that views (not owns) the texture's pixels.
SDL_Surface* ViewSurface(const Texture& t) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.Pixels().data()), t.Width(), t.Height(), 32,
                                              t.Width() * 4, SDL_PIXELFORMAT_RGBA32);
}
} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _rgba(std::move(rgba)), _name(std::move(name)),
      _id(g_nextTextureId++) {
    // Short data is padded with transparent black and long data is cut: Create passes an empty
    // vector, so a 2x3 texture gets 24 zero bytes. With both sizes raised to at least 1, IsFlat
    // can count on a first pixel.
    _rgba.resize(static_cast<size_t>(_width) * _height * 4, 0);
}

Texture::~Texture() { RenderDevice::Forget(_id); }

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
    return std::make_shared<Texture>(width, height, std::vector<uint8_t>{}, std::move(name));
}

const std::shared_ptr<Texture>& Texture::White() {
    static auto* white = new std::shared_ptr<Texture>(
        std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "White"));
    return *white;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) {
        Log::Error("Could not convert picture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> px(static_cast<size_t>(conv->w) * conv->h * 4);
    SDL_LockSurface(conv);
    // Rows are copied one by one because a surface may pad them: three pixels need 12 bytes, yet
    // the pitch can be larger.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * conv->w * 4], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_UnlockSurface(conv);
    auto t = std::make_shared<Texture>(conv->w, conv->h, std::move(px), std::move(name));
    SDL_FreeSurface(conv);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    EnsureImageInit();
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        Log::Error("Could not load picture " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = FromSurface(s, file.stem().string());
    SDL_FreeSurface(s);
    return t;
}

std::shared_ptr<Texture> Texture::LoadResource(std::string_view path) {
    auto file = Resources::Find(std::string(path) + ".png");
    if (!file) {
        Log::Error("No picture at " + std::string(path));
        return nullptr;
    }
    return Load(*file);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = &_rgba[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_rgba[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = ChannelByte(c.r);
    p[1] = ChannelByte(c.g);
    p[2] = ChannelByte(c.b);
    p[3] = ChannelByte(c.a);
    // Many writes between two draws cost one upload, since Upload looks at the version only when
    // it is called.
    ++_version;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    rgba.resize(static_cast<size_t>(_width) * _height * 4, 0);
    _rgba = std::move(rgba);
    ++_version;
}

bool Texture::IsFlat(uint32_t& rgba) const {
    // The answer is kept per version; _flatVersion starts at 0 and _version at 1, so the first
    // call scans. The scan stops at the first differing pixel, and the caller receives the first
    // pixel's value even when the result is false.
    if (_flatVersion != _version) {
        _flatVersion = _version;
        uint32_t first = 0;
        std::memcpy(&first, _rgba.data(), 4);
        _flat = true;
        for (size_t i = 4; i + 4 <= _rgba.size() && _flat; i += 4) {
            uint32_t px;
            std::memcpy(&px, &_rgba[i], 4);
            _flat = px == first;
        }
        _flatRgba = first;
    }
    rgba = _flatRgba;
    return _flat;
}

bool Texture::SavePng(const std::filesystem::path& file) const {
    SDL_Surface* s = ViewSurface(*this);
    std::string why;
    bool ok = WritePng(s, file, why);
    if (!ok) Log::Error("Could not save picture " + file.string() + ": " + why);
    SDL_FreeSurface(s);
    return ok;
}

// ---------------------------------------------------------------- RenderDevice

SDL_Texture* RenderDevice::Upload(SDL_Renderer* renderer, const Texture& t) {
    if (!renderer) return nullptr;
    // The lookup adds an empty entry when there is none, which is why the failure path below
    // erases it.
    GpuCopy& copy = Devices()[renderer][t.Id()];
    if (copy.texture && copy.version == t.Version() && copy.filter == t.filter) return copy.texture;
    if (copy.texture && copy.version != t.Version()) {
        // Same size: update in place; the copy keeps its settings.
        int w = 0, h = 0;
        SDL_QueryTexture(copy.texture, nullptr, nullptr, &w, &h);
        if (w == t.Width() && h == t.Height()) {
            SDL_Surface* s = ViewSurface(t);
            SDL_Surface* conv = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            Uint32 format = 0;
            SDL_QueryTexture(copy.texture, &format, nullptr, nullptr, nullptr);
            bool ok = false;
            if (conv && format == SDL_PIXELFORMAT_ARGB8888)
                ok = SDL_UpdateTexture(copy.texture, nullptr, conv->pixels, conv->pitch) == 0;
            SDL_FreeSurface(conv);
            SDL_FreeSurface(s);
            if (ok) {
                copy.version = t.Version();
                return copy.texture;
            }
        }
        // Reached when the size differs or the refresh failed: the null pointer sends control into
        // the creation branch below.
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
    }
    if (!copy.texture) {
        SDL_Surface* s = ViewSurface(t);
        SDL_Surface* conv = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (conv) {
            copy.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.Width(),
                                             t.Height());
            if (copy.texture) SDL_UpdateTexture(copy.texture, nullptr, conv->pixels, conv->pitch);
        }
        SDL_FreeSurface(conv);
        SDL_FreeSurface(s);
        if (!copy.texture) {
            if (FailedUploads().insert(t.Id()).second)
                Log::Error("Could not upload texture " + t.Name() + ": " + SDL_GetError());
            // Leaves no empty entry for CopyCount to count. `copy` refers to the erased entry, so
            // nothing may touch it after this.
            Devices()[renderer].erase(t.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    }
    // A change of filter alone comes straight here, with no pixels converted or sent.
    SDL_SetTextureScaleMode(copy.texture, t.filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    copy.version = t.Version();
    copy.filter = t.filter;
    return copy.texture;
}

// SDL_DestroyRenderer frees the renderer's textures too, so a table left behind would hold dead
// pointers, and a new renderer at the same address would find them.
void RenderDevice::Release(SDL_Renderer* renderer) {
    ScreenCache::Release(renderer);
    auto& devices = Devices();
    auto it = devices.find(renderer);
    if (it == devices.end()) return;
    for (auto& [id, copy] : it->second)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    devices.erase(it);
}

size_t RenderDevice::CopyCount(SDL_Renderer* renderer) {
    // Uses find so that asking about an unknown renderer does not create a table for it.
    auto it = Devices().find(renderer);
    return it == Devices().end() ? 0 : it->second.size();
}

// Runs from the texture's destructor and visits every renderer's table, because any of them may
// hold a copy.
void RenderDevice::Forget(uint64_t textureId) {
    for (auto& [renderer, table] : Devices()) {
        auto it = table.find(textureId);
        if (it == table.end()) continue;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        table.erase(it);
    }
}

} // namespace Lumora::Engine
