#pragma once
// Start-up of the game: every template and scene registered, and the game scene
// built (camera, canvas, game manager).
namespace Lumora::Engine {
class App;
class World;
} // namespace Lumora::Engine

namespace Lumora {

// Registers templates and scenes. Safe to call more than once.
void RegisterGame();
// Builds the game scene into the current world: the main camera, the canvas and
// the game manager, whose start-up opens the menu and starts the music.
void BuildGameScene();
// Wires drawing (world, then interface) and the click sound into the app shell.
void AttachToApp(Engine::App& app);

inline constexpr const char* kGameScene = "Game";

} // namespace Lumora
