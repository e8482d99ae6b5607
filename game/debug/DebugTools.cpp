/*
 * Turns the frame time, the time scale and two debug buttons into visible results. For the frame
 * rate, Start sets the text's visibility from the preference, Update smooths the frame time and
 * LateUpdate formats it. The buttons attach static handlers in Awake, which do nothing when the
 * service or bridge they need is absent.
 */
#include "game/debug/DebugTools.h"

#include <cstdio>
#include <cstring>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "game/debug/DebugToggles.h"
#include "game/platform/ChannelBridge.h"
#include "game/progress/BoosterService.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/UI_Levels.h"

namespace Lumora::HyperCasual::Components::DebugComponents {

using namespace Engine;

void FPSCounter::Start() {
    if (UIText* t = Display.Get()) t->SetEnabled(Prefs::GetInt(Debug::DebugToggleFPSDisplay::kKey, 0) == 1);
}

// Moves a tenth of the way to the newest frame time: from 16.7 ms, a single 116.7 ms frame raises
// the average to 26.7 ms. Unscaled time keeps slow motion out of the reading.
void FPSCounter::Update() { DeltaTime += (Time::unscaledDeltaTime() - DeltaTime) * 0.1f; }

void FPSCounter::LateUpdate() {
    UIText* t = Display.Get();
    // The last test also protects the division by DeltaTime below.
    if (!t || !t->IsActiveAndEnabled() || DeltaTime <= 0) return;
    std::array<char, 32> now{};
    std::snprintf(now.data(), now.size(), "%.0ffps\n[%.1fms]", 1.f / DeltaTime, DeltaTime * 1000.f);
    if (std::strcmp(now.data(), _shown.data()) == 0) return;
    _shown = now;
    t->text = now.data();
}

} // namespace Lumora::HyperCasual::Components::DebugComponents

namespace Lumora::Debug {

using namespace Engine;

void DebugTimeScale::Update() {
    UIText* t = text.Get();
    float scale = World::Current().timeScale();
    // _shown starts at -1, so a first scale of zero or more is written.
    if (!t || scale == _shown) return;
    _shown = scale;
    char buf[32];
    std::snprintf(buf, sizeof buf, "Time scale: %.2f", scale);
    t->text = buf;
}

void DebugAddBoosters::Awake() {
    if (auto* b = GetComponent<UIButton>()) b->onClick.Add([] { AddBoosters(); });
}

void DebugAddBoosters::AddBoosters() {
    auto* service = BoosterService::Instance();
    if (!service) return;
    for (BoosterType b : {BoosterType::MagicHat, BoosterType::MetalBoots, BoosterType::SpringShoes})
        service->AddRegularBoosterCharges(b, kCharges);
}

void DebugUnlockAllLevels::Awake() {
    if (auto* b = GetComponent<UIButton>()) b->onClick.Add([] { UnlockAllLevels(); });
}

void DebugUnlockAllLevels::UnlockAllLevels() {
    auto* bridge = Constant::instance;
    if (!bridge) return;
    // The unlock sits in the callback, so nothing changes until the bridge calls it.
    bridge->openVideo([] {
        Data::GameDataBase::PlayerData().UnlockAllLevels();
        if (auto* list = UI::CanvasController::GetPanel<UI::UI_Levels>();
            list && list->gameObject().ActiveInHierarchy())
            list->forceUpdate = true;
    });
}

} // namespace Lumora::Debug
