#pragma once
// The booster catalogue (data asset "BoostersConfiguration"): which level
// unlocks each booster, its name and description (localization ids), the charges
// an unlock grants, and the bundles the shop offers.
#include <string>
#include <vector>

#include "game/shared/JsonFields.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Data {

struct BoosterConfiguration {
    BoosterType boosterType = BoosterType::MagicHat;
    int BoosterUnlockLevel = 0; // level index (from 0) from which it can be unlocked
    std::string BoosterName;
    std::string BoosterDescription;
};

struct BoosterReward {
    BoosterType boosterType = BoosterType::MagicHat;
    int boosterAmmount = 0;
};

// One bundle of the shop.
struct InappProductInfo {
    std::string inappName; // localization id of the bundle's caption
    std::vector<BoosterReward> boosterRewards;
    std::string analyticsString;
    int priceLevel = 1; // the price group it belongs to
};

class BoostersConfiguration : public Singletons::SingletonAsset<BoostersConfiguration> {
public:
    std::vector<BoosterConfiguration> boosters;
    int springShoesJumpCount = 3;  // carried, not read: play uses fixed values
    float magicHatRadius = 4;      // carried, not read
    int initialBoosterUnlockCharges = 3;
    std::vector<InappProductInfo> bundles;

    // The first entry of a type, or null.
    const BoosterConfiguration* GetSpecificBoosterConfigByType(BoosterType type) const;
    // Its BoosterUnlockLevel, or -1 without an entry.
    int GetBoosterUnlockLevel(BoosterType booster) const;
};

void from_json(const JsonFields::Json& j, BoostersConfiguration& c);

} // namespace Lumora::Data
