/*
 * Holds the table of skins and looks them up by name. The table is built on the first call to
 * BallLooks and stays constant afterwards, so references to its entries remain valid while the
 * program runs. FindBallLook searches it in order and falls back to the first entry, which is why
 * the default has to stay in front and the table must not be empty.
 */
#include "game/player/BallLook.h"

#include <algorithm>

namespace Lumora::Game {

using Engine::Color;

namespace {

Color Hex(unsigned rgb, float a = 1) { return Color::FromHex(rgb, a); }

// Fields left out keep the defaults from BallLook, and those given must follow its declaration
// order, as designated initializers require. Names must be unique, since lookups return the first
// match and icons are cached by name, and free of slashes, since IconByName splits there.
std::vector<BallLook> MakeLooks() {
    using P = BallLook::Pattern;
    using D = BallLook::Detail;
    using T = BallLook::Trail;
    std::vector<BallLook> looks;
    auto add = [&](BallLook l) { looks.push_back(std::move(l)); };

    // Keeps the white core but replaces the struct's light blue halo with white.
    add({.name = "Default", .halo = Color::White()});
    add({.name = "Mint", .core = Hex(0xa8ffd8), .halo = Hex(0x3cf0b0), .eyes = Hex(0x0d3326),
         .pattern = P::Stripes, .patternColor = Hex(0x5fe0a8), .detail = D::Ears, .detailColor = Hex(0x7ff5c2),
         .trail = T::Bubbles, .trailFrom = Hex(0xc8fff0), .trailTo = Hex(0x4fe8c0), .trailRate = 24,
         .trailLifetime = 0.55f, .trailRise = 1.5f, .hotCore = 0.5f});
    add({.name = "Ember", .core = Hex(0xffa45c), .halo = Hex(0xff5a1f), .eyes = Hex(0x3a0d00),
         .pattern = P::Spots, .patternColor = Hex(0xffe08a), .detail = D::Horns, .detailColor = Hex(0xff6a2a),
         .trail = T::Embers, .trailFrom = Hex(0xffe27a), .trailTo = Hex(0xff3d12), .trailRate = 60,
         .trailLifetime = 0.5f, .trailRise = 3.f, .hotCore = 0.7f});
    // The negative trailRise pulls the trail down instead of up.
    add({.name = "Frost", .core = Hex(0xd8f4ff), .halo = Hex(0x6fc8ff), .eyes = Hex(0x10284a),
         .pattern = P::Rim, .patternColor = Hex(0x9adfff), .detail = D::Crystals, .detailColor = Hex(0xbfeaff),
         .trail = T::Stars, .trailFrom = Hex(0xffffff), .trailTo = Hex(0x9ad8ff), .trailRate = 30,
         .trailLifetime = 0.6f, .trailRise = -0.8f, .hotCore = 0.6f});
    // With no pattern, patternColor can be left out: the figure gets no pattern sprite and the
    // icon's pattern fill paints nothing.
    add({.name = "Starlet", .core = Hex(0xffe27a), .halo = Hex(0xffb020), .eyes = Hex(0x3d2600),
         .pattern = P::None, .detail = D::Crown, .detailColor = Hex(0xfff1b0), .trail = T::Stars,
         .trailFrom = Hex(0xfff6c8), .trailTo = Hex(0xffc23a), .trailRate = 36, .trailLifetime = 0.5f,
         .hotCore = 0.8f});
    add({.name = "Bolt", .core = Hex(0xf6ff7a), .halo = Hex(0xa06bff), .eyes = Hex(0x221040),
         .pattern = P::Stripes, .patternColor = Hex(0xb48cff), .detail = D::Antenna, .detailColor = Hex(0xd9c2ff),
         .trail = T::Sparks, .trailFrom = Hex(0xffffff), .trailTo = Hex(0xc7a0ff), .trailRate = 70,
         .trailLifetime = 0.22f, .hotCore = 0.6f});
    add({.name = "Sprout", .core = Hex(0xc4f27a), .halo = Hex(0x6fd64a), .eyes = Hex(0x1f3308),
         .pattern = P::Spots, .patternColor = Hex(0x9ad85a), .detail = D::Leaf, .detailColor = Hex(0x4fc23a),
         .trail = T::Soft, .trailFrom = Hex(0xe8ffc0), .trailTo = Hex(0x7fe05a), .trailRate = 35,
         .trailLifetime = 0.45f, .trailRise = 0.6f, .hotCore = 0.5f});
    add({.name = "Nebula", .core = Hex(0xd9a6ff), .halo = Hex(0xff5fd2), .eyes = Hex(0x2a0a3d),
         .pattern = P::Swirl, .patternColor = Hex(0x7a5cff), .detail = D::Orbit, .detailColor = Hex(0xffc2f0),
         .trail = T::Stars, .trailFrom = Hex(0xff9be8), .trailTo = Hex(0x7a8cff), .trailRate = 40,
         .trailLifetime = 0.55f, .hotCore = 0.55f});
    // The alphas below 1 make the body and tail translucent. In the icon CoreShade passes the
    // core's alpha through, so the glow painted beneath shows.
    add({.name = "Wisp", .core = Hex(0xeef4ff, 0.85f), .halo = Hex(0xb8c8ff), .eyes = Hex(0x2a3350),
         .pattern = P::None, .detail = D::Tail, .detailColor = Hex(0xdde6ff, 0.8f), .trail = T::Soft,
         .trailFrom = Hex(0xffffff, 0.7f), .trailTo = Hex(0xa8b8ff, 0.5f), .trailRate = 60, .trailLifetime = 0.8f,
         .trailRise = 0.4f, .hotCore = 0.9f});
    // A dark core with bright eyes, the reverse of the other skins. hotCore of 0 also makes the
    // icon painter skip the white centre, which would wash out the dark core.
    add({.name = "Eclipse", .core = Hex(0x2a2340), .halo = Hex(0xffb347), .eyes = Hex(0xffd27a),
         .pattern = P::Rim, .patternColor = Hex(0xffc86b), .detail = D::None, .trail = T::Sparks,
         .trailFrom = Hex(0xffe0a0), .trailTo = Hex(0xff7a2a), .trailRate = 50, .trailLifetime = 0.3f,
         .hotCore = 0.f});
    return looks;
}

} // namespace

const std::vector<BallLook>& BallLooks() {
    static const std::vector<BallLook> looks = MakeLooks();
    return looks;
}

const BallLook& FindBallLook(std::string_view name) {
    const auto& looks = BallLooks();
    // The match is exact and respects case, so "mint" does not find "Mint" and gives the default.
    auto it = std::find_if(looks.begin(), looks.end(), [&](const BallLook& l) { return l.name == name; });
    return it == looks.end() ? looks.front() : *it;
}

} // namespace Lumora::Game
