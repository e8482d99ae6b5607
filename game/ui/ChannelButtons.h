#pragma once
// The channel edition's own interface pieces: buttons shown by channel setting
// (ButtonMgr), the global sound switch (MusicManager), the tap-to-fill reward
// panel (ClickRewardPanel) and its holder (PopMgr). Like the channel bridge they
// sit in the global namespace.
#include <string>

#include "engine/core/Tween.h"
#include "engine/ui/UI.h"
#include "game/shared/ProcessState.h"

class ButtonMgr : public Lumora::Engine::Component {
public:
    enum class BTN { REWARD = 0, ORDER = 1, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, INSTALL = 8, NATIVEICON = 9 };
    BTN name = BTN::EXIT;

    // Before the first frame: hides the object, then shows it by `name` and the
    // channel (the language button also on a build without a channel host).
    void Start() override;
    // Whether a button of that kind shows for a channel.
    static bool ShownFor(BTN b, const std::string& channel, bool reward, bool order);

    void clickReward();
    void clickBuy();
    // "lang": "zh" becomes "en", anything else "zh"; every visible text follows.
    static void changeLang();

private:
    void OnClick();
    Lumora::Engine::Handle<Lumora::Engine::UIButton> _btn;
};

// Master volume by the preference "music" (1 on, 0 off), with its two icons.
class MusicManager : public Lumora::Engine::Component {
public:
    Lumora::Engine::Handle<Lumora::Engine::GameObject> music_on, music_off;
    void Awake() override;
    void Update() override;
    static void setMusic(int num);
};

// Tap fast to fill the bar past half: a rewarded video is offered.
class ClickRewardPanel : public Lumora::Engine::Component {
public:
    Lumora::Engine::Handle<Lumora::Engine::UIImage> sliderValue;
    Lumora::Engine::Handle<Lumora::Engine::UIButton> clickBtn;
    // The panel's pulse when tapped (restarted on each tap).
    Lumora::Engine::Handle<Lumora::Engine::GameObject> playAnim;

    float clickValue() const { return _clickValue; }
    void clickValue(float v);
    void OpenPanel();
    void ClosePanel();
    void Init();
    void Start() override;
    void Update() override;

private:
    float _clickValue = 0;
    Lumora::Engine::TweenHandle _anim;
};

class PopMgr : public Lumora::Engine::Component {
public:
    Lumora::Engine::Handle<ClickRewardPanel> clickPanel;
    static inline PopMgr* Instance = nullptr;
    void Start() override;
    void OnDestroy() override;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("PopMgr", Instance);
};
