/*
 * Runs the booster shop, the booster-unlocked popup, the level end's booster offer and the menu's
 * shop button, and builds their objects. Video rewards go through OpenVideo, whose callback adds
 * charges in BoosterService: regular ones for a bundle, a mandatory one for the offer.
 * UI_PopupRelayer remembers where to return: the level-end popup is put on hold before the shop
 * opens, and the shop reopens it once its own closing is complete. Callbacks keep handles instead
 * of pointers, because the object may be gone when they run.
 */
#include "game/ui/UI_BoosterPopups.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/platform/ChannelBridge.h"
#include "game/progress/ABTestConfig.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"
#include "game/ui/BoosterIcons.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/Localization.h"
#include "game/ui/RewardNotice.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Analytics::SendDeltaEvent;

namespace {
// ShowButton steps through this array by enum value, so its order must match the values 0 to 2 of
// BoosterType.
constexpr BoosterType kAllBoosters[] = {BoosterType::MagicHat, BoosterType::SpringShoes, BoosterType::MetalBoots};

// For a booster whose type name is X, Key(t, "name") gives "booster.X.name".
std::string Key(BoosterType t, const char* what) { return "booster." + std::string(BoosterTypeName(t)) + "." + what; }

// The catalogue's text id for a booster, or the built-in one without an entry.
std::string NameKey(BoosterType t) {
    auto* s = BoosterService::Instance();
    std::string k = s ? s->GetBoosterNameByType(t) : "";
    return k.empty() ? Key(t, "name") : k;
}
// Falls back as NameKey does: no service or an empty entry gives the built-in ".description" key.
std::string DescriptionKey(BoosterType t) {
    auto* s = BoosterService::Instance();
    std::string k = s ? s->GetBoosterDescriptionByType(t) : "";
    return k.empty() ? Key(t, "description") : k;
}

// The bridge receives the callback and decides when it runs. Without a bridge the callback is
// dropped, so nothing is rewarded.
void OpenVideo(std::function<void()> rewarded) {
    if (auto* bridge = Constant::instance) bridge->openVideo(std::move(rewarded));
    else Log::Warning("No channel bridge: the video cannot be shown");
}
} // namespace

// ---- shop

void UI_BoosterShopPopup::OnShown() {
    // Starts every showing at the top instead of where the last visit left the list.
    if (auto* s = scrollRect.Get()) s->SetOffset(0);
}

void UI_BoosterShopPopup::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    // Update ignores the back key while this count is not 0, so it is cleared once the popup
    // stands open.
    CanvasController::AnimationCount(0);
}

// The tag has to match as well, so BuildBoosterShop must set it on the notice. A notice that is
// missing or hidden, itself or through a parent, counts as inactive.
bool UI_BoosterShopPopup::IsNoInternetActive() const {
    auto* n = noInternetNotice.Get();
    return n && n->tag == "noInternetHUD" && n->ActiveInHierarchy();
}

void UI_BoosterShopPopup::OnBackButton() {
    UI_BoosterShopPopupClosed.Invoke();
    if (!IsNoInternetActive()) ClosePopup();
}

void UI_BoosterShopPopup::Update() {
    // The order of the tests matters: HandleBackPressed runs only for a real back press with no
    // animation under way, and true from it leaves the popup open. The offline notice also keeps
    // it open.
    if (Input::BackPressed() && CanvasController::AnimationCount() == 0 && !HandleBackPressed() && !IsNoInternetActive())
        ClosePopup();
}

// The held popup may open only after the base class has finished closing this one. When the shop
// was opened from the menu nothing is on hold, since OpenBoosterShop clears it.
void UI_BoosterShopPopup::CloseAnimationComplete() {
    UI_Popup::CloseAnimationComplete();
    auto* relay = UI_PopupRelayer::Instance();
    if (relay && relay->IsPopupOnHold()) relay->OpenOnHoldPopup();
}

// Chooses the variant for the current price level each time the row is enabled. If several match,
// the last one wins; if none does, inappInfo keeps its value, which BuildBundle sets to the first
// variant.
void UI_BoosterInappButton::OnEnable() {
    for (auto& info : inappInfos)
        if (info.priceLevel == Game::PriceGroupsAbTestConfig::priceLevel) inappInfo = info;
    InitButton();
}

void UI_BoosterInappButton::InitButton() {
    if (auto* b = button.Get()) b->interactable = true;
}

// Marks each booster as purchased and then adds its amount as regular charges, not mandatory ones.
// Without a service nothing is granted.
void UI_BoosterInappButton::GrantBundle(const Data::InappProductInfo& bundle) {
    auto* service = BoosterService::Instance();
    if (!service) return;
    for (auto& r : bundle.boosterRewards) {
        service->SetBoosterPurchased(r.boosterType);
        service->AddRegularBoosterCharges(r.boosterType, r.boosterAmmount);
    }
}

// Once the video is rewarded, the charges are added first, then the notice names them in the
// bundle's order, and the event comes last, so its listeners already find the new charges.
void UI_BoosterInappButton::RewardPurchase() {
    Handle<UI_BoosterInappButton> self(this);
    OpenVideo([self] {
        auto* b = self.Get();
        if (!b) return;
        GrantBundle(b->inappInfo);
        std::vector<std::pair<std::string, int>> granted;
        for (auto& r : b->inappInfo.boosterRewards) granted.emplace_back(NameKey(r.boosterType), r.boosterAmmount);
        RewardNotice::Granted(RewardNotice::Boosters(granted));
        ProductPurchasedSuccesfuly.Invoke();
    });
}

// ---- level-end offer and try button

void UI_BoosterRVOffer::OnGoToShop() {
    UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::GameEnded);
    SendDeltaEvent::SetCurrentBtnSrc("btnSrc_endLevelBoosterOffer");
    SendDeltaEvent::SetCurrentLcnSrc("lcnSrc_endLevelPopup");
    CanvasController::Open(Popups::BoosterShop);
}

void UI_BoosterRVOffer::RandomizeBoosterButton(float pick) {
    int i = std::clamp(static_cast<int>(pick * 3), 0, 2);
    boosterType = kAllBoosters[i];
    ApplyVisuals();
}

void UI_BoosterRVOffer::RandomizeBoosterButton() {
    // A fixed seed keeps headless runs repeatable.
    static std::mt19937 rng(12);
    RandomizeBoosterButton(std::uniform_real_distribution<float>(0.f, 1.f)(rng));
}

void UI_BoosterRVOffer::ShowButton() {
    auto* service = BoosterService::Instance();
    // Without a service no booster counts as unlocked, so the offer ends up hidden.
    auto usable = [service](BoosterType t) { return service && service->IsBoosterUnlocked(t); };
    if (isRandomBooster) {
        RandomizeBoosterButton();
        // Step on to the next usable one, so the pick stays uniform among them.
        for (int i = 0; i < 3 && !usable(boosterType); ++i)
            boosterType = kAllBoosters[(static_cast<int>(boosterType) + 1) % 3];
    }
    // Reached with a locked fixed booster, or when three steps have led back to the first pick
    // without finding an unlocked one.
    if (!usable(boosterType)) {
        HideButton();
        return;
    }
    // Needed again after a random pick, because stepping on changes boosterType after
    // RandomizeBoosterButton has already drawn it.
    ApplyVisuals();
    gameObject().SetActive(true);
}

// Sets keys, not finished strings, so that a change of language refreshes the name and description
// of an offer on screen.
void UI_BoosterRVOffer::ApplyVisuals() {
    if (auto* t = boosterName.Get()) t->SetKey(NameKey(boosterType));
    if (auto* t = boosterDescription.Get()) t->SetKey(DescriptionKey(boosterType));
    if (auto* i = boosterIcon.Get()) {
        i->texture = BoosterIcon(boosterType);
        i->color = BoosterColor(boosterType);
    }
}

// Only a rewarded video resolves the offer; until the callback comes, nothing here hides it or
// adds a charge.
void UI_BoosterRVOffer::WatchVideo() {
    Handle<UI_BoosterRVOffer> self(this);
    OpenVideo([self] {
        if (auto* o = self.Get()) o->ResolveResult(true);
    });
}

// Either result reports the button as resolved and hides the offer. Only true adds the charge, for
// boosterType as it is at that moment, and without a service both the charge and its notice are
// left out.
void UI_BoosterRVOffer::ResolveResult(bool val) {
    UI_BoosterShopPopup::OnRVButtonResolved();
    if (val)
        if (auto* s = BoosterService::Instance()) {
            s->AddMandatoryBoosterCharges(boosterType, 1);
            RewardNotice::Granted(RewardNotice::Boosters({{NameKey(boosterType), 1}}));
        }
    HideButton();
}

// Adds the same single mandatory charge as the offer but shows no notice, and hides the button
// whatever the result.
void UI_BoosterTryButton::ResolveResult(bool val) {
    if (val)
        if (auto* s = BoosterService::Instance()) s->AddMandatoryBoosterCharges(boosterType, 1);
    gameObject().SetActive(false);
}

// ---- booster unlocked

void UI_BoosterUnlocked::Start() { Log::Info("Start"); }

void UI_BoosterUnlocked::OnShown() {
    // Choosing a button switches both off, so each new showing has to switch them on again.
    SetButtons(true);
    Log::Info("Start");
}

void UI_BoosterUnlocked::SetButtons(bool on) {
    if (auto* b = tryItNowButton.Get()) b->interactable = on;
    if (auto* b = backHomeButton.Get()) b->interactable = on;
}

// Call this before the popup closes: CloseAnimationComplete grants the unlock charges for the type
// stored here. The large picture and the small icon get the same texture and tint, and one that is
// not set is skipped.
void UI_BoosterUnlocked::InitBoosterUnlockedPopup(BoosterType type) {
    _boosterType = type;
    if (auto* t = boosterNameText.Get()) t->SetKey(NameKey(type));
    if (auto* t = boosterDescription.Get()) t->SetKey(DescriptionKey(type));
    for (auto* img : {boosterImage.Get(), boosterSmallIcon.Get()})
        if (img) {
            img->texture = BoosterIcon(type);
            img->color = BoosterColor(type);
        }
}

void UI_BoosterUnlocked::OnBackSelected() {
    // Both buttons go off before the closing starts, so a second tap on either cannot begin
    // another close during the animation.
    SetButtons(false);
    _action = EndCloseAction::Home;
    ClosePopup();
}

void UI_BoosterUnlocked::OnTryItNowSelected() {
    SetButtons(false);
    _action = EndCloseAction::TryItNow;
    ClosePopup();
}

void UI_BoosterUnlocked::OpenAnimationComplete() {
    UI_Popup::OpenAnimationComplete();
    CanvasController::AnimationCount(0);
}

// Runs after either button. The charges are granted before the pre-level popup opens, so that it
// can count them from the start.
void UI_BoosterUnlocked::CloseAnimationComplete() {
    UI_Popup::CloseAnimationComplete();
    // Stops all tweens, not just this popup's, so it has to come before the next popup opens and
    // starts its own.
    Tweens::KillAll();
    if (auto* s = BoosterService::Instance()) s->GrantUnlockCharges(_boosterType);
    CanvasController::Open(Popups::PreLevelPopup);
}

// ---- menu

void ShopHolder::OpenBoosterShop() {
    SendDeltaEvent::SetCurrentBtnSrc("btnSrc_mainBoosterShop");
    SendDeltaEvent::SetCurrentLcnSrc("lcnSrc_mainMenu");
    // A popup still on hold from the level end would otherwise reopen over the menu when the shop
    // closes.
    UI_PopupRelayer::Instance()->RemovePreviousHeldPopup();
    CanvasController::Open(Popups::BoosterShop);
}

// The way in from the level end: the popup put on hold here returns when the shop has closed,
// whereas OpenBoosterShop drops any held one.
void ShopHolder::OpenBoosterShopWithPopupOnHold() {
    SendDeltaEvent::SetCurrentBtnSrc("btnSrc_endLevelShop");
    SendDeltaEvent::SetCurrentLcnSrc("lcnSrc_endLevelPopup");
    UI_PopupRelayer::Instance()->PutPopupOnHold(Popups::GameEnded);
    CanvasController::Open(Popups::BoosterShop);
}

// BuildShopHolder leaves the button hidden, so this is what shows it, and the setting is read
// again each time the menu is enabled.
void ShopHolder::OnEnable() {
    if (auto* b = boosterShopButton.Get()) b->SetActive(Data::BoosterABTestConfig::AreBoostersActive);
}

// ---- building

namespace {

// One bundle row: its caption, what it holds, and the video button.
void BuildBundle(GameObject& list, const std::vector<Data::InappProductInfo>& variants, int index, float y) {
    // The list must hold at least one variant. The first gives the row its caption, icons and
    // amounts.
    const auto& first = variants.front();
    auto& row = MakeImage(list, "Bundle_" + first.inappName, {0.5f, 1}, {0, y}, {820, 300}, Palette::Inset, 40);
    row.raycastTarget = false;
    auto& b = row.gameObject().AddComponent<UI_BoosterInappButton>();
    b.inappInfos = variants;
    b.inappInfo = first;
    MakeLabel(row.gameObject(), "Caption", first.inappName, {0, 1}, {220, -50}, {400, 70}, 50, Palette::Text,
              TextAlign::Left);
    // Icons stand 170 apart with the amount 80 to the right of each, so three rewards have their
    // icons at 70, 240 and 410.
    float x = 70;
    for (auto& r : first.boosterRewards) {
        auto& icon = MakeImage(row.gameObject(), "Icon", {0, 0.5f}, {x, -20}, {90, 90}, BoosterColor(r.boosterType));
        icon.texture = BoosterIcon(r.boosterType);
        icon.raycastTarget = false;
        MakeText(row.gameObject(), "Amount", "×" + std::to_string(r.boosterAmmount), {0, 0.5f}, {x + 80, -40},
                 {80, 60}, 44, Palette::Gold, TextAlign::Left);
        x += 170;
    }
    Handle<UI_BoosterInappButton> h(b);
    // The caption key is empty because the play icon and the price label below are placed on the
    // button instead. Row 0 is named "BundleButton1".
    auto& watch = MakeButton(row.gameObject(), "BundleButton" + std::to_string(index + 1), "", {1, 0.5f}, {-140, -20}, {220, 120}, Palette::Gold,
                             [h] {
                                 if (auto* p = h.Get()) p->RewardPurchase();
                             });
    auto& play = MakeImage(watch.gameObject(), "Play", {0.5f, 0.5f}, {-60, 0}, {50, 50}, Palette::Ink);
    play.texture = StepIcon(true);
    play.raycastTarget = false;
    b.priceTag = &MakeLabel(watch.gameObject(), "Price", "shop.free", {0.5f, 0.5f}, {24, 0}, {130, 80}, 44, Palette::Ink);
    b.button = &watch;
}

} // namespace

void BuildBoosterShop(GameObject& popup) {
    auto& shop = popup.AddComponent<UI_BoosterShopPopup>();
    auto& card = MakePopupCard(popup, {920, 1500});
    MakeLabel(card, "Title", "shop.title", {0.5f, 1}, {0, -120}, {800, 130}, 88, Palette::Gold);
    MakeLabel(card, "Subtitle", "shop.subtitle", {0.5f, 1}, {0, -220}, {800, 70}, 44, Palette::Dim);
    auto& view = MakeRect(card, "BundleList", {0.5f, 0.5f}, {0, -30}, {880, 1000});
    auto& scroll = view.AddComponent<UIScrollView>();
    // Draws nothing, but gives the view an area to touch: the rows have raycastTarget off, so a
    // drag that starts on them can reach the scroll view.
    view.AddComponent<UIImage>().color = Color(0, 0, 0, 0);
    auto& content = MakeRect(view, "Content", {0.5f, 1}, {0, 0}, {0, 0});
    auto* crt = content.GetComponent<RectTransform>();
    // Anchored to both top corners with the pivot at the top, the content takes the view's width
    // and grows downward as its height is set below.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    scroll.content = crt;
    shop.scrollRect = &scroll;
    // One row per bundle name; its variants differ by price group.
    std::vector<std::vector<Data::InappProductInfo>> rows;
    if (auto* config = Data::BoostersConfiguration::Instance())
        for (auto& b : config->bundles) {
            // Rows keep the order in which their names first appear: bundles A, B, A become the
            // rows (A, A) and (B). Without a configuration the list stays empty.
            auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.front().inappName == b.inappName; });
            if (it == rows.end()) rows.push_back({b});
            else it->push_back(b);
        }
    // Positions run downward from the top edge, and each row of height 300 takes a step of 330,
    // which leaves a gap of 30.
    float y = -170;
    for (size_t i = 0; i < rows.size(); ++i) {
        BuildBundle(content, rows[i], static_cast<int>(i), y);
        y -= 330;
    }
    // After the loop y is one step past the last row, so its negative is the height: two rows end
    // at -830 and make the content 830 high.
    crt->sizeDelta = {0, -y};
    auto& offline = MakeLabel(card, "NoInternet", "shop.offline", {0.5f, 0.5f}, {0, 0}, {800, 120}, 54, Palette::Warm);
    // IsNoInternetActive looks for exactly this tag; with another one the notice would no longer
    // keep the shop open.
    offline.gameObject().tag = "noInternetHUD";
    offline.gameObject().SetActive(false);
    shop.noInternetNotice = &offline.gameObject();
    Handle<UI_BoosterShopPopup> h(shop);
    auto& back = MakeButton(card, "BackButton", "common.back", {0.5f, 0}, {0, 130}, {420, 140}, Palette::Inset, [h] {
        if (auto* p = h.Get()) p->OnBackButton();
    });
    back.GetComponentInChildren<UIText>(true)->color = Palette::Text;
}

void BuildBoosterUnlocked(GameObject& popup) {
    auto& u = popup.AddComponent<UI_BoosterUnlocked>();
    auto& card = MakePopupCard(popup, {900, 1300});
    // The title keeps clear of the small icon on its left.
    MakeLabel(card, "Title", "boosterUnlocked.title", {0.5f, 1}, {55, -120}, {680, 130}, 88, Palette::Gold);
    auto& glow = MakeImage(card, "Glow", {0.5f, 1}, {0, -440}, {560, 560}, Color(1, 1, 1, 0.35f));
    glow.texture = ProceduralTextures::SoftGlow();
    glow.raycastTarget = false;
    auto& big = MakeImage(card, "BoosterImage", {0.5f, 1}, {0, -440}, {320, 320}, Palette::Text);
    big.raycastTarget = false;
    u.boosterImage = &big;
    auto& small = MakeImage(card, "BoosterSmallIcon", {0.5f, 1}, {-335, -120}, {90, 90}, Palette::Text);
    small.raycastTarget = false;
    u.boosterSmallIcon = &small;
    // Name and description start empty, and InitBoosterUnlockedPopup gives them their keys along
    // with the pictures.
    u.boosterNameText = &MakeText(card, "BoosterName", "", {0.5f, 1}, {0, -690}, {800, 110}, 72, Palette::Text);
    u.boosterDescription = &MakeText(card, "BoosterDescription", "", {0.5f, 1}, {0, -800}, {780, 120}, 46, Palette::Dim);
    Handle<UI_BoosterUnlocked> h(u);
    u.tryItNowButton = &MakeButton(card, "TryItNowButton", "boosterUnlocked.try", {0.5f, 0}, {0, 300}, {600, 170},
                                   Palette::Accent, [h] {
                                       if (auto* p = h.Get()) p->OnTryItNowSelected();
                                   });
    auto& later = MakeButton(card, "LaterButton", "boosterUnlocked.later", {0.5f, 0}, {0, 130}, {420, 120},
                             Palette::Inset, [h] {
                                 if (auto* p = h.Get()) p->OnBackSelected();
                             });
    later.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    u.backHomeButton = &later;
}

// Returns the offer hidden and with empty texts. The caller keeps the reference and calls
// ShowButton, which settles the booster, fills in the card and activates it if that booster is
// unlocked.
UI_BoosterRVOffer& BuildBoosterOffer(GameObject& parent, Vec2 anchor, Vec2 pos) {
    auto& card = MakeImage(parent, "BoosterOfferButton", anchor, pos, {820, 160}, Palette::Inset, 40);
    card.raycastTarget = false;
    auto& offer = card.gameObject().AddComponent<UI_BoosterRVOffer>();
    auto& icon = MakeImage(card.gameObject(), "Icon", {0, 0.5f}, {90, 0}, {110, 110}, Palette::Text);
    icon.raycastTarget = false;
    offer.boosterIcon = &icon;
    offer.boosterName = &MakeText(card.gameObject(), "Name", "", {0, 0.5f}, {325, 34}, {290, 56}, 44, Palette::Text,
                                  TextAlign::Left);
    offer.boosterDescription = &MakeText(card.gameObject(), "Description", "", {0, 0.5f}, {325, -28}, {290, 70}, 30,
                                         Palette::Dim, TextAlign::Left);
    offer.boosterDescription->wrap = true;
    Handle<UI_BoosterRVOffer> h(offer);
    MakeButton(card.gameObject(), "OfferWatchButton", "offer.watch", {1, 0.5f}, {-125, 0}, {210, 110}, Palette::Gold,
               [h] {
                   if (auto* o = h.Get()) o->WatchVideo();
               });
    card.gameObject().SetActive(false);
    return offer;
}

// The button's action needs no handle, because OpenBoosterShop is static and uses nothing of the
// holder.
void BuildShopHolder(GameObject& menu) {
    auto& holder = menu.AddComponent<ShopHolder>();
    auto& b = MakeButton(menu, "ShopButton", "booster.shop", {1, 1}, {-150, -110}, {220, 96}, Palette::Gold,
                         [] { ShopHolder::OpenBoosterShop(); });
    holder.boosterShopButton = &b.gameObject();
    b.gameObject().SetActive(false);
}

} // namespace Lumora::UI
