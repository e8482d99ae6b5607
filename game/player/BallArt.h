#pragma once
// The pictures of the ball's skins, painted by code at first use and cached
// (ProceduralTextures::Cached): pattern and detail masks (white, tinted by the
// look's colours at draw time), the booster outfits (in colour, since they
// blink with the ball and turn white-tinted afterwards), and the icons the
// skins screen shows. Painting a 256-pixel picture costs a few milliseconds,
// once per picture and run.
#include <memory>
#include <string_view>

#include "engine/render/Texture.h"
#include "game/player/BallLook.h"

namespace Lumora::Game {

class BallArt {
public:
    // World sizes the pictures are drawn at, centred on the ball.
    static constexpr float kPatternSize = 0.92f; // the core's disc
    static constexpr float kDetailSize = 2.0f;
    static constexpr float kOutfitSize = 1.6f;

    static std::shared_ptr<Engine::Texture> PatternMask(BallLook::Pattern pattern);
    static std::shared_ptr<Engine::Texture> DetailMask(BallLook::Detail detail);
    // Whether the detail is drawn in front of the core (crowns, antennas) or
    // behind it (horns, ears, tails).
    static bool DetailInFront(BallLook::Detail detail);

    // Booster outfits: 1 Metal Boots, 2 Spring Shoes, 3 both.
    static std::shared_ptr<Engine::Texture> Outfit(int style);

    enum class IconKind { Plain, Highlighted, Circle };
    static std::shared_ptr<Engine::Texture> Icon(const BallLook& look, IconKind kind);
    // A picture name of the skin catalogue: "SkinIcons/<look>" with "/lit" or
    // "/circle" for the other kinds. Null for a name of another form.
    static std::shared_ptr<Engine::Texture> IconByName(std::string_view name);
};

} // namespace Lumora::Game
