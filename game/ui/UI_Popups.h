#pragma once
// The settings, pause, quit and rate-us popups, the plain info popup and the
// generic alert dialog, with the builders that lay them out.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

class UI_Settings : public UI_Popup {
public:
    Engine::Handle<Engine::UIToggle> soundToggle, musicToggle, vibrateToggle, controlToggle;
    // The local event log (Analytics::LocalLog), for players and testers who
    // want to see what the game reports.
    Engine::Handle<Engine::UIToggle> analyticsToggle;
    Engine::Handle<Engine::UIImage> analyticsBtnImage;
    Engine::Handle<Engine::UIImage> controlButton, soundBtnImage, musicBtnImage, vibrateBtnImage;
    float fadedButtonAlpha = 0.5f;

    void ToggleSound();
    void ToggleMusic();
    void ToggleControlTutorial();
    void ToggleVibrate();
    void ToggleAnalyticsLog();
    void Refresh();
    void CloseAnimationComplete() override;
    void OnDisable() override;

protected:
    void OnShown() override;

private:
    // Opened from the pause popup: closing goes back to it, the level goes on.
    bool ReturnsToPause() const;
};

class UI_Pause : public UI_Popup {
public:
    enum class EndCloseAction { Resume = 0, Restart = 1, Home = 2, Settings = 3 };
    Engine::Handle<Engine::UIButton> btnClose, btnReplay, btnHome, btnResume, btnSettings;

    void OnClickResume();
    void OnClickClose();
    void OnClickReplay();
    void OnClickHome();
    void OnClickSettings();
    bool HandleBackPressed() override { return !_interactable; }
    void CloseAnimationComplete() override;
    void Start() override;
    EndCloseAction Action() const { return _action; }

protected:
    void OnShown() override;

private:
    void SetButtons(bool on);
    void CloseWith(EndCloseAction action);
    bool _interactable = true;
    EndCloseAction _action = EndCloseAction::Resume;
};

class UI_Quit : public UI_Popup {
public:
    void No() { ClosePopup(); }
    void Yes();
};

class UI_RateUs : public UI_Popup {
public:
    void Rate() { Leave(); }
    void Later() { Leave(); }
    void Never() { Leave(); }
    void OpenAnimationComplete() override;
    bool HandleBackPressed() override {
        Leave();
        return true;
    }
    void OnShown() override;

private:
    void Leave();
    // Shown over a level's end: leaving goes back to it. Over the menu there is
    // no result to go back to (the level-end popup would show an empty level).
    bool _overLevelEnd = false;
};

// A popup with no behaviour beyond its base.
class UI_Info : public UI_Popup {};

// The canvas's one alert dialog: a title, a body and up to three buttons, texts
// from the localization table's alert of a type.
class UI_GenericAlert : public UI_Popup {
public:
    using Action = std::function<void()>;
    Engine::Handle<Engine::UIText> title, body, btn1Text, btn2Text, btn3Text;
    Engine::Handle<Engine::UIButton> btn1, btn2, btn3, closeBtn, fadeBtn;
    // The card's rim and face: Open fits their height to the buttons shown.
    Engine::Handle<Engine::RectTransform> cardRim, cardFace;

    // Parameters fill {0}, {1}, ... of the header and body (`textParams`) and of
    // each button's text.
    struct Params {
        std::vector<std::string> title, body, btn1, btn2, btn3;
    };
    void Open(const std::string& alertType, Action btn1Action, Action cancelAction = nullptr, bool autoClose1 = true,
              const Params& params = {});
    void Open(const std::string& alertType, Action btn1Action, Action btn2Action, Action cancelAction,
              bool autoClose1, bool autoClose2, const Params& params = {});
    void Open(const std::string& alertType, Action btn1Action, Action btn2Action, Action btn3Action,
              Action cancelAction, bool autoClose1, bool autoClose2, bool autoClose3, const Params& params = {});
    void CloseAlert() { ClosePopup(); }
    // The alert is not one of the canvas's popups: its close hides only itself.
    void CloseAnimationComplete() override;
};

void BuildSettings(Engine::GameObject& popup);
void BuildPause(Engine::GameObject& popup);
void BuildQuit(Engine::GameObject& popup);
void BuildRateUs(Engine::GameObject& popup);
void BuildInfo(Engine::GameObject& popup, const std::string& titleKey);
void BuildGenericAlert(Engine::GameObject& alert);

} // namespace Lumora::UI
