#pragma once
// The scenery's pictures, made by code (there are no art files), and the
// builder that hangs the background under the main camera.
//
// Three layers, back to front, all on the sorting layer "Background":
//   - a vertical gradient, deep indigo at the top to near black at the bottom
//     (or the colours of the chapter in play or in view, ShowSky),
//     stretched to the view by BGScaler (a vertical gradient reads the same at
//     any width, so stretching it never shows);
//   - star dust and faint haze on a square picture scaled evenly to cover the
//     view (BGCover), so it keeps its proportions from 9:21 to 21:9;
//   - a soft vignette, the mirrored copy (MirrorBG), stretched with the view:
//     a screen-shaped darkening of the corners has no edges to distort.
// Textures are generated once per run and cached by ProceduralTextures.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "game/level/Chapters.h"

namespace Lumora::Engine {
class GameObject;
class Texture;
} // namespace Lumora::Engine

namespace Lumora {

struct BackgroundArt {
    static std::shared_ptr<Engine::Texture> Gradient();
    // The same gradient between a chapter's colours (the middle stop halfway).
    static std::shared_ptr<Engine::Texture> Gradient(Engine::Color top, Engine::Color bottom);
    // Puts a chapter's sky on the background (none: the usual one). The first
    // showing of a sky costs its texture; it is kept for the run.
    static void ShowSky(const std::optional<Data::ChapterSky>& sky);
    static std::shared_ptr<Engine::Texture> StarDust();
    static std::shared_ptr<Engine::Texture> Vignette();

    // Adds "Background" (with "StarDust" and "Vignette" beside it) under the
    // camera object and returns it. Costs the texture generation on first use.
    static Engine::GameObject& Build(Engine::GameObject& camera);
};

} // namespace Lumora
