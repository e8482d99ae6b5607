#pragma once
// The real app shell, headless on the fixed frame clock with silent audio, and
// the game attached to it as main does: the set-up every whole-game test shares.
#include <string>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "game/flow/Boot.h"

namespace Lumora::Testing {

// A headless screen of `width` x `height` pixels that runs `frames` frames.
inline Engine::AppConfig HeadlessConfig(long long frames, int width, int height) {
    Engine::AudioSystem::UseSilentBackend();
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.width = width;
    cfg.height = height;
    cfg.frames = frames;
    return cfg;
}

// Starts `app` with the game registered and attached; false (and why in
// `error`) when the shell cannot start.
inline bool AttachGame(Engine::App& app, std::string& error) {
    if (!app.Init(error)) return false;
    RegisterGame();
    AttachToApp(app);
    return true;
}

// The same, with the game scene loaded, as a level run starts from.
inline bool OpenGameScene(Engine::App& app, std::string& error) {
    if (!AttachGame(app, error)) return false;
    app.world().LoadSceneNow(kGameScene);
    return true;
}

} // namespace Lumora::Testing
