/*
 * Turns strings into textured quads in four layers that call downwards. Font names are resolved to
 * files and opened once per file, size and outline. Layout splits a string into lines and
 * single-font runs and measures them, and rendering blends those runs into one RGBA picture. The
 * cache keeps pictures by text and style, and the text component picks a pixel size for the view,
 * fetches the picture and scales it back to local units. Fonts and pictures live in process-wide
 * state that is used without locking; EndFrame has to be called once per frame for cache ageing to
 * work.
 */
#include "engine/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"

namespace fs = std::filesystem;

namespace Lumora::Engine {

// ---------------------------------------------------------------- Fonts

namespace {
// Shared by all the Fonts functions. The transparent comparators (std::less<>) let a string_view
// be looked up without building a string.
struct FontState {
    std::map<std::string, std::string, std::less<>> registered;
    // Owns the handles. Pointers given out by Fonts::Open stay valid until CloseAll.
    std::map<std::string, TTF_Font*> open; // "file|px|outline"
    std::vector<std::string> fallbacks{Fonts::kCjk};
    std::set<std::string, std::less<>> warned;
    // Misses are kept too, as nullopt, so an absent font does not cost a file search on each
    // lookup.
    std::map<std::string, std::optional<std::string>> found; // "root|path" → file
};
FontState& State() {
    // Allocated once and not destroyed, so it remains usable while other static objects are being
    // torn down at exit.
    static auto* s = new FontState();
    return *s;
}

// Starts SDL_ttf on first need. After a failure each call tries again, but the error is logged
// once.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            Log::Error(std::string("Could not start the font library: ") + TTF_GetError());
        }
        return false;
    }
    return true;
}

// Files tried for names that the resource folder lacks.
std::vector<std::string> SystemFiles(std::string_view path) {
    if (path == Fonts::kInterface)
        return {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf"};
    if (path == Fonts::kCjk)
        return {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"};
    return {};
}

} // namespace

// Needs i < s.size(). It moves i forward by at least one byte on every path, so a loop over a
// string always ends.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces: 0 for ASCII, 1 to 3 for
    // longer forms, -1 for a byte that cannot start a character.
    int n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (n == 0) {
        ++i;
        return b;
    }
    // The last continuation byte sits at i + n, so that index must lie inside the string. A
    // cut-off sequence consumes just its lead byte.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. E4 B8 AD
    // gives 0x4, then 0x138, then 0x4E2D.
    uint32_t cp = n == 1 ? (b & 0x1f) : n == 2 ? (b & 0x0f) : (b & 0x07);
    for (int k = 1; k <= n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) {
            // Stops on the offending byte instead of skipping it, so it is read as the start of
            // the next character. A line break after a broken sequence still breaks the line.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3f);
    }
    i += n + 1;
    return cp;
}

std::optional<std::string> Fonts::Find(std::string_view path) {
    auto& st = State();
    // A registered file wins over everything else and is returned without checking that it exists.
    if (auto it = st.registered.find(path); it != st.registered.end()) return it->second;
    // The resource root is part of the key, so results found under one root are not reused after
    // the root changes.
    std::string key = Resources::Root().string() + "|" + std::string(path);
    if (auto it = st.found.find(key); it != st.found.end()) return it->second;
    std::optional<std::string> file;
    for (const char* ext : {".ttf", ".otf", ".ttc"})
        if (auto f = Resources::Find(std::string(path) + ext)) {
            file = f->string();
            break;
        }
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    std::error_code ec;
    if (!file)
        for (const auto& f : SystemFiles(path))
            if (fs::is_regular_file(f, ec)) {
                file = f;
                break;
            }
    st.found[key] = file;
    return file;
}

std::optional<std::string> Fonts::Resolve(std::string_view path) {
    if (auto f = Find(path)) return f;
    auto& st = State();
    // When the interface font itself was asked for, the first lookup has already failed, so a
    // second one is skipped.
    if (path != kInterface) {
        if (st.warned.insert(std::string(path)).second)
            Log::Warning("No font " + std::string(path) + "; using " + kInterface);
        if (auto f = Find(kInterface)) return f;
    }
    if (st.warned.insert(std::string(kInterface)).second)
        Log::Error(std::string("No interface font found (") + kInterface + "); install fonts-quicksand");
    return std::nullopt;
}

// The returned font belongs to the cache, so callers must not close it. Returns nullptr when the
// library, the file or the font fails.
TTF_Font* Fonts::Open(std::string_view path, int pixelSize, int outline) {
    if (!EnsureTtf()) return nullptr;
    auto file = Resolve(path);
    if (!file) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    // Built from the resolved file, so two names that lead to the same file share a handle. The
    // outline is included because SDL_ttf stores it in the font object, and one handle cannot
    // serve both fills and outlines.
    std::string key = *file + "|" + std::to_string(pixelSize) + "|" + std::to_string(outline);
    auto& st = State();
    if (auto it = st.open.find(key); it != st.open.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file->c_str(), pixelSize);
    if (!f) {
        // A failed open is not cached, so the next call tries again; only the message is limited
        // to once per file.
        if (st.warned.insert(*file).second) Log::Error("Could not open font " + *file + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    st.open[key] = f;
    return f;
}

void Fonts::SetFallbacks(std::vector<std::string> paths) { State().fallbacks = std::move(paths); }
const std::vector<std::string>& Fonts::Fallbacks() { return State().fallbacks; }
void Fonts::Register(const std::string& path, const std::string& file) { State().registered[path] = file; }

std::vector<Fonts::Face> Fonts::OpenFaces() {
    std::vector<Face> faces;
    for (const auto& [key, font] : State().open) {
        // Keys are "file|px|outline"; the file name may hold '|' itself.
        size_t outlineBar = key.rfind('|'), sizeBar = key.rfind('|', outlineBar - 1);
        // std::stoi stops at the first non-digit, so for "a.ttf|32|2" the tail "32|2" reads as 32.
        faces.push_back({key.substr(0, sizeBar), std::stoi(key.substr(sizeBar + 1)), std::stoi(key.substr(outlineBar + 1))});
    }
    return faces;
}

// Every TTF_Font pointer obtained earlier dangles after this, so no layout may be in use across
// the call.
void Fonts::CloseAll() {
    for (auto& [k, f] : State().open) TTF_CloseFont(f);
    State().open.clear();
}

// ---------------------------------------------------------------- layout

namespace {
// A stretch of one line drawn with a single font; x is measured from the left end of its line.
struct Run {
    std::string text;
    int font = 0; // index into the font list: 0 main, then fallbacks
    int x = 0, width = 0;
};
// ascent and descent are the largest among the main font and the fonts of the runs; top is the
// distance from the top of the block.
struct Line {
    std::vector<Run> runs;
    int width = 0, ascent = 0, descent = 0, top = 0;
};
// The font pointers are borrowed from the Fonts cache. Sizes are in pixels and leave out the
// outline.
struct Layout {
    std::vector<TTF_Font*> fonts;
    std::vector<Line> lines;
    int width = 0, height = 0;
};

// Splits and measures the text. Returns false only when the main font cannot be opened; empty text
// gives one empty line.
bool Layouts(std::string_view text, const TextStyle& style, Layout& out) {
    out = {};
    TTF_Font* mainFont = Fonts::Open(style.font, style.pixelSize);
    if (!mainFont) return false;
    out.fonts.push_back(mainFont);
    // Find is asked first because Open would replace a missing fallback with the interface font.
    for (const auto& fb : Fonts::Fallbacks())
        if (Fonts::Find(fb))
            if (TTF_Font* ff = Fonts::Open(fb, style.pixelSize)) out.fonts.push_back(ff);
    auto fontFor = [&](uint32_t cp, int current) {
        // Spaces and control characters stay with the current font, so a space between two Chinese
        // words does not split their run.
        if (cp == ' ' || cp == '\t' || cp < 0x20) return current;
        for (size_t k = 0; k < out.fonts.size(); ++k)
            if (TTF_GlyphIsProvided32(out.fonts[k], cp)) return static_cast<int>(k);
        // No font has the character, so the main font draws whatever it shows for a missing glyph.
        return 0;
    };
    int lineSkip = static_cast<int>(std::lround(TTF_FontLineSkip(mainFont) * std::max(style.lineSpacing, 0.1f)));
    Line line;
    // Measures the runs, places them side by side and stores the line. Starting from the main
    // font's metrics gives an empty line its normal height.
    auto finishLine = [&] {
        line.ascent = TTF_FontAscent(mainFont);
        // SDL_ttf reports descent as a negative number below the baseline, so it is negated to a
        // positive distance.
        line.descent = -TTF_FontDescent(mainFont);
        int x = 0;
        for (auto& r : line.runs) {
            TTF_Font* f = out.fonts[r.font];
            int w = 0, h = 0;
            if (!r.text.empty()) TTF_SizeUTF8(f, r.text.c_str(), &w, &h);
            r.x = x;
            r.width = w;
            x += w;
            line.ascent = std::max(line.ascent, TTF_FontAscent(f));
            line.descent = std::max(line.descent, -TTF_FontDescent(f));
        }
        line.width = x;
        out.lines.push_back(std::move(line));
        line = Line{};
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            finishLine();
            continue;
        }
        int current = line.runs.empty() ? 0 : line.runs.back().font;
        int f = fontFor(cp, current);
        if (line.runs.empty() || line.runs.back().font != f) line.runs.push_back(Run{{}, f});
        line.runs.back().text.append(text.substr(start, i - start));
    }
    // Closes the last line, which has no line break of its own. Text ending in a line break
    // therefore gets an empty last line.
    finishLine();
    int y = 0;
    for (size_t k = 0; k < out.lines.size(); ++k) {
        Line& l = out.lines[k];
        l.top = y;
        // Each line but the last advances by the line skip, the last by its own height. Three
        // lines with a skip of 40 and a height of 38 start at 0, 40 and 80, and the block is 118
        // high.
        y += k + 1 < out.lines.size() ? lineSkip : l.ascent + l.descent;
        out.width = std::max(out.width, l.width);
    }
    out.height = y;
    return true;
}

// Non-premultiplied "over" of a rendered run onto the picture.
void BlendOver(std::vector<uint8_t>& dst, int W, int H, SDL_Surface* src, int dx, int dy, const Color& tint) {
    // RGBA32 puts the bytes in the order r, g, b, a on any machine, which the indexing below
    // relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= H) continue;
        // Rows are stepped by pitch, since a surface row may be padded beyond four bytes per
        // pixel.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= W) continue;
            const uint8_t* sp = row + x * 4;
            float sa = sp[3] / 255.f * tint.a;
            // Skipping clear pixels also keeps oa above zero for the division below.
            if (sa <= 0) continue;
            uint8_t* dp = &dst[(static_cast<size_t>(ty) * W + tx) * 4];
            float da = dp[3] / 255.f;
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                float tc = c == 0 ? tint.r : c == 1 ? tint.g : tint.b;
                float sc = sp[c] / 255.f * tc, dc = dp[c] / 255.f;
                // Each colour is weighted by its share of the resulting alpha. Half-transparent
                // white over opaque black gives oa = 1 and a channel of 0.5.
                dp[c] = ChannelByte((sc * sa + dc * da * (1 - sa)) / oa);
            }
            dp[3] = ChannelByte(oa);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}
} // namespace

TextImage RenderText(std::string_view text, const TextStyle& style) {
    TextImage img;
    Layout lay;
    // Text made only of line breaks has width 0 and so yields no texture, although its layout has
    // a height.
    if (text.empty() || !Layouts(text, style, lay) || lay.width <= 0 || lay.height <= 0) return img;
    int pad = std::max(style.outline, 0);
    int W = lay.width + 2 * pad, H = lay.height + 2 * pad;
    std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4, 0);
    bool outlined = pad > 0;
    std::vector<TTF_Font*> outlineFonts;
    if (outlined) {
        outlineFonts.push_back(Fonts::Open(style.font, style.pixelSize, pad));
        for (const auto& fb : Fonts::Fallbacks())
            if (Fonts::Find(fb)) outlineFonts.push_back(Fonts::Open(fb, style.pixelSize, pad));
    }
    const SDL_Color white{255, 255, 255, 255};
    // Glyphs are rendered white and tinted while blending. Alpha is forced to 1 here because the
    // caller applies it when drawing; applying it in both places would square it.
    Color fill = outlined ? style.color.WithAlpha(1) : Color::White();
    Color edge = style.outlineColor.WithAlpha(1);
    // Outlines first, under every fill.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
        for (const Line& line : lay.lines) {
            // In a block 200 wide, a line of 120 is shifted by 40 when centred and by 80 when
            // right-aligned.
            int offset = style.align == TextAlign::Center ? (lay.width - line.width) / 2
                         : style.align == TextAlign::Right ? lay.width - line.width
                                                           : 0;
            int baseline = line.top + line.ascent;
            for (const Run& r : line.runs) {
                if (r.text.empty()) continue;
                TTF_Font* f = pass == 0 ? (r.font < static_cast<int>(outlineFonts.size()) ? outlineFonts[r.font] : nullptr)
                                        : lay.fonts[r.font];
                if (!f) continue;
                SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
                if (!s) continue;
                // A surface starts at its font's ascent above the baseline. With a line ascent of
                // 34, a run whose font has 30 starts 4 pixels lower, so the baselines meet.
                int asc = TTF_FontAscent(lay.fonts[r.font]);
                // The outlined surface is larger by pad on each side, so it starts pad pixels
                // earlier. With pad 3 the first fill starts at x = 3 and its outline at 0.
                int x = pad + offset + r.x - (pass == 0 ? pad : 0);
                int y = pad + baseline - asc - (pass == 0 ? pad : 0);
                BlendOver(px, W, H, s, x, y, pass == 0 ? edge : fill);
                SDL_FreeSurface(s);
            }
        }
    }
    img.texture = std::make_shared<Texture>(W, H, std::move(px), "Text");
    img.width = W;
    img.height = H;
    img.baseline = pad + (lay.lines.empty() ? 0 : lay.lines[0].ascent);
    img.colorBaked = outlined;
    return img;
}

// ---------------------------------------------------------------- TextCache

TextCache& TextCache::Instance() {
    static auto* c = new TextCache();
    return *c;
}

namespace {
// Colours enter the key only for outlined text, where they are baked in. Plain text can change
// colour, and any text its alpha, without a new picture.
std::string CacheKey(std::string_view text, const TextStyle& s) {
    std::ostringstream k;
    k << s.font << '\x1f' << s.pixelSize << '\x1f' << static_cast<int>(s.align) << '\x1f' << s.lineSpacing << '\x1f'
      << s.outline;
    if (s.outline > 0)
        k << '\x1f' << s.color.r << ',' << s.color.g << ',' << s.color.b << '\x1f' << s.outlineColor.r << ','
          << s.outlineColor.g << ',' << s.outlineColor.b;
    k << '\x1f' << text;
    return k.str();
}
} // namespace

// The reference stays valid until EndFrame or Clear removes the entry; adding others does not move
// it. A picture without a texture is stored as well, so a failed render is not repeated while its
// entry lives.
const TextImage& TextCache::Get(std::string_view text, const TextStyle& style) {
    std::string key = CacheKey(text, style);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        ++_renders;
        it = _entries.emplace(std::move(key), Entry{RenderText(text, style), _frame}).first;
    }
    it->second.lastUsed = _frame;
    return it->second.image;
}

Vec2 TextCache::Measure(std::string_view text, const TextStyle& style) {
    Layout lay;
    if (text.empty() || !Layouts(text, style, lay)) return {};
    // Adds the same outline margin on both sides as RenderText does, so measured and drawn sizes
    // agree.
    float pad = 2.f * std::max(style.outline, 0);
    return {lay.width + pad, lay.height + pad};
}

void TextCache::EndFrame() {
    ++_frame;
    for (auto it = _entries.begin(); it != _entries.end();)
        if (_frame - it->second.lastUsed > maxIdleFrames)
            it = _entries.erase(it);
        else
            ++it;
    // Still over the limit after the idle sweep, so entries are removed from the oldest up.
    if (_entries.size() > maxEntries) {
        std::vector<std::pair<long long, std::string>> byAge;
        for (auto& [k, e] : _entries) byAge.emplace_back(e.lastUsed, k);
        std::sort(byAge.begin(), byAge.end());
        for (size_t i = 0; i < byAge.size() && _entries.size() > maxEntries; ++i) {
            // The counter has already advanced, so entries drawn in the frame just ended carry
            // _frame - 1. The cache may therefore stay above maxEntries when one frame uses more
            // than that.
            if (byAge[i].first >= _frame - 1) break; // keep what this frame drew
            _entries.erase(byAge[i].second);
        }
    }
}

void TextCache::Clear() { _entries.clear(); }

// ---------------------------------------------------------------- TextRenderer

int TextRenderer::PixelSizeFor(float worldEm, float ppu) {
    float px = std::fabs(worldEm) * ppu;
    // Written as a negation so that NaN also gives 0, which callers treat as nothing to draw.
    if (!(px > 0)) return 0;
    if (px < 4) return 4;
    // Rounds the base-2 logarithm to fifths, so neighbouring sizes differ by about 15 percent. For
    // 100 pixels, 6.64 becomes 6.6 and the result is 97.
    float q = std::round(std::log2(px) * 5.f) / 5.f;
    return std::clamp(static_cast<int>(std::lround(std::exp2(q))), 4, 512);
}

TextStyle TextRenderer::StyleFor(float ppu) const {
    TextStyle s;
    s.font = font;
    // The absolute value lets a mirrored object keep a positive pixel size.
    float scaleY = std::fabs(gameObject().LossyScale().y);
    s.pixelSize = PixelSizeFor(fontSize * scaleY, ppu);
    s.align = alignment;
    s.lineSpacing = lineSpacing;
    s.color = color;
    if (outlineWidth > 0 && s.pixelSize > 0 && fontSize > 0)
        s.outline = std::max(1, static_cast<int>(std::lround(outlineWidth / fontSize * s.pixelSize)));
    s.outlineColor = outlineColor;
    return s;
}

Vec2 TextRenderer::Size() const {
    // Uses the scale of the last Collect; before the first one, the main camera's scale, or 100
    // without a camera.
    float ppu = _lastPpu;
    if (ppu <= 0)
        if (Camera* c = Camera::Main()) ppu = c->PixelsPerUnit();
    if (ppu <= 0) ppu = 100;
    TextStyle s = StyleFor(ppu);
    if (s.pixelSize <= 0) return {};
    // Laying a string out allocates; callers ask every frame (a hint kept in
    // view), so the last measure is kept until the text or its style changes.
    Measured& m = _measured;
    // Alignment and colours are not compared because they do not affect the measured size. The
    // initial pixelSize of 0 makes the first call measure.
    if (m.pixelSize != s.pixelSize || m.outline != s.outline || m.lineSpacing != s.lineSpacing ||
        m.font != s.font || m.text != text) {
        m.px = TextCache::Instance().Measure(text, s);
        m.text = text;
        m.font = s.font;
        m.pixelSize = s.pixelSize;
        m.outline = s.outline;
        m.lineSpacing = s.lineSpacing;
    }
    // Converts pixels to local units. The object's scale is not included; Bounds applies it
    // through the transform.
    return m.px * (fontSize / static_cast<float>(s.pixelSize));
}

Rect TextRenderer::Bounds() const {
    Vec2 size = Size();
    // The pivot lands on the local origin: a 4 by 2 block with pivot (0.5, 0.5) spans (-2, -1) to
    // (2, 1).
    Vec2 mn{-pivot.x * size.x, -pivot.y * size.y};
    return TransformedBounds(gameObject().LocalToWorld(), {mn, mn + size});
}

void TextRenderer::Collect(DrawList& list, const RenderView& view) {
    if (text.empty() || color.a <= 0 || fontSize <= 0) return;
    float ppu = view.PixelsPerUnit();
    _lastPpu = ppu;
    TextStyle s = StyleFor(ppu);
    if (s.pixelSize <= 0) return;
    const TextImage& img = TextCache::Instance().Get(text, s);
    if (!img.texture) return;
    // Dividing by the rounded pixel size cancels the rounding, so a step in picture resolution
    // does not change the em size on screen.
    float k = fontSize / static_cast<float>(s.pixelSize); // local units per picture pixel
    Vec2 size{img.width * k, img.height * k};
    Vec2 mn{-pivot.x * size.x, -pivot.y * size.y};
    Vec2 mx = mn + size;
    Affine2 m = ToScreen(view);
    // Baked colours must not be multiplied in again, so outlined text is drawn white with only the
    // alpha applied.
    SDL_Color c = DrawList::ToSdlColor(img.colorBaked ? Color::White().WithAlpha(color.a) : color);
    list.Begin(Key(), img.texture.get(), BlendMode::Normal);
    // Local y points up while picture rows run down, so the top edge (mx.y) takes v = 0. The
    // corners go round from the top left.
    int a = list.Vertex(m.Apply({mn.x, mx.y}), c, {0, 0});
    int b = list.Vertex(m.Apply({mx.x, mx.y}), c, {1, 0});
    int d = list.Vertex(m.Apply({mx.x, mn.y}), c, {1, 1});
    int e = list.Vertex(m.Apply({mn.x, mn.y}), c, {0, 1});
    list.Quad(a, b, d, e);
    list.End();
}

} // namespace Lumora::Engine
