#pragma once
// Settings that remote A/B tests may vary per player: the level folder, the
// price group of booster bundles (which also switches boosters), and the native
// campaign. Each holder starts with its default at every launch and applies one
// test answer with HandleResponse; no A/B service is part of the game, so a
// normal run keeps every default. Answers arrive through
// GameManager::OnRecieveABTestConfiguration.
#include <string>
#include <vector>
#include "game/shared/ProcessState.h"

namespace Lumora::HyperCasual {

// One test: its name and the answers it knows, with three values in the
// preference store under keys built from the name. Setting one saves the store.
class ABTestData {
public:
    std::string test_key;
    std::vector<std::string> validResponses;

    std::string Group() const;
    void Group(const std::string& v);
    std::string State() const;
    void State(const std::string& v);
    bool DidSendRemoveUsers() const;
    void DidSendRemoveUsers(bool v);
};

} // namespace Lumora::HyperCasual

namespace Lumora::Game {

struct LevelOptimizationConfig {
    static inline const std::string LevelsFolderDefault = "GameLevels/";
    static inline const std::string LevelsFolderOptimized = "GameLevels_1_4_5/";
    static inline std::string LevelsFolder = LevelsFolderDefault;
    static void HandleResponse(const std::string& r);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("LevelOptimizationConfig", LevelsFolder);
};

// The folder the level catalogue reads at its next refresh.
struct LevelOptimizationConfig2 {
    static inline const std::string LevelsFolderDefault = "GameLevels/";
    static inline const std::string LevelsFolderOptimized = "GameLevels_1_5_3/";
    static inline std::string LevelsFolder = LevelsFolderDefault;
    static void HandleResponse(const std::string& r);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("LevelOptimizationConfig2", LevelsFolder);
};

struct PriceGroupsAbTestConfig {
    static inline bool AreBoostersActiveDefault = false;
    static inline bool AreBoostersActive = false;
    static inline int defaultPriceLevel = 1;
    static inline int priceLevel = 1; // the shop offers the bundles of this price level
    static inline const std::string storedGroupKey = "Update6_priceTweakingGroup";
    static void HandleResponse(const std::string& r);
    // A player who already has a booster keeps boosters at the middle price.
    static bool HandlePreviousABTestData();

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("PriceGroupsAbTestConfig", AreBoostersActiveDefault, AreBoostersActive, defaultPriceLevel, priceLevel);
};

struct NativeCampaignConfig {
    static inline bool defaultValue = true;
    static inline bool isOn = defaultValue;
    static inline int displayEveryX = 2;
    static inline int showAfterXDisplays = 5;
    static void HandleResponse(const std::string& r);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("NativeCampaignConfig", defaultValue, isOn, displayEveryX, showAfterXDisplays);
};

// Routes one answer by its test's key; unknown keys change nothing. Returns
// whether a holder took it.
bool RouteABTestAnswer(const HyperCasual::ABTestData& testData, const std::string& result);

// Every holder back to its default (tests).
void ResetABTestConfigs();

} // namespace Lumora::Game
