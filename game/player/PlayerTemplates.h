#pragma once
// Object templates of the ball, one per skin look ("SkinModels/Default",
// "SkinModels/Ember", ... see BallLook.h), and of its dummy body
// ("Prefabs/PlayerDummy"). Called once at boot.
namespace Lumora::Game {

inline constexpr const char* kSkinModelsFolder = "SkinModels/";
inline constexpr const char* kPlayerTemplatePath = "SkinModels/Default";
inline constexpr const char* kPlayerDummyTemplatePath = "Prefabs/PlayerDummy";

void RegisterPlayerTemplates();

} // namespace Lumora::Game
