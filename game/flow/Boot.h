#pragma once
// Start-up of the game: every template and scene registered, and the game scene
// built (camera, canvas, game manager).
#include <string>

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
// Wires drawing (world, interface, then the focus ring) and the window icon into
// the app shell.
void AttachToApp(Engine::App& app);

// True when the resource folder holds what the game cannot start without;
// otherwise false with a one-line reason naming the folder looked in.
bool VerifyResources(std::string& error);

// "v 1.0.0 b1": the menu's version label, also printed by --version.
std::string VersionLabel();

inline constexpr const char* kGameScene = "Game";

} // namespace Lumora
