#pragma once
// The whole game driven by an interface script, headless on a 540 x 960
// screen, through the real app shell, as `lumora --script` runs it.
#include <string>

#include "game/flow/AnalyticsHooks.h"
#include "game/flow/Notice.h"
#include "game/flow/ScriptRun.h"
#include "game/flow/TapScript.h"
#include "support/HeadlessGame.h"

namespace Lumora::Testing {

// Runs `script` for at most `frames` frames (ending after its last line with
// `stopAtEnd`) from the start-up notice on; returns why it could not run or
// failed, empty when it ran. `quitRequested`, when given, learns whether the
// game asked to quit.
inline std::string RunScript(const std::string& script, long long frames, bool stopAtEnd,
                             bool* quitRequested = nullptr) {
    std::string err;
    auto parsed = UIScript::Parse(script, err);
    if (!parsed) return err;
    Engine::App app(HeadlessConfig(frames, 540, 960));
    if (!AttachGame(app, err)) return err;
    AnalyticsHooks::Install(false);
    APKHealth::Initialize();
    ScriptRun run(std::move(*parsed));
    run.Attach(app, nullptr, stopAtEnd);
    app.Run();
    if (quitRequested) *quitRequested = app.world().QuitRequested();
    return run.Failed() ? run.Error() : std::string();
}

} // namespace Lumora::Testing
