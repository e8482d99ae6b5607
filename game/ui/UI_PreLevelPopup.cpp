/*
 * Runs the popup between choosing a level and playing it, and builds its widgets. OnShown copies
 * the stored level index into _currentSelectLevel, the stepping buttons change only that copy, and
 * Refresh redraws from it. Start and back merely record an EndCloseAction and call ClosePopup;
 * CloseAnimationComplete then writes the index back and starts the level, leaves the level list in
 * place or opens the menu. The level-10 note further down leads on to the game-ended popup
 * instead.
 */
#include "game/ui/UI_PreLevelPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/platform/DeviceServices.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"
#include "game/progress/PlayerData.h"
#include "game/ui/BoosterIcons.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_BoosterButton.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_LevelEnd.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

namespace {
constexpr float kCardHeight = 1360, kCardHeightNoBoosters = 940;

void SetShown(const Handle<GameObject>& h, bool on) {
    if (auto* go = h.Get(); go && go->ActiveSelf() != on) go->SetActive(on);
}
// A stepping button: interactable and white, or not and gray.
void SetStep(const Handle<GameObject>& h, bool on) {
    auto* go = h.Get();
    if (!go) return;
    if (auto* b = go->GetComponent<UIButton>()) b->interactable = on;
    // Only images with a texture are recoloured. The arrow gets one in BuildPreLevelPopup; an
    // image without a texture keeps the colour it was built with.
    for (auto* img : go->GetComponentsInChildren<UIImage>(true))
        if (img->texture) img->color = on ? Palette::Text : Palette::Quiet;
}
} // namespace

void UI_PreLevelPopup::OnShown() {
    auto& pd = GameDataBase::PlayerData();
    Log::Info(">>>GameDataBase.PlayerData.selectedLevelIdx>>" + std::to_string(pd.selectedLevelIdx()));
    _currentSelectLevel = pd.selectedLevelIdx();
    _backToList = false;
    // The tiles are set up here and not in Refresh, so stepping to another level does not run
    // InitButton on them again.
    SetupBoosterButtons();
    Refresh();
}

void UI_PreLevelPopup::Refresh() {
    SetupProgress();
    SetupNavigation();
    SetupTitle();
}

void UI_PreLevelPopup::SetupBoosterButtons() {
    bool on = Data::BoosterABTestConfig::AreBoostersActive;
    SetShown(boostersRow, on);
    SetShown(shopButton, on);
    // With boosters the face is 1360 high and the edge 1368, without them 940 and 948: the edge
    // stays 8 units taller than the face in both layouts.
    float height = on ? kCardHeight : kCardHeightNoBoosters;
    if (auto* f = cardFace.Get()) f->sizeDelta.y = height;
    if (auto* e = cardEdge.Get()) e->sizeDelta.y = height + 8;
    // The shop button sits at +170, opposite the back button. When it is hidden, back moves from
    // -170 to 0, the middle of the card.
    if (auto* b = backButton.Get())
        if (auto* rt = b->GetComponent<RectTransform>()) rt->anchoredPosition.x = on ? -170.f : 0.f;
    auto* service = BoosterService::Instance();
    for (auto& h : boosterButtons)
        if (auto* b = h.Get()) {
            BoosterType t = b->boosterType;
            // Without a booster service each tile is set up as locked, with no mandatory boosters
            // and an amount of 0.
            bool unlocked = service && service->IsBoosterUnlocked(t);
            int mandatory = service ? service->GetMandatoryBoosterAmmount(t) : 0;
            int amount = service ? service->GetTotalBoosterAmmount(t) : 0;
            b->InitButton(unlocked, mandatory > 0, amount, this);
        }
}

// A highscore for the level selects the stars; without one the progress view is used, which shows
// either the best-try bar or the "new" label. GetLevelHighscore takes the zero-based index,
// GetCompletionPercentage a number one higher: index 4 asks for the percentage of 5.
void UI_PreLevelPopup::SetupProgress() {
    auto& pd = GameDataBase::PlayerData();
    auto score = pd.GetLevelHighscore(_currentSelectLevel);
    if (!score) {
        SetShown(starsBar, false);
        SetShown(progressBar, true);
        int p = pd.GetCompletionPercentage(_currentSelectLevel + 1);
        if (auto* d = progressDisplay.Get()) {
            bool shown = p > 0;
            // The bar's track is the display's parent: both go together.
            auto* track = d->gameObject().Parent();
            SetShown(Handle<GameObject>(track ? track : &d->gameObject()), shown);
            // The clamp keeps the fill within 0 to 1: 37 gives 0.37 and 120 gives 1.
            d->fillAmount = static_cast<float>(std::clamp(p, 0, 100)) / 100.f;
        }
        if (auto* t = newLevelText.Get()) t->gameObject().SetActive(p <= 0);
        return;
    }
    SetShown(progressBar, false);
    SetShown(starsBar, true);
    if (auto* t = newLevelText.Get()) t->gameObject().SetActive(false);
    for (size_t k = 0; k < stars.size(); ++k)
        if (auto* go = stars[k].Get())
            if (auto* img = go->GetComponent<UIImage>()) {
                // Star k is filled while k is below the score, so with 2 stars positions 0 and 1
                // are gold and position 2 is dim.
                bool filled = static_cast<int>(k) < score->stars;
                img->texture = UI_Game::StarPicture(filled);
                img->color = filled ? Palette::Gold : Palette::Dim;
            }
}

// Steps lead from index 0 up to the unlocked one. With 4 unlocked, next is off at 4 and previous
// is off at 0; with 0 unlocked, both are off.
void UI_PreLevelPopup::SetupNavigation() {
    int unlocked = GameDataBase::PlayerData().unlockedLevelIdx();
    SetStep(selectLevelNext, _currentSelectLevel != unlocked);
    SetStep(selectLevelPrevious, _currentSelectLevel != 0);
}

void UI_PreLevelPopup::SetupTitle() {
    if (auto* t = levelNumberText.Get())
        t->text = Localization::GetStringFormatted("preLevel.title", {std::to_string(_currentSelectLevel + 1)});
}

void UI_PreLevelPopup::loadCurtLevel(int level) {
    _currentSelectLevel = level;
    Refresh();
}

// The sum is not range-checked here: the stepping buttons keep it between 0 and the unlocked
// level, because SetupNavigation turns each off at its end. Another caller must keep to that range
// itself.
void UI_PreLevelPopup::SelectLevel(int levelIncrement) {
    _currentSelectLevel += levelIncrement;
    Refresh();
}

std::vector<BoosterType> UI_PreLevelPopup::GetSelectedBoosters() const {
    std::vector<BoosterType> picked;
    for (auto& h : boosterButtons)
        if (auto* b = h.Get(); b && b->isSelected) picked.push_back(b->boosterType);
    return picked;
}

// The level does not start here. The purchases are made while the popup still stands, and
// CloseAnimationComplete does the rest once it sees StartLevel.
void UI_PreLevelPopup::OnConfirmLevelStart() {
    _action = EndCloseAction::StartLevel;
    // Boosters that are not offered cannot be picked, whatever a tile still says.
    if (Data::BoosterABTestConfig::AreBoostersActive)
        if (auto* service = BoosterService::Instance())
            for (BoosterType t : GetSelectedBoosters()) service->PurchaseBooster(t);
    ClosePopup();
}

// Takes one charge of each picked booster. The picks are read from the tiles, so it must run
// before they are deselected or set up anew.
void UI_PreLevelPopup::ConsumeSelectedBoosters() {
    if (auto* service = BoosterService::Instance())
        for (BoosterType t : GetSelectedBoosters()) service->ConsumeBooster(t, 1);
}

void UI_PreLevelPopup::OnBackSelected() {
    _action = EndCloseAction::Home;
    ClosePopup();
}

bool UI_PreLevelPopup::HandleBackPressed() {
    // A back press during an animation is reported as handled but does nothing, so the popup is
    // not closed a second time while it moves.
    if (CanvasController::AnimationCount() > 0) return true;
    auto* list = CanvasController::instance.Get();
    bool overList = false;
    if (list && list->panels.size() > 3)
        if (auto* go = list->panels[static_cast<int>(Panels::Levels)].Get()) overList = go->ActiveInHierarchy();
    // Whether the list is underneath has to be noted before closing; CloseAnimationComplete reads
    // the flag and, if it is set, does not go to the menu despite the Home action.
    _backToList = overList;
    _action = EndCloseAction::Home;
    ClosePopup();
    return true;
}

void UI_PreLevelPopup::RequestGetMore() {
    Analytics::SendDeltaEvent::SetCurrentBtnSrc("btnSrc_preLevelGetMore");
    RequestBoosterStore();
}

void UI_PreLevelPopup::RequestBoosterStore() {
    UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::PreLevelPopup);
    CanvasController::Open(Popups::BoosterShop);
    Analytics::SendDeltaEvent::SetCurrentLcnSrc("lcnSrc_preLevelPopup");
}

void UI_PreLevelPopup::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    // Sets the animation count to 0, the same count that HandleBackPressed tests, so the back key
    // is acted on from here.
    CanvasController::AnimationCount(0);
}

void UI_PreLevelPopup::CloseAnimationComplete() {
    UI_Popup::CloseAnimationComplete();
    // Stored ahead of the branches, so the level the player stepped to is already in the player
    // data when StartSelectedLevel runs or the menu opens.
    GameDataBase::PlayerData().selectedLevelIdx(_currentSelectLevel);
    auto* gm = GameFlow::FindOrCreate();
    if (_action == EndCloseAction::StartLevel) {
        if (gm) {
            gm->CleanupScene();
            gm->StartSelectedLevel();
        }
        return;
    }
    // The flag is copied and cleared at once, so it holds for this one closing only.
    bool backToList = _backToList;
    _backToList = false;
    // The back key over the list only closes the popup; the list stays.
    if (backToList) {
        _action = EndCloseAction::StartLevel;
        return;
    }
    // Only the way home gets here: tweens are stopped, the scene is cleaned up, and the menu opens
    // last.
    Tweens::KillAll();
    if (gm) gm->CleanupScene();
    CanvasController::Open(Panels::Menu);
}

// ---- the level-10 note

void UI_Level10Info::OnShown() {
    GameDataBase::PlayerData().showControlsTutorial(false);
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
}

std::function<void()> UI_Level10Info::OnClosed() {
    // The function captures nothing, so it does not depend on the note still existing when it
    // runs. isFirstTimeOpen is set before the popup opens, so that the opening can see it.
    return [] {
        if (auto* ge = CanvasController::GetPopup<UI_GameEnded>()) ge->isFirstTimeOpen = true;
        CanvasController::Open(Popups::GameEnded);
    };
}

// ---- building

namespace {

// The frame is the tile's root and carries both the UIButton and the UI_BoosterButton. The images
// laid on it have raycastTarget off, so that taps go through to the frame.
UI_BoosterButton& BuildTile(GameObject& row, BoosterType type, float x, UI_PreLevelPopup& popup) {
    auto& frame = MakeImage(row, std::string("Booster") + std::string(BoosterTypeName(type)), {0.5f, 0.5f}, {x, 0},
                            {230, 230}, Palette::Inset, 44);
    auto& b = frame.gameObject().AddComponent<UI_BoosterButton>();
    b.boosterType = type;
    b.boosterFrame = &frame;
    auto& face = MakeImage(frame.gameObject(), "Face", {0.5f, 0.5f}, {0, 0}, {206, 206}, Palette::Panel, 36);
    face.raycastTarget = false;
    auto& glow = MakeImage(frame.gameObject(), "Sparkle", {0.5f, 0.5f}, {0, 12}, {220, 220}, BoosterColor(type));
    glow.texture = ProceduralTextures::SoftGlow();
    glow.raycastTarget = false;
    glow.color = BoosterColor(type).WithAlpha(0.5f);
    b.iconParticles = &glow.gameObject();
    auto& icon = MakeImage(frame.gameObject(), "Icon", {0.5f, 0.5f}, {0, 12}, {140, 140}, BoosterColor(type));
    icon.texture = BoosterIcon(type);
    icon.raycastTarget = false;
    b.boosterIcon = &icon;
    auto& badge = MakeImage(frame.gameObject(), "Status", {1, 0}, {-44, 44}, {64, 64}, Palette::Text);
    badge.raycastTarget = false;
    b.statusIcon = &badge;
    auto& charges = MakeText(frame.gameObject(), "Charges", "0", {1, 0}, {-36, 36}, {90, 70}, 50, Palette::Gold);
    b.boosterCharges = &charges;
    auto& button = frame.gameObject().AddComponent<UIButton>();
    frame.gameObject().AddComponent<ButtonClick>();
    // The click holds a handle rather than a reference: it outlives this call, and does nothing
    // once the tile is gone.
    Handle<UI_BoosterButton> h(b);
    button.SetOnClick([h] {
        if (auto* t = h.Get()) t->ButtonTapped();
    });
    MakeLabel(frame.gameObject(), "Name", "booster." + std::string(BoosterTypeName(type)) + ".short", {0.5f, 0},
              {0, -40}, {240, 60}, 38, Palette::Dim);
    popup.boosterButtons.emplace_back(&b);
    return b;
}

} // namespace

void BuildPreLevelPopup(GameObject& popup) {
    auto& p = popup.AddComponent<UI_PreLevelPopup>();
    auto& card = MakePopupCard(popup, {920, kCardHeight});
    p.cardFace = card.GetComponent<RectTransform>();
    p.cardEdge = card.Parent()->GetComponent<RectTransform>();
    Handle<UI_PreLevelPopup> h(p);
    p.levelNumberText = &MakeText(card, "LevelNumber", "", {0.5f, 1}, {0, -130}, {560, 150}, 96, Palette::Text);
    // The handle and the step are copied into the click because both are locals that end before
    // the first tap. The arrow is given a texture, which SetStep needs to recolour it.
    auto step = [&](const char* name, bool right, int by) {
        auto& b = MakeButton(card, name, "", {0.5f, 1}, {right ? 350.f : -350.f, -130}, {140, 140}, Palette::Inset,
                             [h, by] {
                                 if (auto* q = h.Get()) q->SelectLevel(by);
                             });
        auto& arrow = MakeImage(b.gameObject(), "Arrow", {0.5f, 0.5f}, {0, 0}, {80, 80}, Palette::Text);
        arrow.texture = StepIcon(right);
        arrow.raycastTarget = false;
        return Handle<GameObject>(&b.gameObject());
    };
    p.selectLevelPrevious = step("PreviousLevel", false, -1);
    p.selectLevelNext = step("NextLevel", true, +1);

    // A won level shows its stars; an unfinished one how far it got, or "new".
    auto& starsBar = MakeRect(card, "StarsBar", {0.5f, 1}, {0, -330}, {640, 180});
    for (int k = 0; k < 3; ++k) {
        auto& star = MakeImage(starsBar, "Star" + std::to_string(k), {0.5f, 0.5f}, {(k - 1) * 190.f, k == 1 ? 14.f : -10.f},
                               {160, 160}, Palette::Dim);
        star.texture = UI_Game::StarPicture(false);
        star.raycastTarget = false;
        p.stars.emplace_back(&star.gameObject());
    }
    p.starsBar = &starsBar;
    auto& progressBar = MakeRect(card, "ProgressBar", {0.5f, 1}, {0, -330}, {700, 180});
    auto& track = MakeImage(progressBar, "ProgressTrack", {0.5f, 0.5f}, {0, -30}, {640, 56}, Palette::Inset, 28);
    track.raycastTarget = false;
    auto& fill = MakeImage(track.gameObject(), "Progress", {0.5f, 0.5f}, {0, 0}, {640, 56}, Palette::Warm, 28);
    fill.gameObject().GetComponent<RectTransform>()->Stretch();
    fill.type = UIImage::Type::Filled;
    fill.raycastTarget = false;
    p.progressDisplay = &fill;
    // The caption is a child of the track, so SetupProgress hides it together with the bar. The
    // "new" label hangs on progressBar itself and can show while the track is hidden.
    p.progressText = &MakeLabel(track.gameObject(), "ProgressCaption", "preLevel.bestTry", {0.5f, 0.5f}, {0, 70},
                                {640, 64}, 44, Palette::Dim);
    p.newLevelText = &MakeLabel(progressBar, "NewLevel", "preLevel.new", {0.5f, 0.5f}, {0, 0}, {700, 120}, 72,
                                Palette::Accent);
    p.progressBar = &progressBar;

    // The booster tiles and the hint that names a locked booster's level.
    auto& row = MakeRect(card, "Boosters", {0.5f, 1}, {0, -640}, {860, 360});
    MakeLabel(row, "BoostersCaption", "preLevel.boosters", {0.5f, 1}, {0, -10}, {800, 60}, 44, Palette::Dim);
    BuildTile(row, BoosterType::MagicHat, -270, p);
    BuildTile(row, BoosterType::SpringShoes, 0, p);
    BuildTile(row, BoosterType::MetalBoots, 270, p);
    auto& hint = row.AddComponent<UI_BoosterLockedText>();
    hint.unlockText = &MakeText(row, "UnlockHint", "", {0.5f, 0}, {0, -60}, {800, 60}, 44, Palette::Warm);
    p.boostersRow = &row;

    MakeButton(card, "StartButton", "preLevel.start", {0.5f, 0}, {0, 330}, {600, 170}, Palette::Accent, [h] {
        if (auto* q = h.Get()) q->OnConfirmLevelStart();
    });
    auto& back = MakeButton(card, "BackButton", "common.back", {0.5f, 0}, {-170, 150}, {300, 120}, Palette::Inset, [h] {
        if (auto* q = h.Get()) q->OnBackSelected();
    });
    back.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    p.backButton = &back.gameObject();
    auto& shop = MakeButton(card, "ShopButton", "booster.shop", {0.5f, 0}, {170, 150}, {300, 120}, Palette::Gold, [h] {
        if (auto* q = h.Get()) q->RequestGetMore();
    });
    p.shopButton = &shop.gameObject();
}

void BuildLevel10Info(GameObject& popup) {
    auto& info = popup.AddComponent<UI_Level10Info>();
    auto& card = MakePopupCard(popup, {860, 760});
    MakeLabel(card, "Title", "level10.title", {0.5f, 1}, {0, -130}, {780, 130}, 80);
    MakeLabel(card, "Body", "level10.body", {0.5f, 1}, {0, -300}, {760, 180}, 48, Palette::Dim);
    // The handle has the note's own type, so that the click calls UI_Level10Info::ClosePopup,
    // which passes OnClosed to the base close.
    Handle<UI_Level10Info> h(info);
    auto& ok = MakeButton(card, "OkButton", "common.ok", {0.5f, 0}, {0, 140}, {420, 140}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->ClosePopup();
    });
    info.controlButton = ok.GetComponent<UIImage>();
}

} // namespace Lumora::UI
