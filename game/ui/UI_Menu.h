#pragma once
// The main menu panel, the version label, and the rate-us rule.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

class UI_Menu : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> rt;
    bool usingNativeCampaign = false;
    // The pre-level popup (level select); when unset, the play button goes
    // through the game manager's pre-game step.
    Engine::Handle<Engine::GameObject> PreLevelPopup;
    // The "new" badge on the skins button.
    Engine::Handle<Engine::GameObject> newSkinsBadge;
    Engine::Handle<Engine::GameObject> createButton;
    Engine::Handle<Engine::RectTransform> settingsButton; // centred alone when there is no Create

    // "Create": opens the player's own levels. The editor layer above sets it
    // at start-up; without it the button stays hidden.
    static inline std::function<void()> openCreate;

    void StartSelectedLevel();
    static void OpenSettings();
    static void OpenCreate();
    static void OpenLevels();
    static void OpenSkins();
    void TogglePositionSwitch(bool v);
    void ForcePositionSwitch() { TogglePositionSwitch(true); }
    void OnNativeCampaignActive() { TogglePositionSwitch(true); }
    void ResetPositionSwitch() { TogglePositionSwitch(false); }
    void OpenLeaderboards() {}
    void PreLevelPopupOpen() {}
    void ShopPopupOpen() {}
    void OnBecomeFocused() {}
    void ToggleNativeCampaign(bool) {}

    void OnEnable() override;
    void Update() override;

private:
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_Menu", openCreate);
};

struct BuildData {
    int buildNumber = 0;
    // The build's own number (set by CMake).
    static const BuildData& Shipped();
};

// "v " + version, and " b" + build number when there is build data.
class VersionText : public Engine::Component {
public:
    const BuildData* buildData = nullptr;
    static std::string Label(const std::string& version, const BuildData* data);
    // Writes the label in the current language.
    void Refresh();
    void Start() override;
};

struct RateUsData {
    std::vector<int> satisfactionLevels{5, 25, 55, 85, 105, 135, 165, 195, 225, 255};
    bool IsSatisfactionPoint(int level) const;
    bool IsFirstStasifactionPoint(int level) const;
};

// Decides whether a win should ask for a store rating.
class RateUsService : public Engine::Component {
public:
    RateUsData rateUsData;
    static inline RateUsService* Instance = nullptr;
    static inline bool DidSeePopup = false;
    static inline bool ShouldShowRateusPopup = false;

    bool ReachedSatisfactionPoint(int level) const;
    bool WillShowRateUsPopup(int level) const;
    static void RequestRateUs();
    void Awake() override;
    void OnDestroy() override;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("RateUsService", Instance, DidSeePopup, ShouldShowRateusPopup);
};

void BuildMenu(Engine::GameObject& panel);

} // namespace Lumora::UI
