/*
 * Runs the settings, pause, quit, rate-us and alert popups and builds their cards. The Build
 * functions create the widgets and store handles to them in the popup's component, whose methods
 * then fill, wire or switch them. Closing takes two steps: ClosePopup starts the animation, and
 * what follows, such as going home or restarting, waits for CloseAnimationComplete or for a
 * callback. Pause and settings are linked through UI_PopupRelayer: pause puts itself on hold
 * before settings open, and settings look at that hold to decide where to return. The generic
 * alert is one reusable object that Open refills for each alert type.
 */
#include "game/ui/UI_Popups.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/LocalLog.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/HapticFeedback.h"
#include "game/audio/SoundManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/ui/GameFlow.h"
#include "game/shared/GameSettings.h"
#include "game/platform/ChannelBridge.h"
#include "game/platform/DeviceServices.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/ui/ChannelButtons.h"
#include "game/ui/Localization.h"
#include "game/ui/Screens.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

// ---- settings

void UI_Settings::OnShown() {
    Refresh();
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
}

// Redraws every row from the stored values, not from the switches, so each toggle method can
// change its value and then call this.
void UI_Settings::Refresh() {
    auto& pd = GameDataBase::PlayerData();
    auto look = [this](Handle<UIImage>& img, Handle<UIToggle>& toggle, bool on) {
        if (auto* i = img.Get()) i->alpha = on ? 1.f : fadedButtonAlpha;
        // A notifying set would raise onValueChanged, which BuildSettings ties to the toggle
        // methods, and so flip the stored value back again.
        if (auto* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
    };
    look(soundBtnImage, soundToggle, pd.soundEnabled());
    look(musicBtnImage, musicToggle, pd.musicEnabled());
    look(vibrateBtnImage, vibrateToggle, pd.vibrateEnabled());
    look(controlButton, controlToggle, pd.showControlsTutorial());
    look(analyticsBtnImage, analyticsToggle, Analytics::LocalLog::IsOn());
    // The control row's caption dims further when the hint is off.
    if (auto* c = controlButton.Get())
        if (auto* row = c->gameObject().Parent())
            if (auto* caption = row->Find("Caption"))
                if (auto* t = caption->GetComponent<UIText>()) t->alpha = pd.showControlsTutorial() ? 1.f : 0.2f;
}

void UI_Settings::ToggleSound() {
    auto& pd = GameDataBase::PlayerData();
    pd.soundEnabled(!pd.soundEnabled());
    Refresh();
}

void UI_Settings::ToggleMusic() {
    auto& pd = GameDataBase::PlayerData();
    pd.musicEnabled(!pd.musicEnabled());
    // Read after the flip, so the new value decides whether music starts or stops.
    if (pd.musicEnabled())
        Sound::SoundManager::PlayMusic("BGMusic");
    else
        Sound::SoundManager::StopMusic();
    Refresh();
}

void UI_Settings::ToggleControlTutorial() {
    auto& pd = GameDataBase::PlayerData();
    pd.showControlsTutorial(!pd.showControlsTutorial());
    Refresh();
}

void UI_Settings::ToggleVibrate() {
    auto& pd = GameDataBase::PlayerData();
    pd.vibrateEnabled(!pd.vibrateEnabled());
    Log::Info(std::string(">>> vibrateEnabled >> ") + (pd.vibrateEnabled() ? "True" : "False"));
    // Requested after the flag has changed, whether vibration was switched on or off.
    HapticFeedback::Generate(Data::GameSettings::InGame().hapticFeedbackChangedSetting);
    Refresh();
}

void UI_Settings::ToggleAnalyticsLog() {
    // This switch lives in LocalLog and not in the player data like the other four.
    Analytics::LocalLog::Set(!Analytics::LocalLog::IsOn());
    Refresh();
}

// True only while the pause popup is the one on hold. A missing relayer counts as no hold, and
// looking through the handle doesn't create one.
bool UI_Settings::ReturnsToPause() const {
    auto* relay = UI_PopupRelayer::instance.Get();
    return relay && relay->IsPopupOnHold() && relay->popUpOnHold == Popups::Pause;
}

void UI_Settings::CloseAnimationComplete() {
    // The hold has to last through the base step: if the popup is switched off there, OnDisable
    // asks ReturnsToPause as well and would otherwise open the menu over a paused level. The held
    // popup is therefore reopened last.
    if (ReturnsToPause()) {
        UI_Popup::CloseAnimationComplete();
        UI_PopupRelayer::Instance()->OpenOnHoldPopup();
        return;
    }
    UI_Popup::CloseAnimationComplete();
    // Find, unlike FindOrCreate, leaves things alone when no game flow exists, as there is then no
    // scene to clean up.
    if (auto* gm = GameFlow::Find()) gm->CleanupScene();
}

void UI_Settings::OnDisable() {
    UI_Popup::OnDisable();
    // No panel may be opened while the application shuts down, and on the way back to pause the
    // level stays on screen.
    if (GameFlow::IsApplicationQuitting || ReturnsToPause()) return;
    auto* menu = CanvasController::GetPanel<UI_Menu>();
    // Settings opened over a visible menu leave it as it is; the menu is opened only when it
    // exists but is hidden.
    if (menu && !menu->gameObject().ActiveInHierarchy()) CanvasController::Open(Panels::Menu);
}

// ---- pause

void UI_Pause::Start() {
    // Replaces the empty click handlers from BuildPause. Each click goes through a handle to the
    // popup and a member pointer, so it does nothing once the popup is gone, and an unset button
    // is skipped.
    auto wire = [this](Handle<UIButton>& b, void (UI_Pause::*f)()) {
        Handle<UI_Pause> self(this);
        if (auto* btn = b.Get()) btn->SetOnClick([self, f] {
                if (auto* p = self.Get()) (p->*f)();
            });
    };
    wire(btnClose, &UI_Pause::OnClickClose);
    wire(btnReplay, &UI_Pause::OnClickReplay);
    wire(btnHome, &UI_Pause::OnClickHome);
    wire(btnResume, &UI_Pause::OnClickResume);
    wire(btnSettings, &UI_Pause::OnClickSettings);
}

void UI_Pause::OnShown() {
    // The same object is shown again and again, so each showing must undo the last close: the
    // buttons were left disabled and the old action is still stored. Starting from Resume also
    // means that a close which bypasses CloseWith resumes the level.
    _action = EndCloseAction::Resume;
    SetButtons(true);
}

void UI_Pause::SetButtons(bool on) {
    _interactable = on;
    for (auto* h : {&btnClose, &btnReplay, &btnHome, &btnResume, &btnSettings})
        if (auto* b = h->Get()) b->interactable = on;
}

// The first tap wins. It disables the buttons and only records the action, which is carried out
// when the close animation ends. If Home is tapped and then Restart during the slide, the second
// call returns at the first line and the player goes home.
void UI_Pause::CloseWith(EndCloseAction action) {
    if (!_interactable) return;
    SetButtons(false);
    _action = action;
    ClosePopup();
}

void UI_Pause::OnClickResume() { CloseWith(EndCloseAction::Resume); }
void UI_Pause::OnClickClose() { CloseWith(EndCloseAction::Resume); }
void UI_Pause::OnClickReplay() { CloseWith(EndCloseAction::Restart); }
void UI_Pause::OnClickHome() {
    // Logged only for a tap that counts, as CloseWith drops the others silently.
    if (_interactable) Log::Info(">>>>>>>>goHome");
    CloseWith(EndCloseAction::Home);
}
void UI_Pause::OnClickSettings() { CloseWith(EndCloseAction::Settings); }

void UI_Pause::CloseAnimationComplete() {
    // The base finishes the close before another panel or popup is opened.
    UI_Popup::CloseAnimationComplete();
    auto* gm = GameFlow::FindOrCreate();
    switch (_action) {
    case EndCloseAction::Home:
        Log::Info(">>>>>>gohome");
        CanvasController::Open(Panels::Menu);
        Tweens::KillAll();
        // Leaving by Home gives up the try, so it is reported as abandoned, while the level's
        // scene is still there.
        Analytics::SendDeltaEvent::MissionAbandoned();
        if (gm) {
            gm->TogglePause(false);
            gm->CleanupScene();
        }
        break;
    case EndCloseAction::Restart:
        Tweens::KillAll();
        Analytics::SendDeltaEvent::MissionAbandoned();
        // Without a game flow there is nothing to restart; the abandoned try has been reported by
        // then.
        if (!gm) break;
        gm->TogglePause(false);
        gm->CleanupScene();
        // Marks the coming start as a replay, after the old scene is gone. With boosters active
        // the pre-level popup comes in between; otherwise the level starts at once.
        gm->SetReplay(true);
        if (Data::BoosterABTestConfig::AreBoostersActive)
            CanvasController::Open(Popups::PreLevelPopup);
        else
            gm->StartSelectedLevel();
        break;
    case EndCloseAction::Resume:
        // The scene was kept, so lifting the pause is enough.
        if (gm) gm->TogglePause(false);
        break;
    case EndCloseAction::Settings:
        // The level stays paused behind the settings, which come back here.
        UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::Pause);
        CanvasController::Open(Popups::Settings);
        break;
    }
}

// ---- quit and rate-us

void UI_Quit::Yes() {
    // The channel bridge takes precedence over the plain quit callback. With neither set, Yes does
    // nothing.
    if (auto* bridge = Constant::instance)
        bridge->exit();
    else if (Constant::quitApplication)
        Constant::quitApplication();
}

void UI_RateUs::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    // Sets the count to zero instead of lowering it by one, so a count left by another animation
    // can't keep the input blocked over this popup.
    CanvasController::AnimationCount(0);
}

// Noted when the popup shows: a current level means it was opened over a level's end, and Leave
// has to go back there.
void UI_RateUs::OnShown() { _overLevelEnd = Game::CurrentLevel() != nullptr; }

void UI_RateUs::Leave() {
    // Copied to a local so that the callback, which runs after the close, doesn't need this
    // object.
    bool back = _overLevelEnd;
    ClosePopup([back] {
        if (!back) return;
        // Set before Open, so that the level-end popup already finds the flag when it is shown.
        if (auto* ge = CanvasController::GetPopup<UI_GameEnded>()) ge->SetFirstTimeOpen(true);
        CanvasController::Open(Popups::GameEnded);
    });
}

// ---- generic alert

namespace {
// Reference pixels: the lowest button's centre above the card's bottom edge,
// the step between buttons, and the card's height with one button.
constexpr float kAlertButtonBottom = 120;
// With three buttons the centres sit at 400, 260 and 120 above the bottom edge.
constexpr float kAlertButtonStep = 140;
// Each further button adds one step: 780, 920 or 1060 for one, two or three.
constexpr float kAlertHeightOneButton = 780;
} // namespace

// The short forms pass null for the actions they lack and true for the matching auto-close flags,
// so all the work is in the longest form.
void UI_GenericAlert::Open(const std::string& type, Action a1, Action cancel, bool auto1, const Params& p) {
    Open(type, std::move(a1), nullptr, nullptr, std::move(cancel), auto1, true, true, p);
}

void UI_GenericAlert::Open(const std::string& type, Action a1, Action a2, Action cancel, bool auto1, bool auto2,
                           const Params& p) {
    Open(type, std::move(a1), std::move(a2), nullptr, std::move(cancel), auto1, auto2, true, p);
}

void UI_GenericAlert::Open(const std::string& type, Action a1, Action a2, Action a3, Action cancel, bool auto1,
                           bool auto2, bool auto3, const Params& p) {
    // A type without a table entry gives null. Title, body and labels then become empty, which
    // hides the second and third buttons and leaves only the first.
    const Localization::LocalizedAlert* alert = Localization::GetAlert(type);
    auto fill = [](const std::string& text, const std::vector<std::string>& params) {
        // Without parameters the text is used as it stands and doesn't pass through Format.
        return params.empty() ? text : Localization::Format(text, params);
    };
    if (auto* t = title.Get()) t->text = alert ? fill(alert->header, p.title) : "";
    if (auto* t = body.Get()) t->text = alert ? fill(alert->body, p.body) : "";
    Handle<UIText>* texts[3] = {&btn1Text, &btn2Text, &btn3Text};
    const std::vector<std::string>* params[3] = {&p.btn1, &p.btn2, &p.btn3};
    for (int k = 0; k < 3; ++k) {
        auto* t = texts[k]->Get();
        if (!t) continue;
        // The buttons are built with the key "common.ok"; clearing it leaves the text set here as
        // the label's own.
        t->key.clear();
        // A button beyond the ones the alert defines gets an empty text, which serves below as the
        // sign to hide it.
        t->text = alert && static_cast<int>(alert->buttons.size()) > k ? fill(alert->buttons[k], *params[k]) : "";
    }
    auto shown = [](Handle<UIText>& t) { return t && !t->text.empty(); };
    // Must come before the stacking, which reads ActiveSelf to tell which buttons need a row.
    if (auto* b = btn2.Get()) b->gameObject().SetActive(shown(btn2Text));
    if (auto* b = btn3.Get()) b->gameObject().SetActive(shown(btn3Text));
    // The buttons stack up from the card's bottom edge, the first on top, and
    // the card is as tall as they need.
    int count = 1 + (shown(btn2Text) ? 1 : 0) + (shown(btn3Text) ? 1 : 0);
    Handle<UIButton>* stack[3] = {&btn1, &btn2, &btn3};
    // Rows are counted from the bottom, and a hidden button uses none. With the first and third
    // shown, count is 2 and row starts at 1: the first goes to 120 + 140 = 260, the second is
    // skipped, and the third goes to 120.
    for (int k = 0, row = count - 1; k < 3; ++k) {
        auto* b = stack[k]->Get();
        auto* rt = b && b->gameObject().ActiveSelf() ? b->GetComponent<RectTransform>() : nullptr;
        if (rt) rt->anchoredPosition.y = kAlertButtonBottom + kAlertButtonStep * static_cast<float>(row--);
    }
    float height = kAlertHeightOneButton + kAlertButtonStep * (count - 1);
    // The rim is 8 taller than the face centred in it, which leaves an edge of 4 above and below.
    if (auto* rim = cardRim.Get()) rim->sizeDelta.y = height + 8;
    if (auto* face = cardFace.Get()) face->sizeDelta.y = height;
    // An alert without a cancel action shows no close button.
    if (auto* b = closeBtn.Get()) b->gameObject().SetActive(cancel != nullptr);
    Handle<UI_GenericAlert> self(this);
    // The actions are copied into the click handlers, since the arguments are gone by the time of
    // a tap. The alert begins to close before its action runs, and the action still runs if the
    // alert no longer exists.
    auto wire = [self](Handle<UIButton>& b, Action action, bool autoClose) {
        if (auto* btn = b.Get()) btn->SetOnClick([self, action, autoClose] {
                if (auto* s = self.Get(); s && autoClose) s->CloseAlert();
                if (action) action();
            });
    };
    wire(btn1, a1, auto1);
    wire(btn2, a2, auto2);
    wire(btn3, a3, auto3);
    wire(closeBtn, cancel, true);
    wire(fadeBtn, cancel, true);
    // A visible button without an action is only logged; the alert opens all the same.
    if ((shown(btn2Text) && !a2) || (shown(btn3Text) && !a3)) Log::Error("action count does not match btn text count??");
    // Switched on last, so the opening animation starts with the final texts and card height.
    gameObject().SetActive(true);
}

void UI_GenericAlert::CloseAnimationComplete() {
    // Replaces the base step: takes this animation off the canvas count and hides the object,
    // which stays for the next Open.
    CanvasController::AnimationCount(CanvasController::AnimationCount() - 1);
    gameObject().SetActive(false);
}

// ---- building

void BuildSettings(GameObject& popup) {
    auto& s = popup.AddComponent<UI_Settings>();
    auto& card = MakePopupCard(popup, {900, 1380});
    MakeLabel(card, "Title", "settings.title", {0.5f, 1}, {0, -110}, {800, 130}, 92);
    Handle<UI_Settings> h(s);
    // One entry per switch: the handles to fill and the method to call, so a new setting needs a
    // line here and its line in Refresh.
    struct Row {
        const char* name;
        const char* key;
        Handle<UIToggle>* toggle;
        Handle<UIImage>* image;
        void (UI_Settings::*flip)();
    } rows[] = {
        {"Sound", "settings.sound", &s.soundToggle, &s.soundBtnImage, &UI_Settings::ToggleSound},
        {"Music", "settings.music", &s.musicToggle, &s.musicBtnImage, &UI_Settings::ToggleMusic},
        {"Vibration", "settings.vibration", &s.vibrateToggle, &s.vibrateBtnImage, &UI_Settings::ToggleVibrate},
        {"ControlHint", "settings.controls", &s.controlToggle, &s.controlButton, &UI_Settings::ToggleControlTutorial},
        {"EventLog", "settings.analytics", &s.analyticsToggle, &s.analyticsBtnImage, &UI_Settings::ToggleAnalyticsLog},
    };
    // Rows go down from the card's top in steps of 150: -270, -420, -570, -720 and -870.
    float y = -270;
    for (auto& r : rows) {
        auto& t = MakeSwitchRow(card, r.name, r.key, {0.5f, 1}, {0, y}, 760);
        *r.toggle = &t;
        *r.image = t.gameObject().GetComponent<UIImage>();
        t.firstFocus = r.toggle == &s.soundToggle; // the list starts at the top
        auto flip = r.flip;
        // The switch's new value is ignored because the method inverts the stored one. This works
        // only while both agree, which Refresh sees to after each change.
        t.onValueChanged.Add([h, flip](bool) {
            if (auto* p = h.Get()) (p->*flip)();
        });
        y -= 150;
    }
    auto& lang = MakeButton(card, "LanguageButton", "settings.language", {0.5f, 0}, {0, 330}, {620, 130},
                            Palette::Inset, [] {});
    lang.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    // The click handler above is empty; the button is marked LANG for its ButtonMgr instead.
    lang.gameObject().AddComponent<ButtonMgr>().name = ButtonMgr::BTN::LANG;
    MakeButton(card, "DoneButton", "common.done", {0.5f, 0}, {0, 150}, {500, 140}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->ClosePopup();
    });
}

void BuildPause(GameObject& popup) {
    // The buttons get empty handlers here. Start wires them through the handles stored below, so a
    // button that isn't stored would stay dead.
    auto& p = popup.AddComponent<UI_Pause>();
    auto& card = MakePopupCard(popup, {860, 1040});
    MakeLabel(card, "Title", "pause.title", {0.5f, 1}, {0, -120}, {760, 140}, 100);
    p.btnResume = &MakeButton(card, "ResumeButton", "pause.resume", {0.5f, 1}, {0, -330}, {560, 150},
                              Palette::Accent, [] {});
    p.btnResume->firstFocus = true; // a pause is mostly left by resuming
    p.btnReplay = &MakeButton(card, "RestartButton", "pause.restart", {0.5f, 1}, {0, -510}, {560, 150},
                              Palette::Warm, [] {});
    p.btnHome = &MakeButton(card, "HomeButton", "pause.home", {0.5f, 1}, {0, -690}, {560, 150}, Palette::Dim, [] {});
    p.btnSettings = &MakeButton(card, "SettingsButton", "menu.settings", {0.5f, 1}, {0, -870}, {560, 150},
                                Palette::Inset, [] {});
    p.btnSettings->GetComponentInChildren<UIText>(true)->color = Palette::Text;
    auto& close = MakeButton(card, "CloseButton", "", {1, 1}, {-70, -70}, {100, 100}, Palette::Inset, [] {});
    MakeText(close.gameObject(), "X", "×", {0.5f, 0.5f}, {0, 4}, {100, 100}, 76, Palette::Text);
    p.btnClose = &close;
}

void BuildQuit(GameObject& popup) {
    auto& q = popup.AddComponent<UI_Quit>();
    auto& card = MakePopupCard(popup, {860, 540});
    MakeLabel(card, "Title", "quit.title", {0.5f, 1}, {0, -120}, {780, 130}, 84);
    MakeLabel(card, "Body", "quit.body", {0.5f, 1}, {0, -240}, {760, 90}, 50, Palette::Dim);
    Handle<UI_Quit> h(q);
    MakeButton(card, "QuitButton", "quit.yes", {0.5f, 0}, {-190, 130}, {340, 140}, Palette::Warm, [h] {
        if (auto* p = h.Get()) p->Yes();
    });
    // Staying is the safe first choice for a stray press.
    MakeButton(card, "StayButton", "quit.no", {0.5f, 0}, {190, 130}, {340, 140}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->No();
    }).firstFocus = true;
}

void BuildRateUs(GameObject& popup) {
    auto& r = popup.AddComponent<UI_RateUs>();
    auto& card = MakePopupCard(popup, {860, 980});
    MakeLabel(card, "Title", "rate.title", {0.5f, 1}, {0, -120}, {780, 130}, 84);
    for (int i = 0; i < 5; ++i) {
        // Centred on the third star: x runs from -260 for i = 0 through 0 to 260 for i = 4.
        auto& star = MakeImage(card, "Star" + std::to_string(i), {0.5f, 1}, {(i - 2) * 130.f, -290}, {110, 110},
                               Palette::Gold);
        star.texture = ProceduralTextures::Star();
        star.raycastTarget = false;
    }
    MakeLabel(card, "Body", "rate.body", {0.5f, 1}, {0, -420}, {760, 90}, 50, Palette::Dim);
    Handle<UI_RateUs> h(r);
    MakeButton(card, "RateButton", "rate.rate", {0.5f, 0}, {0, 370}, {560, 150}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->Rate();
    }).firstFocus = true;
    MakeButton(card, "LaterButton", "rate.later", {0.5f, 0}, {-150, 170}, {270, 120}, Palette::Dim, [h] {
        if (auto* p = h.Get()) p->Later();
    });
    MakeButton(card, "NeverButton", "rate.never", {0.5f, 0}, {150, 170}, {270, 120}, Palette::Quiet, [h] {
        if (auto* p = h.Get()) p->Never();
    });
}

void BuildInfo(GameObject& popup, const std::string& titleKey) {
    auto& info = popup.AddComponent<UI_Info>();
    auto& card = MakePopupCard(popup, {860, 620});
    MakeLabel(card, "Title", titleKey, {0.5f, 1}, {0, -140}, {780, 140}, 80);
    Handle<UI_Info> h(info);
    MakeButton(card, "OkButton", "common.ok", {0.5f, 0}, {0, 140}, {420, 140}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->ClosePopup();
    });
}

void BuildGenericAlert(GameObject& alert) {
    auto& a = alert.AddComponent<UI_GenericAlert>();
    auto& dim = MakeImage(alert, "Backdrop", {0.5f, 0.5f}, {}, {}, Palette::Backdrop);
    dim.gameObject().GetComponent<RectTransform>()->Stretch();
    // The backdrop is a button too, and since it fills the screen it catches taps beside the card.
    a.fadeBtn = &dim.gameObject().AddComponent<UIButton>();
    // The room for three buttons, 1060; Open sets the real height each time.
    float height = kAlertHeightOneButton + 2 * kAlertButtonStep;
    auto& edge = MakeImage(alert, "Card", {0.5f, 0.5f}, {0, 0}, {868, height + 8}, Palette::PanelEdge, 52);
    auto& card = MakeImage(edge.gameObject(), "Face", {0.5f, 0.5f}, {0, 0}, {860, height}, Palette::Panel, 48).gameObject();
    // The rim is animated and carries the face and all its contents along, while the backdrop,
    // outside it, stays still.
    a.animTarget = &edge.gameObject();
    // Rim and face are kept separately because Open has to resize both.
    a.cardRim = edge.gameObject().GetComponent<RectTransform>();
    a.cardFace = card.GetComponent<RectTransform>();
    a.title = &MakeText(card, "Title", "", {0.5f, 1}, {0, -110}, {760, 120}, 76);
    auto& body = MakeText(card, "Body", "", {0.5f, 1}, {0, -340}, {760, 300}, 46, Palette::Dim);
    body.lineSpacing = 1.1f;
    body.wrap = true;
    a.body = &body;
    Handle<UIButton>* buttons[3] = {&a.btn1, &a.btn2, &a.btn3};
    Handle<UIText>* texts[3] = {&a.btn1Text, &a.btn2Text, &a.btn3Text};
    Color colors[3] = {Palette::Accent, Palette::Dim, Palette::Quiet};
    for (int k = 0; k < 3; ++k) {
        // The first button starts at 400 and the third at 120, the places for a full stack; Open
        // moves them when fewer are shown.
        auto& b = MakeButton(card, "Button" + std::to_string(k + 1), "common.ok", {0.5f, 0},
                             {0, kAlertButtonBottom + kAlertButtonStep * (2 - k)}, {560, 120}, colors[k], [] {});
        *buttons[k] = &b;
        b.firstFocus = k == 0;
        *texts[k] = b.GetComponentInChildren<UIText>(true);
    }
    // Anchored to the face's top right corner, so it follows when Open changes the card's height.
    auto& close = MakeButton(card, "CloseButton", "", {1, 1}, {-70, -70}, {100, 100}, Palette::Inset, [] {});
    MakeText(close.gameObject(), "X", "×", {0.5f, 0.5f}, {0, 4}, {100, 100}, 76, Palette::Text);
    a.closeBtn = &close;
}

} // namespace Lumora::UI
