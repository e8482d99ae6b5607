#pragma once
// What one skin of the ball looks like: the definition its template is built
// from ("SkinModels/" + name) and its icons are painted from. Every picture is
// drawn by code (BallArt), so a new skin is one more entry in BallLooks().
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Lumora::Game {

struct BallLook {
    // Markings painted over the core, clipped to it.
    enum class Pattern { None, Stripes, Spots, Swirl, Rim };
    // A shape detail on the figure (horns poke out behind the core, a crown
    // sits on top of it).
    enum class Detail { None, Horns, Crystals, Crown, Antenna, Leaf, Orbit, Tail, Ears };
    // The particles the trail leaves.
    enum class Trail { Soft, Sparks, Stars, Bubbles, Embers };

    std::string name; // the template path under "SkinModels/"
    // The ball's own colour, shown while the material colour is white; a
    // landing's block colour takes over as the material colour moves away.
    Engine::Color core = Engine::Color::White();
    Engine::Color halo = Engine::Color::FromHex(0x8fe8ff);
    Engine::Color eyes = Engine::Color::FromHex(0x141a33);
    Pattern pattern = Pattern::None;
    Engine::Color patternColor = Engine::Color::White();
    Detail detail = Detail::None;
    Engine::Color detailColor = Engine::Color::White();
    Trail trail = Trail::Soft;
    Engine::Color trailFrom = Engine::Color::White();
    Engine::Color trailTo = Engine::Color::White();
    float trailRate = 45;     // particles per second in flight
    float trailLifetime = 0.35f;
    float trailRise = 0;      // upward pull on the trail (embers climb, bubbles float)
    float hotCore = 0.85f;    // alpha of the white centre
};

// Every look, the default ("Default") first.
const std::vector<BallLook>& BallLooks();
// The look of a template name; the default for an unknown name.
const BallLook& FindBallLook(std::string_view name);

} // namespace Lumora::Game
