/*
 * Runs the two popups that end a level, the revive offer with its countdown and the result card,
 * and builds the widgets of both. The offer moves through states: showing it sets Init, the
 * finished opening animation starts Countdown, and a revive, retry or timeout leaves Countdown, so
 * a late retry or video answer is dropped. The result card reads the player data and the current
 * level when shown, records a first win, then sizes itself around the middle item that is active.
 * Both freeze world time while up, and most ways out wait in a ClosePopup callback before the next
 * screen opens.
 */
#include "game/ui/UI_LevelEnd.h"

#include <cmath>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/SoundManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/progress/SkinsState.h"
#include "game/ui/GameFlow.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/platform/ChannelBridge.h"
#include "game/platform/DeviceServices.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/Localization.h"
#include "game/ui/RewardNotice.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_BoosterPopups.h"
#include "game/ui/UI_Skins.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;
using Game::CurrentLevel;

namespace {
// An empty handle is skipped, so callers need not check whether an element was ever set.
void Show(Handle<GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}
} // namespace

// ---- revive offer

float UI_GameOver::FillFor(float r) {
    // The ring empties in thirteenths rather than smoothly. The first step above r decides: at r =
    // 0.5 that is i = 7 (7/13 is about 0.54), giving 6/13. At r = 0 it is already i = 1, giving
    // 12/13.
    for (int i = 0; i <= 12; ++i)
        if (static_cast<float>(i) / 13.f > r) return 1 - static_cast<float>(i) / 13.f;
    // From r = 12/13 on no step lies above r, so the last thirteenth stays lit until Update sets
    // the fill to 0 at the timeout.
    return 1.f / 13.f;
}

void UI_GameOver::OnShown() {
    // Until the opening animation ends the state is Init, in which Update does not count and Retry
    // does nothing.
    _state = State::Init;
    // The world stands still behind the offer, which is why the countdown uses unscaled time. Of
    // the ways out, only Retry sets the scale back to 1 itself.
    World::Current().SetTimeScale(0);
    if (auto* c = countDown.Get()) c->fillAmount = 1;
    Show(retryButton, false);
    if (auto* b = reviveButton.Get()) b->interactable = true;
    if (auto* t = secondsText.Get()) t->text = std::to_string(_maxOpenedTime);
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
}

void UI_GameOver::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    _state = State::Countdown;
    // Counted from the end of the opening animation, so the animation takes nothing from the
    // player's time.
    _openedWindowTime = 0;
    if (auto* c = countDown.Get()) c->fillAmount = 1;
    Show(retryButton, true);
    if (auto* b = reviveButton.Get()) b->interactable = true;
}

void UI_GameOver::Update() {
    UI_Popup::Update();
    if (_state != State::Countdown) return;
    // Unscaled on purpose: the time scale is 0 here, and a scaled delta would never bring the
    // offer to its end.
    _openedWindowTime += World::Current().unscaledDeltaTime();
    if (_openedWindowTime > _maxOpenedTime) {
        if (auto* c = countDown.Get()) c->fillAmount = 0;
        if (auto* t = secondsText.Get()) t->text = "0";
        TimeOut();
        // Returns so that the lines below do not overwrite the emptied ring; FillFor would light a
        // thirteenth of it again.
        return;
    }
    if (_openedWindowTime > 0.2f * _maxOpenedTime) Show(retryButton, true);
    if (auto* c = countDown.Get()) c->fillAmount = FillFor(_openedWindowTime / _maxOpenedTime);
    // Rounded up, so the figure counts whole seconds still begun: with 2.3 seconds left it reads
    // 3, and 0 comes only with the timeout.
    if (auto* t = secondsText.Get())
        t->text = std::to_string(static_cast<int>(std::ceil(_maxOpenedTime - _openedWindowTime)));
}

bool UI_GameOver::IsDebuggingRVRevive() {
    // Needs both a debug build and the preference set to 1; the preference defaults to 0, so a
    // debug build alone still goes through the video.
    return BuildInfo::IsDebugBuild() && Prefs::GetInt("debug_free_rv", 0) == 1;
}

void UI_GameOver::SimulateRVReviveSuccess() {
    // Leaving Countdown first stops Update from timing the offer out while the popup closes.
    _state = State::Revive;
    Show(retryButton, false);
    if (auto* b = reviveButton.Get()) b->interactable = false;
    ClosePopup([] {
        if (auto* gm = GameFlow::FindOrCreate()) gm->RevivePlayer();
    });
}

void UI_GameOver::Revive() {
    if (IsDebuggingRVRevive()) {
        SimulateRVReviveSuccess();
        return;
    }
    if (_state != State::Countdown) return;
    auto* gm = GameFlow::FindOrCreate();
    if (!gm) return;
    // The same accept path as the headless `--revive accept`: the video, then
    // this popup closes and the ball comes back when it has.
    Handle<UI_GameOver> self(this);
    // The state stays Countdown until the video answers, so the offer can still time out or be
    // retried meanwhile. The handle, rather than a plain pointer, lets the answer notice that the
    // popup is gone.
    gm->AcceptRevive([self](std::function<void()> revive) {
        auto* p = self.Get();
        // A video reported after the offer ended (timed out, retried) revives nothing.
        if (!p || p->_state != State::Countdown || !p->gameObject().ActiveInHierarchy()) return;
        p->_state = State::Revive;
        if (auto* b = p->reviveButton.Get()) b->interactable = false;
        Log::Info("RV: 'Used revive' rv here!");
        RewardNotice::Granted(RewardNotice::Revive());
        p->ClosePopup(std::move(revive));
    });
}

void UI_GameOver::Retry() {
    if (_state != State::Countdown) return;
    // Set before anything else so that a second press, or a video answer arriving now, fails its
    // Countdown check.
    _state = State::Retry;
    if (auto* b = reviveButton.Get()) b->interactable = false;
    Show(retryButton, false);
    auto* gm = GameFlow::FindOrCreate();
    if (gm) gm->CleanupScene();
    World::Current().SetTimeScale(1);
    // Unlike the other exits this one passes no callback: the pre-game popup is asked for right
    // after the close is requested.
    ClosePopup();
    if (gm) {
        gm->SetReplay(true);
        gm->OpenPreGamePopup();
    }
}

void UI_GameOver::TimeOut() {
    // Keeps DeclineRevive from being requested twice for one offer.
    if (_state == State::Timeout) return;
    _state = State::Timeout;
    ClosePopup([] {
        if (auto* gm = GameFlow::FindOrCreate()) gm->DeclineRevive();
    });
}

bool UI_GameOver::HandleBackPressed() {
    // Back counts as declining, but only during the countdown. The result is true in every state,
    // also when the press did nothing.
    if (_state == State::Countdown) TimeOut();
    return true;
}

// ---- level end

namespace {
constexpr const char* kDisplayCountKey = "GameEndedDisplayCount";
} // namespace

// A missing key reads as 0, and the bounds passed along keep the count from being negative.
int UI_GameEnded::menuDisplayCount() { return Prefs::GetInt(kDisplayCountKey, 0, 0, INT_MAX); }
void UI_GameEnded::menuDisplayCount(int v) {
    Prefs::SetInt(kDisplayCountKey, v);
    Prefs::Save();
}
void UI_GameEnded::CountDisplay() {
    // Saturates: a count edited up to the int limit stays there instead of wrapping.
    Prefs::AddToCounter(kDisplayCountKey, 1);
    Prefs::Save();
}

bool UI_GameEnded::IsLastLevel() const {
    auto* assets = Data::GameLevelAssets::Instance();
    // levelIdx counts from zero: with 40 levels the last is 39. It is filled in by OnShown, so the
    // answer holds only after that. Without the level assets no level counts as the last.
    return assets && levelIdx == assets->LevelCount() - 1;
}

void UI_GameEnded::TogglePositionSwitch(bool on) {
    for (auto* s : gameObject().GetComponentsInChildren<UI_PositionSwitch>(true)) s->Toggle(on);
}

void UI_GameEnded::OnNativeCampaignActive() {
    // This comes on top of the display OnShown counts, so one showing can raise the counter twice.
    CountDisplay();
    TogglePositionSwitch(true);
}

void UI_GameEnded::OnShown() {
    CountDisplay();
    // Compared after this showing was counted. With nextDisplayOfNative at 3 and 1 stored, the
    // count becomes 2 and the switch goes off; at the next showing it is 3 and the switch is left
    // as it is.
    if (menuDisplayCount() < nextDisplayOfNative) TogglePositionSwitch(false);
    World::Current().SetTimeScale(0);
    auto& pd = GameDataBase::PlayerData();
    bool won = pd.wonLastGame;
    for (auto& e : wonElements) Show(e, won);
    for (auto& e : lostElements) Show(e, !won);
    auto* level = CurrentLevel();
    if (auto* t = winText.Get())
        t->text = won ? Localization::GetStringFormatted("gameEnded.won", {std::to_string(level ? level->levelIdx : 0)})
                      : Localization::GetString("gameEnded.lost");
    // Must be read before IsLastLevel, which compares it, and before a win moves the selection on.
    levelIdx = pd.selectedLevelIdx();
    bool last = IsLastLevel();
    // The two panels exclude each other. A lost last level still gets the ordinary panel, because
    // that one holds the retry button.
    Show(anyLevelWinPanel, !last || !won);
    Show(lastLevelWinPanel, last && won);
    if (last && isFirstTimeOpen) Analytics::SendDeltaEvent::EndOfContent();
    int stars = pd.starsCollectedInLevel;
    for (size_t i = 0; i < starImages.size(); ++i)
        if (auto* go = starImages[i].Get())
            if (auto* img = go->GetComponent<UIImage>())
                img->color = static_cast<int>(i) < stars ? Palette::Gold : Palette::Quiet;
    int lit = level ? level->LitBlockCount() : 0;
    int count = level ? static_cast<int>(level->blocks.size()) : 0;
    if (auto* d = detailText.Get())
        d->text = won ? Localization::GetStringFormatted("gameEnded.points", {std::to_string(pd.ingamePoints())})
                      : Localization::GetStringFormatted("gameEnded.blocksLit",
                                                         {std::to_string(lit), std::to_string(count)});
    if (won) {
        Sound::SoundManager::PlaySound("WinnerJingle");
        // Guards the progress: a showing that is not the first neither records the score again nor
        // moves the selection another level on.
        if (isFirstTimeOpen) {
            Analytics::SendDeltaEvent::MissionCompleted();
            pd.SetHighscore(levelIdx, pd.ingamePoints(), pd.starsCollectedInLevel);
            // From here the selection is one past the level just played, which Retry has to undo.
            pd.selectedLevelIdx(levelIdx + 1);
            pd.QueueSaveData();
        }
    } else {
        // A level with no blocks, or no current level, gives a count of 0 and an empty bar instead
        // of a division by zero. 12 lit of 40 fills 0.3.
        if (auto* p = progressDisplay.Get()) p->fillAmount = count > 0 ? static_cast<float>(lit) / count : 0.f;
        pd.ingamePoints(0);
        pd.jumpCount(2147483647);
    }
    // The first skin a newly met condition unlocked is announced; otherwise a
    // lost level offers a booster, when boosters are on.
    auto newSkins = Data::SkinsState::CheckConditionsForNewSkins();
    auto* badge = newSkinsButton ? newSkinsButton->GetComponent<SkinUnlockedButton>() : nullptr;
    if (badge && !newSkins.empty()) badge->Show(*newSkins.front());
    else Show(newSkinsButton, false);
    // When the button lacks its offer component, the object itself is hidden instead.
    if (auto* offer = boosterOfferButton ? boosterOfferButton->GetComponent<UI_BoosterRVOffer>() : nullptr) {
        if (newSkins.empty() && Data::BoosterABTestConfig::AreBoostersActive && !won) offer->ShowButton();
        else offer->HideButton();
    } else {
        Show(boosterOfferButton, false);
    }
    // Has to follow the choice above, since the fitting goes by which item is active. ShowButton
    // may also leave the offer hidden.
    FitCard();
    // The result goes to disk now rather than at the menu's idle save: a phone
    // (or a browser tab) may be closed from this popup with no pause first.
    if (isFirstTimeOpen) {
        pd.SaveQueued();
        Data::GameData::SaveQueued();
        Prefs::Save();
    }
}

void UI_GameEnded::FitCard() {
    float middle = 0;
    // The skin badge comes first, and the loop stops at the first active item that has a rect, so
    // the card makes room for one at most.
    for (GameObject* item : {newSkinsButton.Get(), boosterOfferButton.Get()}) {
        if (!item || !item->ActiveSelf()) continue;
        auto* rt = item->GetComponent<RectTransform>();
        if (!rt) continue;
        middle = rt->sizeDelta.y;
        // Measured from the card's bottom edge, where both items are anchored: above the button
        // rows and one gap, plus half the item's height to reach its centre.
        rt->anchoredPosition.y = kBottomPart + kSpacing + middle / 2;
        break;
    }
    _middleFitted = middle > 0;
    // An item adds its height and one more gap. The title, stars and detail hang from the top and
    // the buttons from the bottom, so a new height only widens or narrows the space between them.
    float height = kTopPart + kSpacing + (middle > 0 ? middle + kSpacing : 0) + kBottomPart;
    if (auto* face = cardFace.Get()) face->sizeDelta = {kCardWidth, height};
    // The edge is the card's parent and stays 8 units larger both ways, so the rim keeps its width
    // at every card height.
    if (auto* edge = cardEdge.Get()) edge->sizeDelta = {kCardWidth + 8, height + 8};
}

void UI_GameEnded::Update() {
    UI_Popup::Update();
    auto shown = [](const Handle<GameObject>& h) { return h && h->ActiveSelf(); };
    // The middle item can come or go while the popup is open. Comparing with what was last fitted
    // avoids laying the card out again each frame.
    if (_middleFitted != (shown(newSkinsButton) || shown(boosterOfferButton))) FitCard();
}

void UI_GameEnded::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    // Done only now, so the panels stay up behind the popup until it has finished opening.
    if (auto* c = CanvasController::instance.Get()) c->CloseAllPanels();
}

void UI_GameEnded::GoNext() {
    for (auto& a : anims)
        if (auto* go = a.Get()) Tweens::ScaleTo(*go, {0, 0}, 0.2f, Ease::InBack, true);
    // After a loss there is no next level to go to, so this becomes a retry.
    if (!GameDataBase::PlayerData().wonLastGame) {
        Retry();
        return;
    }
    ClosePopup([] {
        auto* shop = Platform::StoreEnforceService::Instance();
        // The shop comes before the next level only when boosters are on, the store service exists
        // and its condition is met. The pre-level popup is then put on hold rather than opened
        // from here.
        if (Data::BoosterABTestConfig::AreBoostersActive && shop && shop->IsConditionMet()) {
            UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::PreLevelPopup);
            CanvasController::Open(Popups::BoosterShop);
            Prefs::SetInt(Platform::StoreEnforceService::isStoreShown, 1);
            return;
        }
        UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::GameEnded);
        World::Current().SetTimeScale(1);
        if (auto* gm = GameFlow::FindOrCreate()) {
            gm->SetReplay(false);
            gm->OpenPreGamePopup();
        }
    });
}

void UI_GameEnded::Retry() {
    Log::Info("retry");
    auto& pd = GameDataBase::PlayerData();
    // A first win moved the selection on by one, so a replay steps back: after winning index 4 it
    // is 5 and returns to 4. The last level is excepted, and the result never falls below 0.
    if (pd.wonLastGame && !IsLastLevel()) pd.selectedLevelIdx(std::max(0, pd.selectedLevelIdx() - 1));
    if (auto* gm = GameFlow::FindOrCreate()) gm->SetReplay(true);
    ClosePopup([] {
        // Set inside the callback, so the world stays frozen until the popup has closed.
        World::Current().SetTimeScale(1);
        if (auto* gm = GameFlow::FindOrCreate()) gm->OpenPreGamePopup();
    });
}

namespace {
// Shared by the buttons that leave the level: close, clear the scene, then open the target. The
// callback holds only the next step and not the popup, so it does not depend on the popup after
// closing. Without a GameFlow the clearing is skipped and the target still opens.
void CleanupThen(UI_GameEnded& p, std::function<void()> next) {
    p.ClosePopup([next = std::move(next)] {
        if (auto* gm = GameFlow::FindOrCreate()) gm->CleanupScene();
        next();
    });
}
} // namespace

void UI_GameEnded::GoBack() {
    CleanupThen(*this, [] { CanvasController::Open(Panels::Menu); });
}
void UI_GameEnded::OpenSkinsMenu() {
    CleanupThen(*this, [] { CanvasController::Open(Panels::Skins); });
}
void UI_GameEnded::OpenLevelsMenu() {
    CleanupThen(*this, [] { CanvasController::Open(Panels::Levels); });
}
void UI_GameEnded::OpenSettings() {
    CleanupThen(*this, [] { CanvasController::Open(Popups::Settings); });
}

// ---- building

void BuildGameOver(GameObject& popup) {
    auto& g = popup.AddComponent<UI_GameOver>();
    auto& card = MakePopupCard(popup, {880, 1200});
    MakeLabel(card, "Title", "revive.title", {0.5f, 1}, {0, -120}, {800, 140}, 92);
    auto& track = MakeImage(card, "RingTrack", {0.5f, 1}, {0, -460}, {400, 400}, Palette::Inset);
    track.texture = ProceduralTextures::Ring(256, 0.13f);
    track.raycastTarget = false;
    // Same picture, size and place as the track beneath, so the track shows through wherever the
    // countdown has emptied the ring.
    auto& ring = MakeImage(card, "CountDown", {0.5f, 1}, {0, -460}, {400, 400}, Palette::Accent);
    ring.texture = ProceduralTextures::Ring(256, 0.13f);
    ring.type = UIImage::Type::Filled;
    ring.fillMethod = UIImage::FillMethod::Radial360;
    ring.raycastTarget = false;
    g.countDown = &ring;
    g.secondsText = &MakeText(card, "Seconds", "8", {0.5f, 1}, {0, -460}, {260, 200}, 150, Palette::Text);
    MakeLabel(card, "Body", "revive.body", {0.5f, 1}, {0, -740}, {780, 90}, 48, Palette::Dim);
    // The buttons capture a handle instead of the component, so a press after the popup is gone
    // does nothing.
    Handle<UI_GameOver> h(g);
    g.reviveButton = &MakeButton(card, "ReviveButton", "revive.revive", {0.5f, 0}, {0, 260}, {600, 160},
                                 Palette::Accent, [h] {
                                     if (auto* p = h.Get()) p->Revive();
                                 });
    g.reviveButton->firstFocus = true;
    auto& retry = MakeButton(card, "RetryButton", "revive.retry", {0.5f, 0}, {0, 100}, {440, 110}, Palette::Inset,
                             [h] {
                                 if (auto* p = h.Get()) p->Retry();
                             });
    retry.GetComponentInChildren<UIText>(true)->color = Palette::Dim;
    g.retryButton = &retry.gameObject();
}

void BuildGameEnded(GameObject& popup) {
    auto& ge = popup.AddComponent<UI_GameEnded>();
    // The height is only a start value; the FitCard call at the end replaces it.
    auto& card = MakePopupCard(popup, {UI_GameEnded::kCardWidth, 1240});
    ge.cardFace = card.GetComponent<RectTransform>();
    if (GameObject* edge = card.Parent()) ge.cardEdge = edge->GetComponent<RectTransform>();
    ge.winText = &MakeText(card, "WinText", "", {0.5f, 1}, {0, -130}, {820, 150}, 88, Palette::Text);
    for (int i = 0; i < 3; ++i) {
        // The offsets are -190, 0 and 190, with the middle star 30 units higher than its
        // neighbours.
        auto& star = MakeImage(card, "Star" + std::to_string(i), {0.5f, 1}, {(i - 1) * 190.f, i == 1 ? -330.f : -360.f},
                               {170, 170}, Palette::Gold);
        star.texture = ProceduralTextures::Star();
        star.raycastTarget = false;
        ge.starImages.push_back(&star.gameObject());
        // Listed twice on purpose: starImages decides each star's colour, wonElements whether it
        // shows at all.
        ge.wonElements.push_back(&star.gameObject());
    }
    // A lost level shows how far it got.
    auto& bar = MakeImage(card, "ProgressTrack", {0.5f, 1}, {0, -360}, {640, 56}, Palette::Inset, 28);
    bar.raycastTarget = false;
    auto& fill = MakeImage(bar.gameObject(), "Progress", {0.5f, 0.5f}, {0, 0}, {640, 56}, Palette::Warm, 28);
    fill.gameObject().GetComponent<RectTransform>()->Stretch();
    fill.type = UIImage::Type::Filled;
    fill.raycastTarget = false;
    ge.progressDisplay = &fill;
    ge.lostElements.push_back(&bar.gameObject());
    ge.detailText = &MakeText(card, "Detail", "", {0.5f, 1}, {0, -520}, {800, 90}, 58, Palette::Dim);

    Handle<UI_GameEnded> h(ge);
    auto& any = MakeFill(card, "AnyLevelWinPanel");
    ge.anyLevelWinPanel = &any;
    auto& next = MakeButton(any, "NextButton", "gameEnded.next", {0.5f, 0}, {0, 370}, {600, 170}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->GoNext();
    });
    next.firstFocus = true;
    ge.wonElements.push_back(&next.gameObject());
    // Sits exactly where the next button does. One is a won element and the other a lost one, so
    // only one shows, and both can ask for the first focus.
    auto& retryBig = MakeButton(any, "RetryButton", "gameEnded.retry", {0.5f, 0}, {0, 370}, {600, 170}, Palette::Warm,
                                [h] {
                                    if (auto* p = h.Get()) p->Retry();
                                });
    retryBig.firstFocus = true;
    ge.lostElements.push_back(&retryBig.gameObject());
    auto& last = MakeFill(card, "LastLevelWinPanel");
    MakeLabel(last, "AllDone", "gameEnded.lastLevel", {0.5f, 0}, {0, 370}, {800, 120}, 60, Palette::Gold);
    ge.lastLevelWinPanel = &last;

    // Takes the handler as a member pointer, so each button needs only its name, caption and
    // place. At 250 wide and 280 apart the buttons leave gaps of 30.
    auto row = [&](const char* name, const char* key, float x, void (UI_GameEnded::*f)()) {
        auto& b = MakeButton(card, name, key, {0.5f, 0}, {x, 150}, {250, 120}, Palette::Inset, [h, f] {
            if (auto* p = h.Get()) (p->*f)();
        });
        // One size for the row: the longest caption (SETTINGS) fits at it, so
        // no caption shrinks alone; the caption reaches closer to the ends.
        auto* caption = b.GetComponentInChildren<UIText>(true);
        caption->color = Palette::Text;
        caption->fontSize = 44;
        caption->gameObject().GetComponent<RectTransform>()->sizeDelta = {-30, 0};
        return &b.gameObject();
    };
    row("MenuButton", "gameEnded.menu", -280, &UI_GameEnded::GoBack);
    // Replay and settings share the middle slot: the first shows after a win, the second after a
    // loss. The menu and levels buttons are in neither list and stay for both results.
    ge.wonElements.push_back(row("ReplayButton", "gameEnded.replay", 0, &UI_GameEnded::Retry));
    ge.lostElements.push_back(row("SettingsButton", "menu.settings", 0, &UI_GameEnded::OpenSettings));
    row("LevelsButton", "menu.levels", 280, &UI_GameEnded::OpenLevelsMenu);
    // Placed and the card sized when the popup shows (FitCard).
    ge.newSkinsButton = &BuildSkinUnlockedButton(card, {0.5f, 0}, {0, 0}, [h] {
                             if (auto* p = h.Get()) p->OpenSkinsMenu();
                         }).gameObject();
    ge.boosterOfferButton = &BuildBoosterOffer(card, {0.5f, 0}, {0, 0}).gameObject();
    ge.FitCard();
}

} // namespace Lumora::UI
