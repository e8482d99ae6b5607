// Boosters around play: the service's catalogue and stock (through the saved
// player record), the A/B holders that switch them, and the screens that offer
// them: the pre-level tiles, the shop, the unlock popup and the level end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/player/PlayerController.h"
#include "game/progress/ABTestConfig.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/ui/CanvasController.h"
#include "game/ui/UI_BoosterButton.h"
#include "game/ui/UI_BoosterPopups.h"
#include "game/ui/UI_LevelEnd.h"
#include "game/ui/UI_PreLevelPopup.h"
#include "support/GameSceneTest.h"
#include "support/ShippedLevels.h"

using namespace Lumora;
using namespace Lumora::Engine;
using Data::BoosterABTestConfig;
using Data::GameDataBase;
using Data::GameManager;
using UI::CanvasController;
using UI::Popups;

namespace {

// Runs booster rules and booster screens inside a live game scene. A test sets the state it needs
// in the service, the saved record and the static A/B holders, then steps frames and reads the
// result from popups, tiles or the ball. Much of that state is static and outlives the objects on
// screen, so switches and stock are set before the screen or level that reads them is opened.
class BoosterTest : public Lumora::Testing::GameSceneTest {
protected:
    BoosterTest() : GameSceneTest("boosters") {}
    // Looks the instance up at each call and dereferences it unchecked, so it needs a scene in
    // which the service already exists.
    static BoosterService& Service() { return *BoosterService::Instance(); }
    // Opens the popup and lets 20 frames pass, a third of a second at 60 a second, before handing
    // it out. Callers set the booster switch and the stock first.
    UI::UI_PreLevelPopup& OpenPreLevel() {
        CanvasController::Open(Popups::PreLevelPopup);
        Frames(20);
        return *CanvasController::GetPopup<UI::UI_PreLevelPopup>();
    }
    // Finds a tile by its type, so tests do not depend on the order of the row.
    static UI::UI_BoosterButton& Tile(UI::UI_PreLevelPopup& p, BoosterType t) {
        for (auto& h : p.boosterButtons)
            if (h->boosterType == t) return *h;
        // The return type is a reference, so there is no null to give back; the exception fails
        // the test at once.
        throw std::runtime_error("no tile");
    }
};

// Asks the normal catalogue first, then swaps in one with a single entry, so that the other types
// have no record to answer from.
TEST_F(BoosterTest, TheCatalogueAnswersByTypeAndAMissingEntryGivesNothing) {
    auto& s = Service();
    EXPECT_EQ(s.GetBoosterUnlockLevel(BoosterType::MagicHat), 5);
    EXPECT_EQ(s.GetBoosterNameByType(BoosterType::SpringShoes), "booster.SpringShoes.name");
    Data::BoostersConfiguration partial;
    // The hat's unlock level drops from 5 to 3 here, which shows that the answers below come from
    // this catalogue.
    partial.boosters = {{BoosterType::MagicHat, 3, "hat", "hat.d"}};
    s.boosterConfig = &partial;
    EXPECT_EQ(s.GetBoosterUnlockLevel(BoosterType::MetalBoots), -1);
    EXPECT_EQ(s.GetBoosterNameByType(BoosterType::MetalBoots), "");
    EXPECT_EQ(s.GetBoosterDescriptionByType(BoosterType::MetalBoots), "");
    EXPECT_TRUE(s.IsBoosterUnlockLevel(BoosterType::MetalBoots, 0)) << "no entry: unlockable everywhere";
    struct Case {
        int level;
        bool show;
    } cases[] = {{0, false}, {2, false}, {3, true}, {40, true}};
    // The threshold includes its own level: with the hat at 3, level 2 shows nothing, 3 shows the
    // popup, and 40 still does because the hat has not been unlocked yet.
    for (auto& c : cases) EXPECT_EQ(s.ShouldShowBoosterUnlockedPopup(c.level), c.show) << c.level;
    s.UnlockBooster(BoosterType::MagicHat);
    // The boots are still locked and pass the level check everywhere, yet they have no entry, so
    // they cannot bring the popup up.
    EXPECT_FALSE(s.ShouldShowBoosterUnlockedPopup(40)) << "only catalogued boosters are offered";
    // The hat is already unlocked here, so this answer alone does not mean that something is on
    // offer; ShouldShowBoosterUnlockedPopup has to be asked as well.
    EXPECT_EQ(s.GetCurrentUnlockedBooster(40), BoosterType::MagicHat) << "the answer when none is unlockable";
    // The service was given the address of a local object, so the pointer is cleared before that
    // object goes out of scope.
    s.boosterConfig = nullptr;
}

// Follows the hat's stock as mandatory plus regular: 0+0, then 1+2 after the grant, then 0+2 after
// one purchase. A refused purchase must leave the queue of picks empty.
TEST_F(BoosterTest, ChargesAreGrantedSpentMandatoryFirstAndPicksQueueOnlyWhenPaid) {
    auto& s = Service();
    EXPECT_FALSE(s.PurchaseBooster(BoosterType::MagicHat)) << "no entry, no charge";
    EXPECT_TRUE(s.currentActiveBoosters.empty());
    s.GrantUnlockCharges(BoosterType::MagicHat);
    EXPECT_EQ(s.GetMandatoryBoosterAmmount(BoosterType::MagicHat), 1);
    EXPECT_EQ(s.GetRegularBoosterAmmount(BoosterType::MagicHat), 2);
    EXPECT_TRUE(s.PurchaseBooster(BoosterType::MagicHat));
    EXPECT_EQ(s.GetMandatoryBoosterAmmount(BoosterType::MagicHat), 0) << "mandatory first";
    EXPECT_EQ(s.GetRegularBoosterAmmount(BoosterType::MagicHat), 2);
    EXPECT_FALSE(s.ConsumeBooster(BoosterType::MagicHat, -3)) << "a negative spend would add charges";
    EXPECT_EQ(s.GetTotalBoosterAmmount(BoosterType::MagicHat), 2);
    // Bought in a bundle but never unlocked: still usable.
    s.SetBoosterPurchased(BoosterType::MetalBoots);
    // The boots have no mandatory charge, so the purchase below falls through to the regular ones
    // and takes them from 2 to 1.
    s.AddRegularBoosterCharges(BoosterType::MetalBoots, 2);
    EXPECT_TRUE(s.IsBoosterUnlocked(BoosterType::MetalBoots));
    EXPECT_TRUE(s.PurchaseBooster(BoosterType::MetalBoots));
    EXPECT_EQ(s.GetRegularBoosterAmmount(BoosterType::MetalBoots), 1);
    // The queue keeps the order of purchase and holds successful purchases only; the first,
    // refused hat is not in it.
    EXPECT_EQ(s.currentActiveBoosters, (std::vector<BoosterType>{BoosterType::MagicHat, BoosterType::MetalBoots}));
    // This is a copy, so emptying the service's queue on the next line does not touch it.
    auto handedOver = s.currentActiveBoosters;
    s.ConsumeCurrentActiveBoostres();
    EXPECT_TRUE(s.currentActiveBoosters.empty());
    EXPECT_EQ(handedOver.size(), 2u);
}

// Writes bad numbers straight into the save file, past the service's own checks, to see that they
// are bounded on the way back in.
TEST_F(BoosterTest, ANegativeOrHugeStockInTheSaveIsClamped) {
    Data::PlayerData stored;
    stored.boosterScores[BoosterType::MagicHat] = {-5, -7, true, false};
    // The two amounts add up to 4,000,000,000, more than a 32-bit int can hold, so each has to be
    // bounded before they are summed.
    stored.boosterScores[BoosterType::SpringShoes] = {2'000'000'000, 2'000'000'000, true, false};
    ASSERT_TRUE(Data::FileManager::SaveFile(Data::PlayerData::filePath, stored, true));
    // Drops the record held in memory, so the next question to the service reads the file just
    // saved. It has to come after the save and before the checks.
    GameDataBase::Reset();
    auto& s = Service();
    EXPECT_EQ(s.GetTotalBoosterAmmount(BoosterType::MagicHat), 0);
    EXPECT_EQ(s.GetMandatoryBoosterAmmount(BoosterType::SpringShoes), Data::PlayerData::kMaxCharges);
    EXPECT_EQ(s.GetTotalBoosterAmmount(BoosterType::SpringShoes), 2 * Data::PlayerData::kMaxCharges);
    EXPECT_FALSE(s.PurchaseBooster(BoosterType::MagicHat));
    // The regular stock is already at its cap, so even a huge addition must leave it exactly
    // there.
    s.AddRegularBoosterCharges(BoosterType::SpringShoes, 2'000'000'000);
    EXPECT_EQ(s.GetRegularBoosterAmmount(BoosterType::SpringShoes), Data::PlayerData::kMaxCharges);
}

// One bad entry must not cost the rest of the file: types 7 and 9 are dropped, while their
// neighbours 2 and 1 stay. Numbers out of range are pulled in instead, 99999999 to 1000 and -4 to
// 1.
TEST_F(BoosterTest, TheCatalogueFileDropsUnknownBoostersAndBoundsRewards) {
    auto j = nlohmann::json::parse(R"({
        "boosters": [ { "boosterType": 7, "BoosterUnlockLevel": 1 }, { "boosterType": 2, "BoosterUnlockLevel": 4 } ],
        "initialBoosterUnlockCharges": -4,
        "bundles": [ { "inappName": "b", "boosterRewards": [ { "boosterType": 9, "boosterAmmount": 5 },
                                                             { "boosterType": 1, "boosterAmmount": 99999999 } ] } ] })");
    Data::BoostersConfiguration c;
    from_json(j, c);
    // Stops the test here if the count is wrong, because the next line indexes the list.
    ASSERT_EQ(c.boosters.size(), 1u);
    EXPECT_EQ(c.boosters[0].boosterType, BoosterType::MetalBoots);
    ASSERT_EQ(c.bundles[0].boosterRewards.size(), 1u);
    EXPECT_EQ(c.bundles[0].boosterRewards[0].boosterAmmount, 1000);
    EXPECT_EQ(c.initialBoosterUnlockCharges, 1);
}

// These are the values the other tests start from, with boosters off and price level 1. The
// holders are static, so a value left behind by another test in the same process would show up
// here.
TEST_F(BoosterTest, WithoutAnAnswerEveryHolderKeepsItsDefault) {
    EXPECT_FALSE(BoosterABTestConfig::AreBoostersActive);
    EXPECT_EQ(Game::LevelOptimizationConfig2::LevelsFolder, "GameLevels/");
    EXPECT_EQ(Game::PriceGroupsAbTestConfig::priceLevel, 1);
    EXPECT_TRUE(Game::NativeCampaignConfig::isOn);
}

// Sends each answer both to the router, whose return value says whether the key was known, and
// through the game manager's handler, then reads the holders.
TEST_F(BoosterTest, AnswersGoToTheirTestsHolder) {
    auto* gm = GameManager::Instance();
    HyperCasual::ABTestData test;
    struct Case {
        const char* key;
        const char* answer;
        bool boosters;
        int price;
        bool routed;
    } cases[] = {
        {"Update5_addingIAPtest", "Update5_IAPOn_B", true, 1, true},
        {"Update6_priceTweaking", "Control", false, 1, true},
        {"Update6_priceTweaking", "Update6_IAP_HighD", true, 2, true},
        {"Update6_priceTweaking", "Update6_IAP_LowB", true, 3, true},
        {"SomeOtherTest", "B", false, 1, false},
    };
    // Holders are reset for each case so that answers do not pile up. Without that, the unknown
    // test in the last row would still see boosters on and price level 3 from the row before it.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.answer);
        Game::ResetABTestConfigs();
        test.test_key = c.key;
        EXPECT_EQ(Game::RouteABTestAnswer(test, c.answer), c.routed);
        gm->OnRecieveABTestConfiguration(&test, c.answer);
        EXPECT_EQ(BoosterABTestConfig::AreBoostersActive, c.boosters);
        EXPECT_EQ(Game::PriceGroupsAbTestConfig::priceLevel, c.price);
    }
    // Preferences are not part of that reset: the last answer to the price test is still stored,
    // and the unknown test did not overwrite it.
    EXPECT_EQ(Prefs::GetString("Update6_priceTweakingGroup"), "Update6_IAP_LowB");
    // A player who already has a booster keeps them at the middle price.
    Game::ResetABTestConfigs();
    // The same "Control" answer left boosters off in the table above; owning one booster is what
    // changes the outcome.
    Service().UnlockBooster(BoosterType::MagicHat);
    test.test_key = "Update6_priceTweaking";
    gm->OnRecieveABTestConfiguration(&test, "Control");
    EXPECT_TRUE(BoosterABTestConfig::AreBoostersActive);
    // Price level 1 is also the default, so it is the switch above and the stored group below that
    // show the middle group was chosen.
    EXPECT_EQ(Game::PriceGroupsAbTestConfig::priceLevel, 1);
    EXPECT_EQ(Prefs::GetString("Update6_priceTweakingGroup"), "Update6_IAP_MidC");
    // The test's own values live in the preferences under its key.
    test.test_key = "Update7_LevelFunnelOptimization";
    // Called with a value, these two store it under the test key plus a suffix; the flag is kept
    // as the integer 1.
    test.Group("B");
    test.DidSendRemoveUsers(true);
    EXPECT_EQ(Prefs::GetString("Update7_LevelFunnelOptimization_group"), "B");
    EXPECT_EQ(Prefs::GetInt("Update7_LevelFunnelOptimization_remove_users"), 1);
}

// Routing takes the folder name as given, without checking that the folder exists. The fallback
// shows only once the levels are refreshed, so the count is compared after that.
TEST_F(BoosterTest, ALevelFolderThisBuildDoesNotShipFallsBackToTheShippedLevels) {
    HyperCasual::ABTestData test;
    test.test_key = "Update7_LevelFunnelOptimization";
    Game::RouteABTestAnswer(test, "Update7_NewLevelFunnelB");
    EXPECT_EQ(Game::LevelOptimizationConfig2::LevelsFolder, "GameLevels_1_5_3/");
    GameManager::Instance()->RefreshAllLevels();
    EXPECT_EQ(Data::GameLevelAssets::Instance()->LevelCount(), Testing::ShippedLevelCount()) << "no level is lost";
}

// Sets up one tile of each kind before the popup opens: the hat unlocked with a mandatory charge,
// the shoes unlocked with an empty stock, and the boots still locked.
TEST_F(BoosterTest, TilesShowTheirStockAndTapsDoWhatTheirLookSays) {
    BoosterABTestConfig::SetActive(true);
    auto& s = Service();
    s.UnlockBooster(BoosterType::MagicHat);
    s.AddMandatoryBoosterCharges(BoosterType::MagicHat, 1);
    s.UnlockBooster(BoosterType::SpringShoes); // no charges
    auto& pre = OpenPreLevel();
    using Look = UI::UI_BoosterButton::Look;
    auto& hat = Tile(pre, BoosterType::MagicHat);
    auto& shoes = Tile(pre, BoosterType::SpringShoes);
    auto& boots = Tile(pre, BoosterType::MetalBoots);
    EXPECT_EQ(hat.CurrentLook(), Look::Selected) << "a mandatory charge forces the pick";
    EXPECT_EQ(shoes.CurrentLook(), Look::AddMore);
    EXPECT_EQ(boots.CurrentLook(), Look::Disabled);
    Tap(hat.gameObject());
    EXPECT_TRUE(hat.isSelected) << "a forced pick cannot be undone";
    // A locked tile names its level (numbered from 1) for a while.
    Tap(boots.gameObject());
    // The hint is looked up on the row, not on the tile that was tapped.
    auto* hint = pre.boostersRow->GetComponent<UI::UI_BoosterLockedText>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Showing());
    EXPECT_EQ(hint->unlockText->text, "Unlocks at level 15");
    // A second tap within the time changes the text but does not extend it.
    Frames(90);
    Tap(boots.gameObject());
    EXPECT_TRUE(hint->Showing());
    // Runs to 5 frames past the end of the time counted from the first tap. Had the second tap
    // restarted the clock, about 85 frames would still be left and the hint would be showing.
    Frames(static_cast<int>(UI::UI_BoosterLockedText::kShowSeconds * 60) - 90 + 5);
    EXPECT_FALSE(hint->Showing());
    // No charges: the shop, with the popup held to come back to.
    Tap(shoes.gameObject());
    Frames(30);
    EXPECT_TRUE(PopupShown(Popups::BoosterShop));
    // Calls the popup's own back handler, then leaves 40 frames for the shop to go and the held
    // popup to return.
    CanvasController::GetPopup<UI::UI_BoosterShopPopup>()->OnBackButton();
    Frames(40);
    EXPECT_TRUE(PopupShown(Popups::PreLevelPopup)) << "closing the shop returns to the pre-level popup";
}

// Follows two picks from the tiles to the ball: confirming spends one of the two charges of each,
// and the ball of the new level receives both types.
TEST_F(BoosterTest, StartingWithTwoPicksBuysBothAndTheBallWearsThem) {
    BoosterABTestConfig::SetActive(true);
    auto& s = Service();
    for (auto t : {BoosterType::MagicHat, BoosterType::SpringShoes}) {
        s.UnlockBooster(t);
        s.AddRegularBoosterCharges(t, 2);
    }
    auto& pre = OpenPreLevel();
    // The shoes are picked before the hat on purpose, so that the tile order checked below differs
    // from the order of the taps.
    Tile(pre, BoosterType::SpringShoes).ButtonTapped();
    Tile(pre, BoosterType::MagicHat).ButtonTapped();
    EXPECT_EQ(pre.GetSelectedBoosters(), (std::vector<BoosterType>{BoosterType::MagicHat, BoosterType::SpringShoes}))
        << "in tile order";
    pre.OnConfirmLevelStart();
    Frames(20);
    auto* level = GameManager::Instance()->currentLevel.Get();
    ASSERT_NE(level, nullptr);
    auto* ball = level->PlayerAs<Game::PlayerController>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetCurrentActiveBoosters(),
              (std::vector<BoosterType>{BoosterType::MagicHat, BoosterType::SpringShoes}));
    EXPECT_EQ(ball->jumpsAmmount, 3);
    EXPECT_NE(ball->Aura(), nullptr);
    EXPECT_EQ(s.GetTotalBoosterAmmount(BoosterType::MagicHat), 1);
    EXPECT_EQ(s.GetTotalBoosterAmmount(BoosterType::SpringShoes), 1);
    // The ball still reports both boosters while the service's queue is empty, so the two do not
    // share one list.
    EXPECT_TRUE(s.currentActiveBoosters.empty()) << "the next level starts with no picks";
}

TEST_F(BoosterTest, PicksNeverReachTheBallWhileBoostersAreOff) {
    // Puts the pick straight into the queue, with no purchase, while the switch is at its default
    // of off.
    Service().currentActiveBoosters = {BoosterType::MetalBoots};
    GameManager::Instance()->StartLevel(0, false);
    Frames(2);
    auto* ball = GameManager::Instance()->currentLevel->PlayerAs<Game::PlayerController>();
    EXPECT_TRUE(ball->GetCurrentActiveBoosters().empty());
    EXPECT_FALSE(ball->isSpikeImmune);
    // The queue is emptied even though the pick was not used, so it cannot turn up in a later
    // level.
    EXPECT_TRUE(Service().currentActiveBoosters.empty());
}

// Walks the whole path: the unlock popup comes up in place of the pre-level one, accepting it
// grants one mandatory and two regular charges, and the pre-level popup follows.
TEST_F(BoosterTest, ReachingAnUnlockLevelAnnouncesTheBoosterAndGrantsItsCharges) {
    BoosterABTestConfig::SetActive(true);
    // Index 9 makes two boosters eligible at once, so the test also settles which of them is
    // announced.
    GameDataBase::PlayerData().selectedLevelIdx(9); // past the Magic Hat's and the shoes' levels
    GameManager::Instance()->OpenPreGamePopup();
    Frames(20);
    ASSERT_TRUE(PopupShown(Popups::BoosterUnlocked));
    auto* u = CanvasController::GetPopup<UI::UI_BoosterUnlocked>();
    EXPECT_EQ(u->Type(), BoosterType::MagicHat) << "the first in the catalogue";
    EXPECT_EQ(u->boosterNameText->text, "Magic Hat");
    u->OnTryItNowSelected();
    Frames(20);
    auto& s = Service();
    EXPECT_TRUE(s.IsBoosterUnlocked(BoosterType::MagicHat));
    EXPECT_EQ(s.GetMandatoryBoosterAmmount(BoosterType::MagicHat), 1);
    EXPECT_EQ(s.GetRegularBoosterAmmount(BoosterType::MagicHat), 2);
    EXPECT_TRUE(PopupShown(Popups::PreLevelPopup));
    // The mandatory charge just granted is what selects the tile, with no tap from the player.
    EXPECT_TRUE(Tile(*CanvasController::GetPopup<UI::UI_PreLevelPopup>(), BoosterType::MagicHat).isSelected);
}

TEST_F(BoosterTest, TheBackKeyLeavesTheShopOpenWhileTheStoreCannotBeReached) {
    BoosterABTestConfig::SetActive(true);
    CanvasController::Open(Popups::BoosterShop);
    Frames(20);
    auto* shop = CanvasController::GetPopup<UI::UI_BoosterShopPopup>();
    // The notice is switched on by hand, so the test does not depend on a real connection.
    shop->noInternetNotice->SetActive(true);
    ASSERT_TRUE(shop->IsNoInternetActive());
    Key(Engine::Key::Escape);
    Frames(20);
    EXPECT_TRUE(PopupShown(Popups::BoosterShop));
    shop->noInternetNotice->SetActive(false);
    // The same key now closes the shop, which shows that the notice alone held it open before.
    Key(Engine::Key::Escape);
    Frames(20);
    EXPECT_FALSE(PopupShown(Popups::BoosterShop));
}

TEST_F(BoosterTest, ABundleGrantsItsBoostersForAWatchedVideo) {
    BoosterABTestConfig::SetActive(true);
    // Set before the shop opens, so that its buttons are filled with the variants of this price
    // group.
    Game::PriceGroupsAbTestConfig::priceLevel = 3;
    CanvasController::Open(Popups::BoosterShop);
    Frames(20);
    auto* shop = CanvasController::GetPopup<UI::UI_BoosterShopPopup>();
    auto buttons = shop->gameObject().GetComponentsInChildren<UI::UI_BoosterInappButton>();
    ASSERT_EQ(buttons.size(), 3u);
    auto* small = buttons[0];
    EXPECT_EQ(small->inappInfo.priceLevel, 3) << "the variant of the current price group";
    int fired = 0;
    // The event is static and the handler refers to a local counter, so it is removed again right
    // after the tap.
    int id = UI::UI_BoosterInappButton::ProductPurchasedSuccesfuly.Add([&] { ++fired; });
    Tap(small->button->gameObject()); // the bridge without a host answers the video at once
    UI::UI_BoosterInappButton::ProductPurchasedSuccesfuly.Remove(id);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(Service().IsBoosterUnlocked(BoosterType::MagicHat)) << "bought";
    // Three regular charges arrive with the purchase; the hat counts as unlocked although
    // UnlockBooster was not called.
    EXPECT_EQ(Service().GetRegularBoosterAmmount(BoosterType::MagicHat), 3);
}

// The offer depends on what is unlocked: the booster switch stays at its default here, and the
// level-end popup is not opened.
TEST_F(BoosterTest, TheLevelEndOffersOnlyABoosterThePlayerCanUse) {
    auto* ge = CanvasController::GetPopup<UI::UI_GameEnded>();
    auto* offer = ge->boosterOfferButton->GetComponent<UI::UI_BoosterRVOffer>();
    ASSERT_NE(offer, nullptr);
    offer->ShowButton();
    EXPECT_FALSE(offer->gameObject().ActiveSelf()) << "nothing unlocked: nothing to offer";
    // With only the boots unlocked there is a single possible choice, so the type checked below is
    // certain.
    Service().UnlockBooster(BoosterType::MetalBoots);
    offer->ShowButton();
    ASSERT_TRUE(offer->gameObject().ActiveSelf());
    EXPECT_EQ(offer->boosterType, BoosterType::MetalBoots);
    offer->WatchVideo();
    // The reward is a mandatory charge, the kind that is spent first and forces the pick on its
    // tile.
    EXPECT_EQ(Service().GetMandatoryBoosterAmmount(BoosterType::MetalBoots), 1);
    EXPECT_FALSE(offer->gameObject().ActiveSelf());
}

// The switch is turned on while the scene is already running, so the test goes to the level panel
// and back before it expects the button.
TEST_F(BoosterTest, TheMenuShowsTheShopOnlyWhileBoostersAreOn) {
    auto* holder = CanvasController::Instance()->panels[0]->GetComponent<UI::ShopHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->boosterShopButton->ActiveSelf());
    BoosterABTestConfig::SetActive(true);
    CanvasController::Open(UI::Panels::Levels);
    CanvasController::Open(UI::Panels::Menu);
    Frames(2);
    EXPECT_TRUE(holder->boosterShopButton->ActiveSelf());
    // Taps the button itself, to show that it is not just visible but leads to the shop.
    Tap(*holder->boosterShopButton);
    Frames(20);
    EXPECT_TRUE(PopupShown(Popups::BoosterShop));
}

} // namespace
