#pragma once
// The game's analytics events: a level ("mission") starting, completing,
// failing or being abandoned, the end of the level list, a skin unlocked by its
// condition, and interface interactions. Each operation builds its payload from
// the vocabulary below and hands it to the current sink (AnalyticsChannel),
// which drops it unless a delivery channel is attached. The one lasting effect
// here is the stored mission start time (preference "missionStartTime").
//
// Analytics sits below the level world and the flow, so it does not read them:
// the flow sets `contextSource`, which reports what the payloads need at the
// moment an event is built (MissionContext). Without a source the context is
// all defaults. All operations are static, main-thread, and cost one payload of
// a dozen entries.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/analytics/AnalyticsPayload.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Analytics {

// What the payloads read from the rest of the game.
struct MissionContext {
    int currentLevelIndex = 0; // from 0
    int litBlockCount = 0;
    int blockCount = 0;
    bool showControlsTutorial = false;
    std::string skinName;
    int unlockedLevelIdx = 0; // from 0
    int totalStars = 0;       // over all levels
    int starsCollectedInLevel = 0;
    int jumpCount = 0;        // jumps of the attempt so far
    bool hasUsedRevive = false;
    bool isReplay = false;
    // The boosters chosen for this attempt (the booster service's list) and the
    // ones the ball has active; nullopt when there is no such list.
    std::optional<std::vector<BoosterType>> chosenBoosters;
    std::optional<std::vector<BoosterType>> activeBoosters;
    double engineTime = 0; // seconds since start-up
};

class SendDeltaEvent {
public:
    struct EventNames {
        static constexpr const char* uiInteraction = "uiInteraction";
        static constexpr const char* levelUp = "levelUp";
        static constexpr const char* rvWatched = "rvWatched";
        static constexpr const char* rvImpression = "rvImpression";
        static constexpr const char* missionAbandoned = "missionAbandoned";
        static constexpr const char* missionFailed = "missionFailed";
        static constexpr const char* missionCompleted = "missionCompleted";
        static constexpr const char* missionStarted = "missionStarted";
        static constexpr const char* shopClicks = "shopClicks";
        static constexpr const char* failType = "failType";
        static constexpr const char* endOfContent = "endOfContent";
        static constexpr const char* achievement = "achievement";
    };
    struct EventParams {
        static constexpr const char* levelUpName = "levelUpName";
        static constexpr const char* location = "location";
        static constexpr const char* rvType = "rvType";
        static constexpr const char* rvAvailable = "rvAvailable";
        static constexpr const char* segmentName = "segmentName";
        static constexpr const char* segmentNumber = "segmentNumber";
        static constexpr const char* totalSegmentNumber = "totalSegmentNumber";
        static constexpr const char* endOfContent = "endOfContent";
        static constexpr const char* UIAction = "UIAction";
        static constexpr const char* UILocation = "UILocation";
        static constexpr const char* UIName = "UIName";
        static constexpr const char* UIType = "UIType";
        static constexpr const char* notification = "notification";
        static constexpr const char* isTutorial = "isTutorial";
        static constexpr const char* missionID = "missionID";
        static constexpr const char* missionName = "missionName";
        static constexpr const char* missionStartedType = "missionStartedType";
        static constexpr const char* litPercent = "litPercent";
        static constexpr const char* userLevel = "userLevel";
        static constexpr const char* userXP = "userXP";
        static constexpr const char* starsCollected = "starsCollected";
        static constexpr const char* jumpButtonsShown = "jumpButtonsShown";
        static constexpr const char* missionPlayTime = "missionPlayTime";
        static constexpr const char* lastBlockBeforeFail = "lastBlockBeforeFail";
        static constexpr const char* failureType = "failureType";
        static constexpr const char* achievementID = "achievementID";
        static constexpr const char* achievementName = "achievementName";
        static constexpr const char* rewardUnlocked = "rewardUnlocked";
        static constexpr const char* rewardName = "rewardName";
        static constexpr const char* itemAmount = "itemAmount";
        static constexpr const char* itemType = "itemType";
        static constexpr const char* skinName = "skinName";
        static constexpr const char* booster1Metal = "boosterA_Metal";
        static constexpr const char* booster2Shoes = "boosterB_Shoes";
        static constexpr const char* booster3Aura = "boosterC_Aura";
        static constexpr const char* booster1MetalBalance = "boosterA_Metal_balance";
        static constexpr const char* booster2ShoesBalance = "boosterB_Shoes_balance";
        static constexpr const char* booster3AuraBalance = "boosterC_Aura_balance";
        static constexpr const char* locationSource = "locationSource";
        static constexpr const char* buttonSource = "buttonSource";
        static constexpr const char* buttonID = "buttonID";
        static constexpr const char* buttonValue = "buttonValue";
        static constexpr const char* buttonPrice = "buttonPrice";
        static constexpr const char* purchaseCompleted = "purchaseCompleted";
        static constexpr const char* currency = "currencyName";
        static constexpr const char* offlineSession = "offlineSession";
        // Jumps of the attempt, on the mission's end events: what a level
        // designer reads to see how hard a win was.
        static constexpr const char* jumpCount = "jumpCount";
    };
    struct BtnSrc {
        static constexpr const char* btnSrc_addMoreBoosterAura = "addMoreBoosterAura";
        static constexpr const char* btnSrc_addMoreBoosterShoes = "addMoreBoosterShoes";
        static constexpr const char* btnSrc_addMoreBoosterMetal = "addMoreBoosterMetal";
        static constexpr const char* btnSrc_endLevelShop = "endLevelShop";
        static constexpr const char* btnSrc_endLevelBoosterOffer = "endLevelBoosterOffer";
        static constexpr const char* btnSrc_mainBoosterShop = "mainBoosterShop";
        static constexpr const char* btnSrc_preLevelGetMore = "preLevelGetMore";
    };
    struct LcnSrc {
        static constexpr const char* lcnSrc_preLevelPopup = "preLevelPopup";
        static constexpr const char* lcnSrc_mainMenu = "mainMenu";
        static constexpr const char* lcnSrc_endLevelPopup = "endLevelPopup";
    };
    static constexpr const char* kMissionStartTimeKey = "missionStartTime";
    // The event a skin unlocked by its condition is sent as.
    static constexpr const char* kRewardUnlockedEvent = "rewardUnlocked";

    // Set by the flow at boot; read once per event.
    static inline std::function<MissionContext()> contextSource;
    static inline std::string currentBtnSrc, currentLcnSrc;

    // A fresh attempt (not a revive) also stores the engine time as the start.
    static void MissionStarted();
    static void MissionCompleted();
    static void EndOfContent();
    static void MissionFailed(std::string_view failType, Engine::Vec2 lastBlockBeforeFall);
    static void MissionAbandoned();
    // notification is sent only when it is 0 or more.
    static void uiInteraction(std::string_view uiAction, std::string_view uiType, std::string_view uiLocation,
                              std::string_view uiName, int notification);
    static void UnlockConditionUpdated(std::string_view skinId);
    static void SetCurrentBtnSrc(std::string_view text) { currentBtnSrc = std::string(text); }
    static void SetCurrentLcnSrc(std::string_view text) { currentLcnSrc = std::string(text); }
    static void MissionStartTime(float seconds);
    // Lit share of the current level in percent, truncated; 0 for a level without blocks.
    static int LitPercent();
    static int LitPercent(const MissionContext& c);

    // The payload builders, each adding to `p` and returning it.
    static AnalyticsPayload& AddMissionInfo(AnalyticsPayload& p, const MissionContext& c);
    static AnalyticsPayload& AddUserInfo(AnalyticsPayload& p, const MissionContext& c);
    static AnalyticsPayload& AddMissionBase(AnalyticsPayload& p, const MissionContext& c);
    static AnalyticsPayload& AddStartType(AnalyticsPayload& p, const MissionContext& c);
    static AnalyticsPayload& AddStarsCollected(AnalyticsPayload& p, const MissionContext& c);
    static AnalyticsPayload& AddBoosterFlags(AnalyticsPayload& p, const std::optional<std::vector<BoosterType>>& list);
    static AnalyticsPayload& AddOfflineSession(AnalyticsPayload& p) { return p; }

private:
    static MissionContext Context();
    // Every mission event: base, start type, stars and the given booster list.
    static AnalyticsPayload MissionPayload(const MissionContext& c,
                                           const std::optional<std::vector<BoosterType>>& boosters);
    // Mission end events: that with the ball's boosters, then the play time
    // since the stored start and the jumps.
    static AnalyticsPayload MissionEnd(const MissionContext& c);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("SendDeltaEvent", contextSource, currentBtnSrc, currentLcnSrc);
};

} // namespace Lumora::Analytics
