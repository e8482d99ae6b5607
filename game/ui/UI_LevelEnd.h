#pragma once
// The two popups that close every attempt: the revive offer with its
// eight-second countdown, and the level end that records the result.
#include <vector>

#include "engine/ui/UI.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

class UI_GameOver : public UI_Popup {
public:
    // The values are written out, so reordering the names cannot change the numbers.
    enum class State { Init = 0, Countdown = 1, Revive = 2, Retry = 3, Timeout = 4 };
    Engine::Handle<Engine::UIImage> countDown;
    Engine::Handle<Engine::GameObject> retryButton;
    Engine::Handle<Engine::UIButton> reviveButton;
    Engine::Handle<Engine::UIText> secondsText;

    void Revive();
    void Retry();
    void TimeOut();
    static bool IsDebuggingRVRevive();
    void SimulateRVReviveSuccess();
    void OpenAnimationComplete() override;
    void Update() override;
    bool HandleBackPressed() override;
    State CurrentState() const { return _state; }
    float OpenedWindowTime() const { return _openedWindowTime; }
    // The ring's fill for a share of the countdown gone: steps of thirteenths.
    static float FillFor(float elapsedShare);

protected:
    void OnShown() override;

private:
    float _openedWindowTime = 0;
    int _maxOpenedTime = 8;
    // Starts at Init and has no public setter: other code can read the state through
    // CurrentState() but moves it only by calling the popup's methods.
    State _state = State::Init;
};

class UI_GameEnded final : public UI_Popup {
public:
    Engine::Handle<Engine::UIText> winText;
    Engine::Handle<Engine::GameObject> anyLevelWinPanel, lastLevelWinPanel;
    // Announces a newly unlocked skin (a SkinUnlockedButton) / offers a booster
    // after a loss.
    Engine::Handle<Engine::GameObject> newSkinsButton, boosterOfferButton;
    std::vector<Engine::Handle<Engine::GameObject>> anims;
    std::vector<Engine::Handle<Engine::GameObject>> wonElements, lostElements;
    std::vector<Engine::Handle<Engine::GameObject>> starImages;
    Engine::Handle<Engine::UIImage> progressDisplay;
    Engine::Handle<Engine::UIText> detailText;
    // The card's outline and face, which grow and shrink with what it shows.
    Engine::Handle<Engine::RectTransform> cardEdge, cardFace;
    bool isFirstTimeOpen = true;
    bool didWin = false;
    int nextDisplayOfNative = 0;
    int levelIdx = 0;

    static int menuDisplayCount();
    static void menuDisplayCount(int v);
    // One more showing, saturating at the int limit.
    static void CountDisplay();

    void SetFirstTimeOpen(bool b) { isFirstTimeOpen = b; }
    void GoNext();
    void Retry();
    void GoBack();
    void OpenSkinsMenu();
    void OpenLevelsMenu();
    void OpenSettings();
    void TogglePositionSwitch(bool on);
    void ResetPositionSwitch() { TogglePositionSwitch(false); }
    void ForcePositionSwitch() { TogglePositionSwitch(true); }
    void OnNativeCampaignActive();
    void ShowInterstitial(bool) {}
    void HideNativeCampaign() {}
    void ToggleNativeCampaign(bool) {}
    void OpenAnimationComplete() override;
    // The back key does exactly what GoBack does, and the result is true whatever GoBack did.
    bool HandleBackPressed() override {
        GoBack();
        return true;
    }
    bool IsLastLevel() const;

    // The card's fixed parts, in the canvas's reference units: the top (title,
    // stars or progress, the result line) down to the result line's bottom, the
    // bottom (the row of buttons and the big button) up to the big button's
    // top, and the spacing between the stacked parts.
    static constexpr float kCardWidth = 900, kTopPart = 565, kBottomPart = 455, kSpacing = 75;
    // Sizes the card to what it shows: the middle item (the new-skin badge or
    // the booster offer) gets its own slot between the result line and the big
    // button, spaced like the rest; without one the card closes up.
    // Also when the middle item goes while the popup shows (the offer taken).
    void FitCard();
    void Update() override;

protected:
    void OnShown() override;

private:
    bool _middleFitted = false; // whether the last fit gave the middle item a slot
};

void BuildGameOver(Engine::GameObject& popup);
void BuildGameEnded(Engine::GameObject& popup);

} // namespace Lumora::UI
