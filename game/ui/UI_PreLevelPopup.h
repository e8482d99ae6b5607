#pragma once
// The pre-level popup (popup PreLevelPopup): the chosen level's number, its stars
// or how far the player got, stepping to the previous or next unlocked level,
// the booster tiles, start, the booster shop and the way back. The start spends
// one charge of each picked booster; the level starts when the popup has closed.
// Also the one-time level-10 note (popup Level10Info).
#include <functional>
#include <vector>

#include "engine/ui/UI.h"
#include "game/shared/SharedTypes.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

class UI_BoosterButton;
class UI_Menu;

class UI_PreLevelPopup : public UI_Popup {
public:
    enum class EndCloseAction { Home = 0, StartLevel = 1 };

    std::vector<Engine::Handle<UI_BoosterButton>> boosterButtons;
    Engine::Handle<Engine::GameObject> boostersRow; // shown only while boosters are on
    Engine::Handle<Engine::GameObject> shopButton;  // likewise
    Engine::Handle<Engine::GameObject> backButton;
    // The card's edge and face: shorter when there are no boosters to show.
    Engine::Handle<Engine::RectTransform> cardEdge, cardFace;
    Engine::Handle<Engine::GameObject> selectLevelNext, selectLevelPrevious;
    Engine::Handle<Engine::GameObject> progressBar, starsBar;
    Engine::Handle<Engine::UIImage> progressDisplay;
    Engine::Handle<Engine::UIText> progressText;
    Engine::Handle<Engine::UIText> newLevelText;
    std::vector<Engine::Handle<Engine::GameObject>> stars;
    Engine::Handle<Engine::UIText> levelNumberText;
    Engine::Handle<UI_Menu> uiMenu;

    void loadCurtLevel(int level);
    void SelectLevel(int levelIncrement);
    void OnConfirmLevelStart();
    void OnBackSelected();
    std::vector<BoosterType> GetSelectedBoosters() const;
    void ConsumeSelectedBoosters();
    void RequestGetMore();
    void RequestBoosterStore();
    void ToggleInteraction(bool) {}

    int CurrentSelectLevel() const { return _currentSelectLevel; }
    EndCloseAction Action() const { return _action; }
    void OpenAnimationComplete() override;
    void CloseAnimationComplete() override;
    // Back goes back: to the list when the popup was opened over it, else home.
    bool HandleBackPressed() override;

protected:
    void OnShown() override;

private:
    void Refresh();
    void SetupBoosterButtons();
    void SetupProgress();
    void SetupNavigation();
    void SetupTitle();
    int _currentSelectLevel = 0;
    EndCloseAction _action = EndCloseAction::StartLevel;
    bool _backToList = false;
};

// Shown once after level 10: tap hints are switched off from here on. Closing
// returns to the level end.
class UI_Level10Info : public UI_Popup {
public:
    Engine::Handle<Engine::UIImage> controlButton;
    void ClosePopup() { UI_Popup::ClosePopup(OnClosed()); }
    bool HandleBackPressed() override {
        ClosePopup();
        return true;
    }

protected:
    void OnShown() override;

private:
    static std::function<void()> OnClosed();
};

// A popup with no behaviour of its own.
class UI_LevelSelect : public UI_Popup {};

void BuildPreLevelPopup(Engine::GameObject& popup);
void BuildLevel10Info(Engine::GameObject& popup);

} // namespace Lumora::UI
