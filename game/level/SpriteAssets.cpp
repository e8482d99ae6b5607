#include "game/level/SpriteAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/level/BlockGeometry.h"
#include "game/level/PrefabAssets.h"

namespace Lumora::Data {

using namespace Engine;
namespace JF = JsonFields;

namespace {

float Smooth(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The box fill, white so the block colour tints it: `level` is the brightness
// (lit near 1, unlit dim) with a soft sheen from top to bottom. It is stretched
// over the whole block; the outline band covers its rim.
std::shared_ptr<Texture> BlockFillTexture(float level, float sheen, const std::string& key) {
    return ProceduralTextures::Cached(key, [=] {
        return Texture::Generate(
            16, 64,
            [=](float, float v) {
                float g = level * (1 - sheen * v);
                return Color{g, g, g, 1};
            },
            key);
    });
}

// A flat tile for circle and polygon fills: their meshes have no texture
// coordinates, so every point of them shows the texture's first pixel.
std::shared_ptr<Texture> FlatTexture(float level, const std::string& key) {
    return ProceduralTextures::Cached(key, [=] {
        return Texture::Generate(4, 4, [=](float, float) { return Color{level, level, level, 1}; }, key);
    });
}

// The outline band texture. Rows from the top: v 0..0.5 the plain border,
// v 0.5..1 the spiked border; within each band the inner edge of the band is at
// the band's top row and the outer edge at its bottom row. The border line of
// the block runs along the middle of each band. u repeats along the border.
std::shared_ptr<Texture> OutlineTexture(bool lit) {
    std::string key = lit ? "OutlineLit" : "OutlineUnlit";
    return ProceduralTextures::Cached(key, [=] {
        const int w = 256, h = 128;
        const int teeth = Game::kSpikeTeethPerRepeat;
        return Texture::Generate(
            w, h,
            [=](float u, float v) {
                bool spiked = v >= 0.5f;
                float s = spiked ? (v - 0.5f) * 2 : v * 2; // 0 inner edge .. 1 outer edge
                // The stroke on the border line, with a glow outside it when lit.
                // The stroke straddles the border line (s 0.5), a little more
                // outside; the halo behind a lit block does the glowing.
                float stroke = Smooth(0.41f, 0.45f, s) * (1 - Smooth(0.59f, 0.63f, s));
                float a = stroke * (lit ? 1.f : 0.6f);
                float g = lit ? 1.f : 0.8f;
                if (spiked) {
                    // Triangular teeth from the border line (s 0.5) out to the tip (s 1).
                    // 0..1 across one tooth, a tooth centred on every whole u.
                    float x = std::fmod(u * teeth + 0.5f, 1.f);
                    float half = 0.5f * (1 - (s - 0.5f) / 0.5f); // half width shrinks to the tip
                    float dx = std::fabs(x - 0.5f);
                    float tooth = s >= 0.46f ? (1 - Smooth(half - 0.03f, half + 0.03f, dx)) : 0.f;
                    tooth *= 1 - Smooth(0.97f, 1.0f, s);
                    a = std::max(a, tooth * (lit ? 1.f : 0.7f));
                    g = std::max(g, tooth > 0.5f ? 1.f : g);
                }
                return Color{g, g, g, a};
            },
            key);
    });
}

// A circular arrow running clockwise three quarters round, head at the end.
std::shared_ptr<Texture> CurvedArrowTexture() {
    return ProceduralTextures::Cached("CurvedArrow", [] {
        const int n = 96;
        return Texture::Generate(
            n, n,
            [=](float u, float v) {
                float x = (u - 0.5f) * 2, y = (0.5f - v) * 2; // y up, -1..1
                float r = std::sqrt(x * x + y * y);
                // Angle clockwise from the top, 0..360.
                float ang = std::atan2(x, y) * kRad2Deg;
                if (ang < 0) ang += 360;
                float band = 1 - Smooth(0.11f, 0.16f, std::fabs(r - 0.62f));
                float arc = Smooth(20.f, 30.f, ang) * (1 - Smooth(270.f, 276.f, ang));
                float a = band * arc;
                // Head: a triangle at 280 degrees pointing along the clockwise tangent.
                float ha = 282 * kDeg2Rad;
                float cx = std::sin(ha) * 0.62f, cy = std::cos(ha) * 0.62f;
                float tx = std::cos(ha), ty = -std::sin(ha); // clockwise tangent
                float nx = std::sin(ha), ny = std::cos(ha);  // outward normal
                float along = (x - cx) * tx + (y - cy) * ty;  // toward the tip
                float across = (x - cx) * nx + (y - cy) * ny;
                float halfW = 0.34f * (1 - (along + 0.12f) / 0.42f);
                if (along > -0.12f && along < 0.3f && std::fabs(across) < halfW) a = std::max(a, 1.f);
                return Color{1, 1, 1, a};
            },
            "CurvedArrow");
    });
}

// A wall tile: slate with soft diagonal ridges, seamless in both directions,
// so a wall of any size tiles without edges showing.
std::shared_ptr<Texture> WallTileTexture() {
    return ProceduralTextures::Cached("WallTile", [] {
        return Texture::Generate(
            64, 64,
            [](float u, float v) {
                float t = std::fmod(u + v, 0.5f) / 0.5f; // two ridges per tile
                float ridge = 0.5f + 0.5f * std::cos(t * 2 * kPi);
                float g = 0.62f + 0.16f * ridge;
                return Color{g, g, g, 1};
            },
            "WallTile");
    });
}

struct NamedSpriteDef {
    std::function<std::shared_ptr<Texture>()> texture;
    float pixelsPerUnit = 100;
    SpriteBorder border{};
};

const std::map<std::string, NamedSpriteDef, std::less<>>& SpriteTable() {
    static const std::map<std::string, NamedSpriteDef, std::less<>> table = {
        // Stretched whole (no nine-slice): one quad per block, and the outline
        // band covers the rim anyway.
        {"BlockLit", {[] { return BlockFillTexture(1.0f, 0.16f, "BlockFillLit"); }, 100, {}}},
        {"BlockUnlit", {[] { return BlockFillTexture(0.26f, 0.1f, "BlockFillUnlit"); }, 100, {}}},
        {"FlatLit", {[] { return FlatTexture(0.92f, "FlatLit"); }, 4, {}}},
        {"FlatUnlit", {[] { return FlatTexture(0.26f, "FlatUnlit"); }, 4, {}}},
        {"WallTile", {[] { return WallTileTexture(); }, 128, {}}}, // 0.5-unit tiles
        {"PolyDot", {[] { return ProceduralTextures::Circle(32, 2.f); }, 150, {}}},
        {"Glow", {[] { return ProceduralTextures::SoftGlow(128, 2.f); }, 100, {}}},
        {"Star", {[] { return ProceduralTextures::Star(128, 5, 0.45f); }, 160, {}}},
        {"StarOutline", {[] { return ProceduralTextures::Ring(128, 0.12f); }, 160, {}}},
        {"Circle", {[] { return ProceduralTextures::Circle(64); }, 100, {}}},
        {"Ring", {[] { return ProceduralTextures::Ring(128, 0.06f); }, 64, {}}},
        {"Arrow", {[] { return ProceduralTextures::Arrow(64); }, 100, {}}},
        {"CurvedArrow", {[] { return CurvedArrowTexture(); }, 150, {}}},
        {"Chevron", {[] { return ProceduralTextures::Chevron(64); }, 200, {}}},
        {"RoundedRect", {[] { return ProceduralTextures::RoundedRect(64, 64, 16); }, 100, {18, 18, 18, 18}}},
        {"RoundedRectOutline",
         {[] { return ProceduralTextures::RoundedRectOutline(64, 64, 16, 4); }, 100, {18, 18, 18, 18}}},
    };
    return table;
}

const std::map<std::string, std::function<std::shared_ptr<Texture>()>, std::less<>>& TextureTable() {
    static const std::map<std::string, std::function<std::shared_ptr<Texture>()>, std::less<>> table = {
        {"OutlineLit", [] { return OutlineTexture(true); }},
        {"OutlineUnlit", [] { return OutlineTexture(false); }},
    };
    return table;
}

// Sprites are shared per name, so every block points at the same picture.
std::map<std::string, SpritePtr, std::less<>>& SpriteCache() {
    static std::map<std::string, SpritePtr, std::less<>> cache;
    return cache;
}

int PositiveModulo(int value, int count) {
    int m = value % count;
    return m < 0 ? m + count : m;
}

// "#rrggbb", "#rrggbbaa" or {"r","g","b","a"}.
void ReadColor(const JF::Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) throw JF::ReadError({}, "expected a colour \"#rrggbb\", found " + j.dump());
        unsigned long v = 0;
        try {
            v = std::stoul(s, nullptr, 16);
        } catch (const std::exception&) {
            throw JF::ReadError({}, "expected a colour \"#rrggbb\", found " + j.dump());
        }
        if (s.size() == 6) c = Color::FromHex(static_cast<unsigned>(v));
        else c = Color::FromHex(static_cast<unsigned>(v >> 8), (v & 0xff) / 255.f);
        return;
    }
    JF::ReadValue(j, c);
}

SpritePtr ReadSprite(const JF::Json& obj, const char* key, SpritePtr current) {
    auto it = obj.find(key);
    if (it == obj.end()) return current;
    if (it->is_null()) return nullptr;
    if (!it->is_string()) throw JF::ReadError(key, std::string("expected a picture name, found ") + it->type_name());
    return SpriteAssets::NamedSprite(it->get<std::string>());
}

TexturePtr ReadTexture(const JF::Json& obj, const char* key, TexturePtr current) {
    auto it = obj.find(key);
    if (it == obj.end()) return current;
    if (it->is_null()) return nullptr;
    if (!it->is_string()) throw JF::ReadError(key, std::string("expected a texture name, found ") + it->type_name());
    return SpriteAssets::NamedTexture(it->get<std::string>());
}

template <class F>
void ReadList(const JF::Json& obj, const char* key, F&& each) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    if (!it->is_array()) throw JF::ReadError(key, std::string("expected a list, found ") + it->type_name());
    for (size_t i = 0; i < it->size(); ++i) {
        try {
            JF::RequireObject((*it)[i]);
            each((*it)[i]);
        } catch (const JF::ReadError& e) {
            throw e.Within(std::string(key) + "[" + std::to_string(i) + "]");
        }
    }
}

MaterialPtr FillMaterial(const Color& c) {
    auto m = Material::Create(c);
    m->name = "ColorFill";
    return m;
}
MaterialPtr OutlineMaterial(const Color& c) {
    auto m = Material::Create(c, OutlineTexture(false));
    m->name = "ColorOutline";
    return m;
}

} // namespace

SpritePtr SpriteAssets::NamedSprite(std::string_view name) {
    auto& cache = SpriteCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto def = SpriteTable().find(name);
    if (def == SpriteTable().end()) {
        Log::Error("No generated picture named " + std::string(name));
        return nullptr;
    }
    auto tex = def->second.texture();
    if (!tex) return nullptr;
    auto sprite = Sprite::Create(tex, def->second.pixelsPerUnit, {0.5f, 0.5f}, def->second.border);
    sprite->name = std::string(name);
    cache.emplace(std::string(name), sprite);
    return sprite;
}

TexturePtr SpriteAssets::NamedTexture(std::string_view name) {
    auto def = TextureTable().find(name);
    if (def != TextureTable().end()) return def->second();
    // Any picture name serves as a texture too.
    if (SpriteTable().count(name)) {
        auto s = NamedSprite(name);
        return s ? s->texture : nullptr;
    }
    Log::Error("No generated texture named " + std::string(name));
    return nullptr;
}

std::vector<std::string> SpriteAssets::SpriteNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : SpriteTable()) out.push_back(k);
    return out;
}

std::vector<std::string> SpriteAssets::TextureNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : TextureTable()) out.push_back(k);
    return out;
}

const SpriteAssets::BlockSprites* SpriteAssets::GetBlockSprite(Game::ShapeType st) const {
    for (auto& b : blockSprites)
        if (b.shape == st) return &b;
    Log::Warning("No BlockSprite for shape: " + std::string(ShapeTypeName(st)));
    return blockSprites.empty() ? nullptr : &blockSprites.front();
}

SpritePtr SpriteAssets::GetTutorialImage(Game::TutorialImages imgType) const {
    for (auto& t : tutorialImages)
        if (t.imgType == imgType) return t.sprite;
    return nullptr;
}

const SpriteAssets::ColorScheme* SpriteAssets::Scheme(int scheme) const {
    if (colorSchemes.empty()) return nullptr;
    return &colorSchemes[PositiveModulo(scheme, static_cast<int>(colorSchemes.size()))];
}

int SpriteAssets::ColorCount(int scheme) const {
    const ColorScheme* s = Scheme(scheme);
    return s ? static_cast<int>(s->colors.size()) : 0;
}

Color SpriteAssets::GetColorFromScheme(int scheme, int color) const {
    const ColorScheme* s = Scheme(scheme);
    if (!s || s->colors.empty()) {
        Log::Error("No colours in colour scheme " + std::to_string(scheme));
        return Color::White();
    }
    return s->colors[PositiveModulo(color, static_cast<int>(s->colors.size()))];
}

MaterialPtr SpriteAssets::GetColorFillMatFromScheme(int scheme, int color) const {
    const ColorScheme* s = Scheme(scheme);
    if (!s || s->colors.empty() || s->colorFillMats.empty()) return nullptr;
    int i = PositiveModulo(color, static_cast<int>(s->colors.size()));
    return i < static_cast<int>(s->colorFillMats.size()) ? s->colorFillMats[i] : nullptr;
}

MaterialPtr SpriteAssets::GetColorOutlineMatFromScheme(int scheme, int color) const {
    const ColorScheme* s = Scheme(scheme);
    if (!s || s->colors.empty() || s->colorOutlineMats.empty()) return nullptr;
    int i = PositiveModulo(color, static_cast<int>(s->colors.size()));
    return i < static_cast<int>(s->colorOutlineMats.size()) ? s->colorOutlineMats[i] : nullptr;
}

void from_json(const JF::Json& j, SpriteAssets& a) {
    JF::RequireObject(j);
    if (j.contains("blockSprites")) a.blockSprites.clear();
    ReadList(j, "blockSprites", [&](const JF::Json& e) {
        SpriteAssets::BlockSprites b;
        JF::Field(e, "shape", b.shape);
        b.lit = ReadSprite(e, "lit", nullptr);
        b.unlit = ReadSprite(e, "unlit", nullptr);
        a.blockSprites.push_back(std::move(b));
    });
    a.polyDot = ReadSprite(j, "polyDot", a.polyDot);
    if (j.contains("colorSchemes")) a.colorSchemes.clear();
    ReadList(j, "colorSchemes", [&](const JF::Json& e) {
        SpriteAssets::ColorScheme s;
        JF::Field(e, "name", s.name);
        if (auto it = e.find("colors"); it != e.end() && !it->is_null()) {
            if (!it->is_array()) throw JF::ReadError("colors", "expected a list");
            for (size_t i = 0; i < it->size(); ++i) {
                Color c;
                try {
                    ReadColor((*it)[i], c);
                } catch (const JF::ReadError& err) {
                    throw err.Within("colors[" + std::to_string(i) + "]");
                }
                s.colors.push_back(c);
            }
        }
        // Shared materials are made from the colours.
        for (auto& c : s.colors) {
            s.colorFillMats.push_back(FillMaterial(c));
            s.colorOutlineMats.push_back(OutlineMaterial(c));
        }
        a.colorSchemes.push_back(std::move(s));
    });
    a.outlineUnlit = ReadTexture(j, "outlineUnlit", a.outlineUnlit);
    a.outlineLit = ReadTexture(j, "outlineLit", a.outlineLit);
    if (j.contains("tutorialImages")) a.tutorialImages.clear();
    ReadList(j, "tutorialImages", [&](const JF::Json& e) {
        SpriteAssets::TutorialImageData t;
        JF::Field(e, "imgType", t.imgType);
        t.sprite = ReadSprite(e, "sprite", nullptr);
        a.tutorialImages.push_back(std::move(t));
    });
#define LUMORA_SPRITE(field) a.field = ReadSprite(j, #field, a.field)
    LUMORA_SPRITE(effectorAttractArrow);
    LUMORA_SPRITE(effectorDeflectArrow);
    LUMORA_SPRITE(starFilled);
    LUMORA_SPRITE(starEmpty);
    LUMORA_SPRITE(auraOrb);
    LUMORA_SPRITE(aura);
    LUMORA_SPRITE(boosterIconShoes);
    LUMORA_SPRITE(boosterIconBoots);
    LUMORA_SPRITE(boosterIconAura);
    LUMORA_SPRITE(boosterIconSmallShoes);
    LUMORA_SPRITE(boosterIconSmallBoots);
    LUMORA_SPRITE(boosterIconSmallAura);
    LUMORA_SPRITE(boosterIconBigShoes);
    LUMORA_SPRITE(boosterIconBigBoots);
    LUMORA_SPRITE(boosterIconBigAura);
    LUMORA_SPRITE(boosterSelectedFrame);
    LUMORA_SPRITE(boosterUnselectedFrame);
    LUMORA_SPRITE(boosterButtonShoesDefault);
    LUMORA_SPRITE(boosterButtonBootsDefault);
    LUMORA_SPRITE(boosterButtonAuraDefault);
    LUMORA_SPRITE(boosterSelectedCheckmark);
    LUMORA_SPRITE(boosterAddMore);
    LUMORA_SPRITE(boosterLock);
#undef LUMORA_SPRITE
}

} // namespace Lumora::Data
