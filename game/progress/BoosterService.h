#pragma once
// The bookkeeping around boosters: the catalogue's look-ups, the player's stock
// (kept in PlayerData, saved at once after every change), unlocking, granting and
// spending charges, and the boosters picked for the next level. A component
// singleton created on demand; the picks live as long as it does and are never
// saved.
#include <vector>

#include "game/progress/BoostersConfiguration.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/Singletons.h"

namespace Lumora {

class BoosterService : public Singletons::SingletonCreate<BoosterService> {
public:
    // The catalogue; the "BoostersConfiguration" asset when unset.
    const Data::BoostersConfiguration* boosterConfig = nullptr;
    // Picked for the next level, in the order they were bought.
    std::vector<BoosterType> currentActiveBoosters;

    bool OnCreate() override;

    int GetBoosterUnlockLevel(BoosterType type) const;
    // Localization ids of the catalogue entry, or "" without one.
    std::string GetBoosterNameByType(BoosterType type) const;
    std::string GetBoosterDescriptionByType(BoosterType type) const;
    // Not yet unlocked, and `currentUnlockedLevel` reached its unlock level.
    bool IsBoosterUnlockLevel(BoosterType booster, int currentUnlockedLevel) const;
    bool ShouldShowBoosterUnlockedPopup(int currentLevelIndex) const;
    // The first catalogue entry that IsBoosterUnlockLevel; MagicHat when none is.
    BoosterType GetCurrentUnlockedBooster(int currentLevelIndex) const;

    void UnlockBooster(BoosterType type);
    void SetBoosterPurchased(BoosterType type);
    void AddMandatoryBoosterCharges(BoosterType type, int n);
    // Nothing without a stock entry: unlock or mark purchased first.
    void AddRegularBoosterCharges(BoosterType type, int n);
    // Unlocked or purchased: the player may use it.
    bool IsBoosterUnlocked(BoosterType type) const;
    bool IsAnyBoosterPurchasedOrUnlocked() const;
    int GetTotalBoosterAmmount(BoosterType type) const;
    int GetMandatoryBoosterAmmount(BoosterType type) const;
    int GetRegularBoosterAmmount(BoosterType type) const;
    // Spends charges (mandatory first); false, changing nothing, when the booster
    // may not be used or has too few.
    bool ConsumeBooster(BoosterType type, int amount);
    // Spends one charge and, when that worked, picks the booster for the next level.
    bool PurchaseBooster(BoosterType type);
    // The unlock grant: the flag, 1 mandatory and initialBoosterUnlockCharges - 1
    // regular charges.
    void GrantUnlockCharges(BoosterType type);
    // After the level took the picks: the next level starts with none. The list
    // already handed over stays as it is.
    void ConsumeCurrentActiveBoostres() { currentActiveBoosters = {}; }

    const Data::BoostersConfiguration* Config() const;
};

} // namespace Lumora
