#pragma once
// Pictures to draw with.
//
// A Texture keeps its pixels on the CPU side (RGBA, not premultiplied) and is
// uploaded to each SDL_Renderer that draws it, on first use. Keeping the pixels
// means the same Texture serves a window's renderer and any number of offscreen
// software renderers (tests make and drop them freely), and survives a renderer
// being replaced.
//
// GPU copies live in RenderDevice, one table per SDL_Renderer. Whoever destroys
// an SDL_Renderer must call RenderDevice::Release(renderer) first (Offscreen does;
// the RenderSystem does for every renderer it drew to when its world goes, which
// in the app happens before the app's renderer is destroyed).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Lumora::Engine {

enum class TextureFilter { Linear, Nearest };

class Texture {
public:
    // Pixels are RGBA bytes, row by row from the top, width * height * 4 bytes.
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A blank (transparent) texture.
    static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
    // Every pixel from a function of its centre in 0..1 (u right, v down).
    template <class F>
    static std::shared_ptr<Texture> Generate(int width, int height, F&& colorAt, std::string name = {});
    // A PNG (or any format SDL2_image reads) from a file. nullptr and an error line when it fails.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // A picture in the resource folder by path without extension ("Sprites/Ball" → Sprites/Ball.png).
    static std::shared_ptr<Texture> LoadResource(std::string_view path);
    // Takes a copy of any SDL surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
    // A 1x1 opaque white texture, shared.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    uint64_t Id() const { return _id; }
    // Bumped by every pixel change; GPU copies re-upload when it moves.
    uint64_t Version() const { return _version; }

    TextureFilter filter = TextureFilter::Linear;

    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    // True when every pixel has the same RGBA, given in `rgba`: such a texture
    // can be drawn as plain colour (SDL's software renderer fills untextured
    // shapes several times faster). Looked at once per pixel change.
    bool IsFlat(uint32_t& rgba) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Replaces all pixels (same size).
    void SetPixels(std::vector<uint8_t> rgba);
    // Marks edits made through MutablePixels().
    std::vector<uint8_t>& MutablePixels() { return _rgba; }
    void Apply() { ++_version; }

    bool SavePng(const std::filesystem::path& file) const;

private:
    int _width, _height;
    std::vector<uint8_t> _rgba;
    std::string _name;
    uint64_t _id;
    uint64_t _version = 1;
    mutable uint64_t _flatVersion = 0;
    mutable bool _flat = false;
    mutable uint32_t _flatRgba = 0;
};

// GPU copies of textures, per SDL_Renderer.
class RenderDevice {
public:
    // The renderer's copy of the texture, uploaded or refreshed as needed. nullptr on failure (logged once).
    static SDL_Texture* Upload(SDL_Renderer* renderer, const Texture& texture);
    // Destroys every copy made for this renderer. Call before SDL_DestroyRenderer.
    static void Release(SDL_Renderer* renderer);
    // Number of copies held for a renderer (tests).
    static size_t CopyCount(SDL_Renderer* renderer);

private:
    friend class Texture;
    static void Forget(uint64_t textureId);
};

// A channel in 0..1 (clamped) as a byte, rounded half away from zero as
// lround would, without its library call (a generated picture makes four a
// pixel): in double the sum with 0.5 is exact, so truncating it rounds.
inline uint8_t ChannelByte(float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(Mathf::Clamp01(v) * 255.f) + 0.5));
}

template <class F>
std::shared_ptr<Texture> Texture::Generate(int width, int height, F&& colorAt, std::string name) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    auto to8 = [](float v) { return ChannelByte(v); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c = colorAt((x + 0.5f) / width, (y + 0.5f) / height);
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = to8(c.r);
            p[1] = to8(c.g);
            p[2] = to8(c.b);
            p[3] = to8(c.a);
        }
    return std::make_shared<Texture>(width, height, std::move(px), std::move(name));
}

} // namespace Lumora::Engine
