#pragma once
// The in-game HUD: tap hands for the two halves of the screen, the middle line,
// the level banner, the pause button. The static operations reach the Game
// panel; ListenToLevelWorld ties them to the level world's events for as long
// as the canvas keeps its subscriptions.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"

namespace Lumora::UI {

class UI_Game : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> tutorialOverlay;
    Engine::Handle<Engine::GameObject> leftHand, rightHand;
    Engine::Handle<Engine::GameObject> middleLine, middleLineBottom;
    std::vector<Engine::Handle<Engine::GameObject>> anims;
    Engine::Handle<Engine::GameObject> levelName, levelNameBackdrop;
    Engine::Handle<Engine::GameObject> progress;
    Engine::Handle<Engine::UIButton> pauseButton;
    Engine::Handle<Engine::UIText> levelNumberText;
    // The band at the top the bar, banner and pause button take.
    Engine::Handle<Engine::GameObject> topBand;

    // Side: 0 or less is the left hand, above 0 the right.
    static void ShowUI();
    static void HideHand();
    static void ShowHand();
    static void Hide();
    static void ShowFinger(int side);
    static void HideFingers();
    static void DisplayPressed(int side);
    static void UpdateFeedbackPoints(int) {}
    void Pause();
    /// Subscribes the static operations to LevelEvents. The listeners last as
    /// long as the returned subscriptions, which the canvas keeps (so they leave
    /// with it). Allocates a few listeners; call once per canvas.
    [[nodiscard]] static std::vector<Engine::Subscription> ListenToLevelWorld();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    // Pictures of a collected and a missing star (HUD and level end share them).
    static std::shared_ptr<Engine::Texture> StarPicture(bool filled);

private:
    static UI_Game* Panel();
    void Fade(Engine::GameObject* go, float to, float seconds, float delay = 0);
    // Tells the camera which bands of the screen the HUD covers now.
    void PublishInsets();
    bool _handsShown = false;
    Engine::Subscription _stateListener;
};

// Lays out the HUD on the Game panel.
void BuildHud(Engine::GameObject& panel);

} // namespace Lumora::UI
