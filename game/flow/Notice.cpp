/*
 * Builds the start-up notice scene and decides how long it stays. RegisterNoticeScene lays out a
 * hidden panel and attaches the component; its Start then stores a first language, applies the
 * preferred one and moves to the next scene, either directly or after showing the panel. The
 * channel name steers both the language and the wait.
 */
#include "game/flow/Notice.h"

#include "engine/core/BuildInfo.h"
#include "engine/core/Tween.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "game/flow/Boot.h"
#include "game/platform/ChannelBridge.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

using namespace Lumora;
using namespace Lumora::Engine;

void APKHealth::Initialize() {
    World& world = World::Current();
    if (world.ActiveSceneName() != kScene) world.LoadSceneNow(kScene);
}

// Without a host the channel is ignored, so "none" gives "en" there but "zh" on a build that has a
// host.
std::string APKHealth::FirstLanguage(const std::string& channel, bool hasChannelHost) {
    if (!hasChannelHost) return "en";
    return channel == "overseas" ? "en" : "zh";
}

void APKHealth::StoreFirstLanguage(const std::string& channel, bool hasChannelHost) {
    if (Prefs::HasKey("lang")) return;
    Prefs::SetString("lang", FirstLanguage(channel, hasChannelHost));
}

void APKHealth::Start() {
    Constant* bridge = Constant::instance;
    std::string channel = bridge ? bridge->getChannel() : "none";
    // This has to come before PreferredLanguage is asked for, so that a fresh install already has
    // its stored choice.
    StoreFirstLanguage(channel, BuildInfo::IsAndroid());
    UI::Localization::UseLanguage(UI::Localization::PreferredLanguage());
    std::string next = NextScene.empty() ? kGameScene : NextScene;
    if (channel == "none" || channel == "overseas" || channel == "hwedu") {
        if (auto* h = health.Get()) h->SetActive(false);
        World::Current().LoadScene(next);
        return;
    }
    if (auto* h = health.Get()) {
        h->SetActive(true);
        if (auto* agency = h->FindDeep("Agency"))
            if (auto* t = agency->GetComponent<UIText>()) t->text = "著作权人：" + (bridge ? bridge->getRuanZhu() : "");
    }
    // `next` is captured by value, so the delayed call does not depend on this component still
    // existing.
    Tweens::DelayedCall(3, [next] { World::Current().LoadScene(next); }, true);
}

namespace Lumora {

void RegisterNoticeScene() {
    World::RegisterScene(APKHealth::kScene, [] {
        World& world = World::Current();
        auto& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>().backgroundColor = Color::FromHex(0x070914);
        world.System<UISystem>();
        world.BeginConstruction();
        auto& root = world.CreateObject("Canvas");
        root.AddComponent<UICanvas>();
        auto& panel = UI::MakeFill(root, "Health");
        UI::MakeImage(panel, "Backdrop", {0.5f, 0.5f}, {}, {}, Color::FromHex(0x070914))
            .gameObject()
            .GetComponent<RectTransform>()
            ->Stretch();
        UI::MakeText(panel, "Title", "LUMORA", {0.5f, 0.55f}, {0, 0}, {900, 200}, 150, UI::Palette::Accent);
        UI::MakeText(panel, "Agency", "", {0.5f, 0.12f}, {0, 0}, {1000, 80}, 44, UI::Palette::Dim);
        // Hidden from the start, so channels that skip the notice do not flash it before Start
        // runs.
        panel.SetActive(false);
        auto& notice = root.AddComponent<APKHealth>();
        notice.health = &panel;
        notice.NextScene = kGameScene;
        world.EndConstruction();
    });
}

} // namespace Lumora
