/*
 * Keeps each A/B test's stored values in the preferences and turns answer texts into the static
 * settings the game reads. An answer enters through RouteABTestAnswer, which picks a holder by the
 * test's key; that holder compares the text and overwrites its own static fields. The price test
 * and the booster test both write BoosterABTestConfig::AreBoostersActive, so the one handled last
 * decides it. ResetABTestConfigs restores the fields in memory and leaves the preferences as they
 * are.
 */
#include "game/progress/ABTestConfig.h"

#include "engine/io/Prefs.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"

namespace Lumora::HyperCasual {

using Engine::Prefs;

// The preference key is test_key plus a suffix: "Update6_priceTweaking" reads
// "Update6_priceTweaking_group". Changing test_key therefore loses sight of values stored earlier.
std::string ABTestData::Group() const { return Prefs::GetString(test_key + "_group", ""); }
void ABTestData::Group(const std::string& v) {
    Prefs::SetString(test_key + "_group", v);
    Prefs::Save();
}
std::string ABTestData::State() const { return Prefs::GetString(test_key + "_state", ""); }
void ABTestData::State(const std::string& v) {
    Prefs::SetString(test_key + "_state", v);
    Prefs::Save();
}
// Only a stored 1 counts as sent; a missing entry reads as 0 and gives false.
bool ABTestData::DidSendRemoveUsers() const { return Prefs::GetInt(test_key + "_remove_users", 0) == 1; }
void ABTestData::DidSendRemoveUsers(bool v) {
    Prefs::SetInt(test_key + "_remove_users", v ? 1 : 0);
    Prefs::Save();
}

} // namespace Lumora::HyperCasual

namespace Lumora::Game {

using Data::BoosterABTestConfig;
using Engine::Prefs;

// The match is exact and case-sensitive. Any other text selects the default folder, even if an
// earlier answer had chosen the optimized one.
void LevelOptimizationConfig::HandleResponse(const std::string& r) {
    LevelsFolder = r == "Update4OptimizedLevels_B" ? LevelsFolderOptimized : LevelsFolderDefault;
}

void LevelOptimizationConfig2::HandleResponse(const std::string& r) {
    LevelsFolder = r == "Update7_NewLevelFunnelB" ? LevelsFolderOptimized : LevelsFolderDefault;
}

void NativeCampaignConfig::HandleResponse(const std::string& r) {
    isOn = r == "NativeCampaginTest_testON_B" ? true : defaultValue;
}

// Returns true when it has settled the price group itself, and the caller must then leave the
// fields alone. Without a service or an owned booster it changes nothing and returns false.
bool PriceGroupsAbTestConfig::HandlePreviousABTestData() {
    auto* boosters = BoosterService::Instance();
    if (!boosters || !boosters->IsAnyBoosterPurchasedOrUnlocked()) return false;
    priceLevel = 1;
    AreBoostersActive = true;
    BoosterABTestConfig::AreBoostersActive = AreBoostersActive;
    Prefs::SetString(storedGroupKey, "Update6_IAP_MidC");
    return true;
}

// Ownership is checked before the answer is looked at, so a player with a booster stays at price
// level 1 even when the answer is "Update6_IAP_HighD".
void PriceGroupsAbTestConfig::HandleResponse(const std::string& r) {
    if (HandlePreviousABTestData()) return;
    if (r == "Control") {
        AreBoostersActive = false;
        priceLevel = defaultPriceLevel;
    } else if (r == "Update6_IAP_MidC" || r == "Update6_IAP_HighD" || r == "Update6_IAP_LowB") {
        AreBoostersActive = true;
        // MidC gives level 1, HighD 2, and LowB, the only one left here, 3.
        priceLevel = r == "Update6_IAP_MidC" ? 1 : r == "Update6_IAP_HighD" ? 2 : 3;
    } else {
        AreBoostersActive = AreBoostersActiveDefault;
        priceLevel = defaultPriceLevel;
    }
    // The booster switch is a separate variable, so it has to be copied in every branch, including
    // those that turn boosters off.
    BoosterABTestConfig::AreBoostersActive = AreBoostersActive;
    Prefs::SetString(storedGroupKey, r);
}

// True means that the key had a holder, not that the answer was a known one: an unknown answer to
// a known test still returns true.
bool RouteABTestAnswer(const HyperCasual::ABTestData& testData, const std::string& result) {
    const std::string& key = testData.test_key;
    if (key == "NativeCampaginTest") NativeCampaignConfig::HandleResponse(result);
    else if (key == "Update4LevelsOptimization") LevelOptimizationConfig::HandleResponse(result);
    else if (key == "Update5_addingIAPtest") BoosterABTestConfig::HandleResponse(result);
    else if (key == "Update6_priceTweaking") PriceGroupsAbTestConfig::HandleResponse(result);
    else if (key == "Update7_LevelFunnelOptimization") LevelOptimizationConfig2::HandleResponse(result);
    else return false;
    return true;
}

void ResetABTestConfigs() {
    LevelOptimizationConfig::LevelsFolder = LevelOptimizationConfig::LevelsFolderDefault;
    LevelOptimizationConfig2::LevelsFolder = LevelOptimizationConfig2::LevelsFolderDefault;
    PriceGroupsAbTestConfig::AreBoostersActive = PriceGroupsAbTestConfig::AreBoostersActiveDefault;
    PriceGroupsAbTestConfig::priceLevel = PriceGroupsAbTestConfig::defaultPriceLevel;
    NativeCampaignConfig::isOn = NativeCampaignConfig::defaultValue;
    // Set to false, its launch value, and not to AreBoostersActiveDefault, which is true and
    // serves as the fallback for answers.
    BoosterABTestConfig::AreBoostersActive = false;
}

} // namespace Lumora::Game
