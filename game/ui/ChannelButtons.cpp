/*
 * Decides which channel buttons appear, forwards their clicks to the channel bridge, applies the
 * sound preference and runs the tap-to-fill panel. A button asks the bridge once, in Start,
 * whether to show; each click looks the bridge up again, so a missing one makes it a no-op. The
 * tap panel funnels taps, decay and resets through the clickValue setter, which keeps the bar in
 * step and triggers the video.
 */
#include "game/ui/ChannelButtons.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/io/Prefs.h"
#include "game/platform/ChannelBridge.h"
#include "game/ui/Localization.h"

using namespace Lumora;
using namespace Lumora::Engine;

bool ButtonMgr::ShownFor(BTN b, const std::string& ch, bool reward, bool order) {
    // For "vivo" this shows YINSI, KEFU and AGE but not MOREGAME or LANG; kinds without a case
    // stay hidden.
    switch (b) {
    case BTN::REWARD: return reward;
    case BTN::ORDER: return order;
    case BTN::MOREGAME: return ch == "oppo";
    case BTN::YINSI: return ch != "none" && ch != "overseas";
    case BTN::KEFU: return ch == "oppo" || ch == "vivo" || ch == "hwedu";
    case BTN::EXIT: return true;
    case BTN::AGE: return ch != "overseas";
    case BTN::LANG: return ch == "hw";
    default: return false;
    }
}

void ButtonMgr::Start() {
    if (auto* b = GetComponent<UIButton>()) {
        _btn = b;
        Handle<ButtonMgr> self(this);
        b->onClick.Add([self] {
            if (auto* s = self.Get()) s->OnClick();
        });
    }
    // Hidden before the bridge is checked, so without a bridge the button stays hidden.
    gameObject().SetActive(false);
    Constant* bridge = Constant::instance;
    if (!bridge) return;
    bool reward = name == BTN::REWARD && bridge->getReward();
    bool order = name == BTN::ORDER && bridge->getOrder();
    // These three kinds are decided without the channel, so the bridge is not asked for it.
    std::string ch = name == BTN::REWARD || name == BTN::ORDER || name == BTN::EXIT ? "" : bridge->getChannel();
    bool shown = ShownFor(name, ch, reward, order);
    // A build without a channel host (the desktop) has no store to pick the
    // language for the player: the settings offer the switch there.
    if (name == BTN::LANG && !BuildInfo::IsAndroid()) shown = true;
    if (shown) gameObject().SetActive(true);
}

void ButtonMgr::OnClick() {
    Constant* bridge = Constant::instance;
    if (!bridge) return;
    switch (name) {
    case BTN::MOREGAME: bridge->moreGame(); break;
    case BTN::YINSI: bridge->clickYS(); break;
    case BTN::KEFU: bridge->clickKF(); break;
    case BTN::EXIT: bridge->exit(); break;
    case BTN::REWARD: clickReward(); break;
    case BTN::ORDER: clickBuy(); break;
    case BTN::LANG: changeLang(); break;
    default: break;
    }
}

void ButtonMgr::clickReward() {
    if (auto* bridge = Constant::instance) bridge->openVideo([] { Log::Info("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
    if (auto* bridge = Constant::instance) bridge->pay(0, [] { Log::Info("计费回调成功"); });
}

void ButtonMgr::changeLang() {
    std::string next = Prefs::GetString("lang", "") == "zh" ? "en" : "zh";
    Prefs::SetString("lang", next);
    UI::Localization::UseLanguage(next);
}

void MusicManager::Awake() {
    if (!Prefs::HasKey("music")) Prefs::SetInt("music", 1);
}

void MusicManager::Update() {
    int music = Prefs::GetInt("music", 1);
    // Any other stored number leaves the volume and both icons as they are.
    if (music != 0 && music != 1) return;
    AudioSystem::Get().SetMasterVolume(music == 1 ? 1.f : 0.f);
    // The preference is read every frame, so the icons are touched only when their state differs;
    // setMusic need only store the number.
    if (auto* on = music_on.Get(); on && on->ActiveSelf() != (music == 1)) on->SetActive(music == 1);
    if (auto* off = music_off.Get(); off && off->ActiveSelf() != (music == 0)) off->SetActive(music == 0);
}

void MusicManager::setMusic(int num) { Prefs::SetInt("music", num); }

void ClickRewardPanel::clickValue(float v) {
    _clickValue = std::max(0.f, v);
    if (auto* s = sliderValue.Get()) s->fillAmount = _clickValue;
    // Each tap adds 0.08: ignoring the decay, six taps reach 0.48 and the seventh, at 0.56, closes
    // the panel and asks for the video.
    if (_clickValue > 0.5f) {
        ClosePanel();
        if (auto* bridge = Constant::instance) bridge->openVideo([] {});
    }
}

void ClickRewardPanel::Start() {
    if (auto* b = clickBtn.Get()) {
        Handle<ClickRewardPanel> self(this);
        b->onClick.Add([self] {
            auto* s = self.Get();
            if (!s) return;
            s->clickValue(s->clickValue() + 0.08f);
            // Restart the pulse from its beginning.
            if (auto* go = s->playAnim.Get()) {
                // The running pulse is stopped first, or two tweens would write the same scale.
                s->_anim.Kill();
                go->SetLocalScale(1.08f);
                s->_anim = Tweens::ScaleTo(*go, {1, 1}, 0.15f, Ease::OutQuad, true);
            }
        });
    }
}

void ClickRewardPanel::Update() {
    // Drains 0.08 per second, one tap's worth, and stops at 0 because the setter clamps there.
    if (_clickValue > 0) clickValue(_clickValue - 0.08f * Time::deltaTime());
}

void ClickRewardPanel::OpenPanel() {
    // The value is still above half after a video was triggered; showing the panel without this
    // reset would let the next Update trigger another.
    clickValue(0);
    gameObject().SetActive(true);
}

void ClickRewardPanel::ClosePanel() {
    _anim.Kill();
    gameObject().SetActive(false);
}

void ClickRewardPanel::Init() { clickValue(0); }

void PopMgr::Start() {
    Instance = this;
    gameObject().world().MarkDontDestroyOnLoad(gameObject());
}

void PopMgr::OnDestroy() {
    // Cleared only by the current holder, so an older PopMgr going away does not unregister a
    // newer one.
    if (Instance == this) Instance = nullptr;
}
