#pragma once
// The ways to get boosters: the shop popup (BoosterShop) with its bundles, the
// level end's video offer, the try button, the popup that announces a newly
// unlocked booster (BoosterUnlocked) and the menu's shop button. All of it shows
// only while boosters are on (BoosterABTestConfig).
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "game/progress/BoostersConfiguration.h"
#include "game/shared/Event.h"
#include "game/shared/SharedTypes.h"
#include "game/ui/UI_Popup.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

class UI_Menu;

class UI_BoosterShopPopup : public UI_Popup {
public:
    static inline Event<> UI_BoosterShopPopupClosed;
    static inline Event<> UI_RVButtonResolved;
    Engine::Handle<Engine::UIScrollView> scrollRect;
    Engine::Handle<UI_Menu> uiMenu;
    // The notice shown while the store cannot be reached (tagged "noInternetHUD").
    Engine::Handle<Engine::GameObject> noInternetNotice;

    void OnBackButton();
    bool IsNoInternetActive() const;
    static void OnRVButtonResolved() { UI_RVButtonResolved.Invoke(); }
    void OpenAnimationComplete() override;
    void CloseAnimationComplete() override;
    void Update() override;

protected:
    void OnShown() override;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_BoosterShopPopup", UI_BoosterShopPopupClosed, UI_RVButtonResolved);
};

// One bundle: a rewarded video grants its boosters.
class UI_BoosterInappButton : public Engine::Component {
public:
    static inline Event<> ProductPurchasedSuccesfuly;
    std::vector<Data::InappProductInfo> inappInfos;
    Data::InappProductInfo inappInfo;
    Engine::Handle<Engine::UIText> priceTag;
    Engine::Handle<Engine::UIButton> button;

    void RewardPurchase();
    void InitButton();
    // Marks each booster of the bundle purchased and adds its charges.
    static void GrantBundle(const Data::InappProductInfo& bundle);
    void OnEnable() override;

private:
    std::string _productValueString;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_BoosterInappButton", ProductPurchasedSuccesfuly);
};

// The level end's offer after a loss: one booster for a rewarded video.
class UI_BoosterRVOffer : public Engine::Component {
public:
    BoosterType boosterType = BoosterType::MagicHat;
    bool isRandomBooster = true;
    Engine::Handle<Engine::UIImage> boosterIcon;
    Engine::Handle<Engine::UIText> boosterDescription, boosterName;
    bool isStoreRedirect = false;

    void OnGoToShop();
    // Picks the booster, among those the player can use (a charge of a locked one
    // could never be spent), and shows itself; with none it stays hidden.
    void ShowButton();
    void HideButton() { gameObject().SetActive(false); }
    void InitBoosterRVOffer(BoosterType type) { boosterType = type; }
    // `pick` in [0, 1): which booster (uniform over the three).
    void RandomizeBoosterButton(float pick);
    void RandomizeBoosterButton();
    void ApplyVisuals();
    // The video's answer; a watched one adds a mandatory charge.
    void ResolveResult(bool val);
    void WatchVideo();
};

class UI_BoosterTryButton : public Engine::Component {
public:
    BoosterType boosterType = BoosterType::MagicHat;
    void ResolveResult(bool val);
};

class UI_BoosterUnlocked : public UI_Popup {
public:
    enum class EndCloseAction { Home = 0, TryItNow = 1 };
    Engine::Handle<Engine::UIText> boosterNameText, boosterDescription;
    Engine::Handle<Engine::UIImage> boosterImage, boosterSmallIcon;
    Engine::Handle<Engine::UIButton> tryItNowButton, backHomeButton;

    void InitBoosterUnlockedPopup(BoosterType type);
    void OnBackSelected();
    void OnTryItNowSelected();
    BoosterType Type() const { return _boosterType; }
    void Start() override;
    void OpenAnimationComplete() override;
    void CloseAnimationComplete() override;

protected:
    void OnShown() override;

private:
    void SetButtons(bool on);
    BoosterType _boosterType = BoosterType::MagicHat;
    EndCloseAction _action = EndCloseAction::TryItNow;
};

// On the menu: the shop button, shown while boosters are on.
class ShopHolder : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> boosterShopButton;
    static void OpenBoosterShop();
    static void OpenBoosterShopWithPopupOnHold();
    void OnEnable() override;
};

void BuildBoosterShop(Engine::GameObject& popup);
void BuildBoosterUnlocked(Engine::GameObject& popup);
// The level end's offer card, under `parent` (hidden).
UI_BoosterRVOffer& BuildBoosterOffer(Engine::GameObject& parent, Engine::Vec2 anchor, Engine::Vec2 pos);
// The menu's shop button.
void BuildShopHolder(Engine::GameObject& menu);

} // namespace Lumora::UI
