#pragma once
// The whole game driven by an interface script, headless on a 540 x 960
// screen, through the real app shell, as `lumora --script` runs it.
#include <string>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "game/flow/Boot.h"
#include "game/flow/Notice.h"
#include "game/flow/ScriptRun.h"
#include "game/flow/TapScript.h"

namespace Lumora::Testing {

// Runs `script` for at most `frames` frames (ending after its last line with
// `stopAtEnd`); returns why it could not run or failed, empty when it ran.
inline std::string RunScript(const std::string& script, long long frames, bool stopAtEnd) {
    std::string err;
    auto parsed = UIScript::Parse(script, err);
    if (!parsed) return err;
    Engine::AudioSystem::UseSilentBackend();
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.width = 540;
    cfg.height = 960;
    cfg.frames = frames;
    Engine::App app(cfg);
    if (!app.Init(err)) return err;
    RegisterGame();
    AttachToApp(app);
    APKHealth::Initialize();
    ScriptRun run(std::move(*parsed));
    run.Attach(app, nullptr, stopAtEnd);
    app.Run();
    return run.Failed() ? run.Error() : std::string();
}

} // namespace Lumora::Testing
