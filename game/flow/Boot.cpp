/*
 * Readies the game for the app shell in separate steps: checking the resource folder, registering
 * templates and the scene builder, and handing the app its draw callback. Registration stores
 * BuildGameScene as a callback and builds nothing of the scene itself. Inside that builder the
 * canvas comes before the game manager, because creating the manager runs its start-up at once and
 * opens the menu on that canvas.
 */
#include "game/flow/Boot.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "LumoraVersion.h"
#include "engine/app/App.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Browser.h"
#include "engine/ui/UI.h"
#include "game/audio/AudioTemplates.h"
#include "game/audio/SoundManager.h"
#include "game/camera/BackgroundArt.h"
#include "game/camera/CameraFocus.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugToggles.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/ConditionStats.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuReady.h"
#include "game/flow/Notice.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelTemplates.h"
#include "game/platform/AppIcon.h"
#include "game/platform/ChannelBridge.h"
#include "game/player/PlayerTemplates.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/Localization.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Menu.h"

namespace Lumora {

using namespace Engine;

void RegisterGame() {
    // The channel bridge and its message receiver live for the whole run; in the
    // desktop edition the host answers as test mode does.
    static Constant bridge;
    // Built after the bridge, and therefore destroyed before it at exit. Both are function-local
    // statics, so calling RegisterGame again makes no second pair.
    static RewardNode receiver;
    // The world is looked up when the quit is asked for, not now, so a request made while no world
    // exists does nothing.
    Constant::quitApplication = [] {
        if (auto* w = World::CurrentOrNull()) w->RequestQuit();
    };
    Sound::RegisterAudioTemplates();
    RegisterEffectTemplates();
    Game::RegisterLevelTemplates();
    Game::RegisterPlayerTemplates();
    RegisterCameraFocus();
    Game::RegisterGameLevelTemplates();
    World::RegisterScene(kGameScene, [] { BuildGameScene(); });
    RegisterNoticeScene();
    UI::ButtonClick::Install();
    UI::Localization::Install();
    ConditionStats::Install();
}

void BuildGameScene() {
    World& world = World::Current();
    auto& cam = world.CreateObject("Main Camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 12;
    camera.backgroundColor = Color::FromHex(0x070914);
    BackgroundArt::Build(cam);
    world.System<UISystem>();
    world.System<UIFocus>();
    UI::BuildCanvas(world);
    Debug::BuildDebugPanel(world);
    // Goes through the existing instance and not Instance(), so the debug switch cannot bring a
    // manager into being.
    Debug::DebugToggleLevelsMode::refreshLevels = [] {
        if (auto* gm = Data::GameManager::instance.Get()) gm->RefreshAllLevels();
    };
    Data::GameManager::Instance();
}

bool VerifyResources(std::string& error) {
    // What start-up reads before anything can be shown; a folder that has these
    // but lost a level or a sound still starts and logs what it misses.
    static constexpr std::array<std::string_view, 9> kRequired = {
        "GameSettings", "GameLevelAssets", "PrefabAssets", "SpriteAssets", "GameLevels",
        "Singletons/SoundManager", "Singletons/ArpeggioPlayer", "Sounds/BGMusic", "Sounds/Jump"};
    if (Resources::Verify(Resources::Root(), kRequired, error)) return true;
    // A folder named by the variable is the only one reported: the search list and the advice to
    // set the variable are left out. An empty value counts as unset.
    if (const char* env = std::getenv("LUMORA_RESOURCES"); env && *env) {
        error += " (named by LUMORA_RESOURCES)";
        return false;
    }
    auto looked = Resources::SearchPath();
    if (looked.size() > 1) {
        error += "; looked in";
        for (auto& dir : looked) error += " " + dir.string();
    }
    error += "; set LUMORA_RESOURCES to a complete resource folder";
    return false;
}

std::string VersionLabel() { return UI::VersionText::Label(std::string(kVersion), &UI::BuildData::Shipped()); }

void AttachToApp(App& app) {
    if (app.Window())
        if (SDL_Surface* icon = DrawAppIcon(128)) {
            app.SetIcon(icon);
            SDL_FreeSurface(icon);
        }
    // The callback holds the app by reference, so the app must outlive it. `ready` belongs to the
    // callback itself and survives from frame to frame, which limits ReportReady to one call. The
    // focus ring is drawn last so that nothing of the interface covers it.
    app.SetDraw([&app, ready = false](SDL_Renderer* r, int w, int h) mutable {
        RenderSystem::Draw(r, w, h);
        app.world().System<UISystem>().Draw(r, w, h);
        if (auto* focus = app.world().FindSystem<UIFocus>()) focus->Draw(r, w, h);
        // A page keeps its loading text up until a drawn frame takes input.
        if (Browser::IsBrowser() && !ready && (MenuTakesInput() || Game::CurrentLevel())) {
            ready = true;
            Browser::ReportReady();
        }
    }, true); // the world's drawing clears to the camera's background
}

} // namespace Lumora
