#include "game/flow/GameRun.h"

#include <cstdio>
#include <iostream>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Browser.h"
#include "game/flow/AnalyticsHooks.h"
#include "game/flow/Boot.h"
#include "game/flow/MenuReady.h"
#include "game/flow/Notice.h"

namespace Lumora {

using namespace Lumora::Engine;

int RunGame(RunPlan plan) {
    AppConfig& cfg = plan.app;
    if (std::string why; !VerifyResources(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    if (cfg.headless) AudioSystem::UseSilentBackend();
    if (Browser::IsBrowser() && !cfg.headless) {
        Browser::ViewportSize(cfg.width, cfg.height);
        // A page that loses focus keeps running (it still hears the focus
        // change); a hidden tab gets no frames from the browser anyway.
        cfg.pauseInBackground = false;
        cfg.rememberWindow = false;
    }
    // On the heap: in a browser the frames run after main has returned.
    auto appOwner = std::make_unique<App>(cfg);
    App& app = *appOwner;
    std::string error;
    if (!app.Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    RegisterGame();
    AnalyticsHooks::Install(plan.analytics);
    AttachToApp(app);
    // A level run goes straight to its level; otherwise the start-up notice
    // comes first and moves on to the game scene.
    if (plan.levelRun)
        app.world().LoadSceneNow(kGameScene);
    else
        APKHealth::Initialize();

    std::unique_ptr<LevelRun> run;
    if (plan.levelRun) {
        run = std::make_unique<LevelRun>(plan.levelIndex, plan.levelText, plan.levelName, std::move(plan.taps));
        run->SetReviveAnswer(plan.revive);
        run->RunOnToLevelEnd(plan.analytics);
        run->SetBoosters(plan.boosters);
        run->UseCheck(plan.levelCheck);
        if (!run->Start(app, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    auto& script = plan.script;
    if (script) script->Attach(app, run.get(), cfg.frames < 0 && cfg.seconds < 0);
    if (plan.untilMenu) StopAtFirstMenuFrame(app);
#ifdef __EMSCRIPTEN__
    LevelRun* levelRunPtr = run.release();
    ScriptRun* scriptPtr = script.release();
    appOwner.release()->RunInBrowser([levelRunPtr, scriptPtr, scriptFile = plan.scriptFile](int) {
        if (scriptPtr && scriptPtr->Failed())
            std::fprintf(stderr, "%s: %s\n", scriptFile.c_str(), scriptPtr->Error().c_str());
        if (levelRunPtr) std::cout << levelRunPtr->Result().ToJson() << std::endl;
    });
    return 0;
#else
    int code = app.Run();
    if (script && script->Failed()) {
        std::fprintf(stderr, "%s: %s\n", plan.scriptFile.c_str(), script->Error().c_str());
        return 2;
    }
    if (run) std::cout << run->Result().ToJson() << std::endl;
    return code;
#endif
}

} // namespace Lumora
