// The clean level template: an empty level root the game manager fills with Load.
#include "engine/core/Templates.h"
#include "game/level/GameLevel.h"

namespace Lumora::Game {

void RegisterGameLevelTemplates() {
    Engine::Templates::Register("GameLevelClean", [](Engine::GameObject& root) {
        root.name = "GameLevelClean";
        // The level root must stay at the world origin (see GameLevel.h).
        Engine::GameObject& start = root.world().CreateObject("playerStart", &root);
        auto& level = root.AddComponent<GameLevel>();
        level.playerStart = &start;
    });
}

} // namespace Lumora::Game
