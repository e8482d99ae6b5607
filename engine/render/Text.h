#pragma once
// Text through SDL2_ttf.
//
// Fonts are named by resource path, as "Fonts/QGSans". Fonts::Find looks for
// "<path>.ttf", ".otf" or ".ttc" in the resource folder first and falls back to
// fonts installed on the system (Debian packages):
//   "Fonts/QGSans" (the interface font) → Quicksand Bold (fonts-quicksand),
//       /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf, then the
//       Medium and Regular cuts;
//   "Fonts/CJK"    → WenQuanYi Micro Hei (fonts-wqy-microhei),
//       /usr/share/fonts/truetype/wqy/wqy-microhei.ttc.
// Any other unknown name gets the interface font (with a warning, once).
//
// Characters the chosen font lacks are drawn with the first fallback font that
// has them (by default "Fonts/CJK", so Chinese renders): a string is cut into
// runs of characters by the font that provides them, each run rendered with its
// font and all runs placed on one baseline.
//
// TextCache renders strings to textures and keeps them while they are used;
// entries unused for a while are evicted. Fill colour is applied when drawing
// (the texture is white) unless the text has an outline, in which case both
// colours are baked into the texture (alpha still applies when drawing).
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace Lumora::Engine {

enum class TextAlign { Left, Center, Right };

class Fonts {
public:
    static constexpr const char* kInterface = "Fonts/QGSans";
    static constexpr const char* kCjk = "Fonts/CJK";

    // The font file for a resource path; nullopt when neither the resource folder
    // nor the system has it.
    static std::optional<std::string> Find(std::string_view path);
    // Resolves a path to a file, falling back to the interface font.
    static std::optional<std::string> Resolve(std::string_view path);
    // An opened font at a pixel size (and outline width in pixels), cached.
    static TTF_Font* Open(std::string_view path, int pixelSize, int outline = 0);
    // Fallback fonts tried in order for characters the main font lacks.
    static void SetFallbacks(std::vector<std::string> paths);
    static const std::vector<std::string>& Fallbacks();
    // Maps a resource path to a file (overrides the built-in table).
    static void Register(const std::string& path, const std::string& file);
    // Closes every cached font (tests).
    static void CloseAll();
    // The fonts open now (start-up timing opens the same ones in a bare program).
    struct Face {
        std::string file;
        int pixelSize = 0, outline = 0;
    };
    static std::vector<Face> OpenFaces();
};

struct TextStyle {
    std::string font = Fonts::kInterface;
    int pixelSize = 32; // em size
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1; // multiple of the font's line height
    Color color = Color::White();
    int outline = 0; // pixels; 0: none
    Color outlineColor = Color::Black();
};

struct TextImage {
    std::shared_ptr<Texture> texture; // nullptr for empty text or when no font could be opened
    int width = 0, height = 0;        // pixels
    int baseline = 0;                 // from the top, first line
    bool colorBaked = false;          // true: the texture already holds the colours (outlined text)
};

class TextCache {
public:
    static TextCache& Instance();

    // The picture of a string in a style, rendered on first use.
    const TextImage& Get(std::string_view text, const TextStyle& style);
    // Pixel size of a string without keeping a texture.
    Vec2 Measure(std::string_view text, const TextStyle& style);

    // Marks the end of a frame; entries unused for `maxIdleFrames` frames are dropped,
    // and the least recently used beyond `maxEntries`.
    void EndFrame();
    void Clear();
    size_t Size() const { return _entries.size(); }
    long long RenderCount() const { return _renders; }

    int maxIdleFrames = 300;
    size_t maxEntries = 512;

private:
    struct Entry {
        TextImage image;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> _entries;
    long long _frame = 0;
    long long _renders = 0;
};

// One UTF-8 character starting at s[i]; advances i. Bad bytes become U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

// Renders a string to a picture without caching (TextCache uses this).
TextImage RenderText(std::string_view text, const TextStyle& style);

// World-space text.
class TextRenderer : public Renderer {
public:
    std::string text;
    std::string font = Fonts::kInterface;
    float fontSize = 1;           // em size in world units
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    Vec2 pivot{0.5f, 0.5f};       // point of the text block at the object's position (0..1, bottom left)
    float lineSpacing = 1;
    float outlineWidth = 0;       // world units; 0: none
    Color outlineColor = Color::Black();

    // Size of the text block in world units at the current camera scale.
    // Cost: a layout of the string when the text or its style changed since the
    // last call, else a comparison (no allocation).
    Vec2 Size() const;
    Rect Bounds() const override;
    void Collect(DrawList& list, const RenderView& view) override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    // The pixel size the text is rendered at for a view: the on-screen em size,
    // rounded to steps of about a fifth of an octave so a zooming camera reuses pictures.
    static int PixelSizeFor(float worldEm, float pixelsPerUnit);

private:
    TextStyle StyleFor(float pixelsPerUnit) const;
    float _lastPpu = 0;
    // The last measure and what it was made for.
    struct Measured {
        std::string text, font;
        int pixelSize = 0, outline = 0;
        float lineSpacing = 0;
        Vec2 px{};
    };
    mutable Measured _measured;
};

} // namespace Lumora::Engine
