/*
 * Answers questions about boosters by combining the catalogue from Config() with the player's
 * stock in GameDataBase::PlayerData(), and passes changes on to that stock. The only changing
 * state held here is the list of picks, which PurchaseBooster extends after a charge was spent.
 * Without a catalogue the look-ups still work and give -1, an empty text or false.
 */
#include "game/progress/BoosterService.h"

#include "game/progress/PlayerData.h"

namespace Lumora {

using Data::GameDataBase;

// The base class may refuse this instance; the picks are cleared only once it has accepted.
bool BoosterService::OnCreate() {
    if (!SingletonCreate<BoosterService>::OnCreate()) return false;
    currentActiveBoosters = {};
    return true;
}

// Asked anew on each call, so a boosterConfig set later takes effect at once. The result can be
// null, and callers here check for it.
const Data::BoostersConfiguration* BoosterService::Config() const {
    return boosterConfig ? boosterConfig : Data::BoostersConfiguration::Instance();
}

int BoosterService::GetBoosterUnlockLevel(BoosterType type) const {
    auto* c = Config();
    return c ? c->GetBoosterUnlockLevel(type) : -1;
}

std::string BoosterService::GetBoosterNameByType(BoosterType type) const {
    auto* c = Config();
    auto* e = c ? c->GetSpecificBoosterConfigByType(type) : nullptr;
    return e ? e->BoosterName : std::string();
}

std::string BoosterService::GetBoosterDescriptionByType(BoosterType type) const {
    auto* c = Config();
    auto* e = c ? c->GetSpecificBoosterConfigByType(type) : nullptr;
    return e ? e->BoosterDescription : std::string();
}

// Looks at the unlock flag alone, unlike IsBoosterUnlocked below, which also accepts a purchase; a
// booster that was only bought can still come up for unlocking. With unlock level 5, index 4 gives
// false and 5 gives true. A type without a catalogue entry has level -1, which every index from 0
// passes, so pass catalogue types, as the loops below do.
bool BoosterService::IsBoosterUnlockLevel(BoosterType booster, int currentUnlockedLevel) const {
    return !GameDataBase::PlayerData().IsBoosterUnlocked(booster) &&
           currentUnlockedLevel >= GetBoosterUnlockLevel(booster);
}

bool BoosterService::ShouldShowBoosterUnlockedPopup(int currentLevelIndex) const {
    auto* c = Config();
    if (!c) return false;
    for (auto& b : c->boosters)
        if (IsBoosterUnlockLevel(b.boosterType, currentLevelIndex)) return true;
    return false;
}

// When several boosters are due, catalogue order decides, and once the first is unlocked the next
// call moves on to the following one. MagicHat can be a real result as well as the fallback, so
// ask ShouldShowBoosterUnlockedPopup first.
BoosterType BoosterService::GetCurrentUnlockedBooster(int currentLevelIndex) const {
    if (auto* c = Config())
        for (auto& b : c->boosters)
            if (IsBoosterUnlockLevel(b.boosterType, currentLevelIndex)) return b.boosterType;
    return BoosterType::MagicHat;
}

void BoosterService::UnlockBooster(BoosterType type) { GameDataBase::PlayerData().SetBoosterUnlock(type, true); }
void BoosterService::SetBoosterPurchased(BoosterType type) { GameDataBase::PlayerData().SetBoosterPurchase(type, true); }
void BoosterService::AddMandatoryBoosterCharges(BoosterType type, int n) {
    GameDataBase::PlayerData().AddMandatoryBoosterCharges(type, n);
}
void BoosterService::AddRegularBoosterCharges(BoosterType type, int n) {
    GameDataBase::PlayerData().AddRegularBoosterCharges(type, n);
}
bool BoosterService::IsBoosterUnlocked(BoosterType type) const {
    return GameDataBase::PlayerData().IsBoosterAllowed(type);
}
// Walks the catalogue, not the stock: a booster the player owns but the catalogue lacks is not
// counted.
bool BoosterService::IsAnyBoosterPurchasedOrUnlocked() const {
    auto* c = Config();
    if (!c) return false;
    for (auto& b : c->boosters)
        if (IsBoosterUnlocked(b.boosterType)) return true;
    return false;
}
int BoosterService::GetTotalBoosterAmmount(BoosterType type) const {
    return GameDataBase::PlayerData().GetTotalBoosterAmmount(type);
}
int BoosterService::GetMandatoryBoosterAmmount(BoosterType type) const {
    return GameDataBase::PlayerData().GetMandatoryBoosterAmmount(type);
}
int BoosterService::GetRegularBoosterAmmount(BoosterType type) const {
    return GameDataBase::PlayerData().GetRegularBoosterAmmount(type);
}
bool BoosterService::ConsumeBooster(BoosterType type, int amount) {
    if (amount < 1) return false; // spending a negative amount would add charges
    return GameDataBase::PlayerData().ConsumeBooster(type, amount);
}

// The charge goes first, so a failed spend adds no pick. Buying the same type twice spends two
// charges and lists it twice.
bool BoosterService::PurchaseBooster(BoosterType type) {
    if (!ConsumeBooster(type, 1)) return false;
    currentActiveBoosters.push_back(type);
    return true;
}

// The unlock must come first, because regular charges are added only to an existing stock entry.
// With the usual 3 the player gets 1 mandatory and 2 regular charges; the same 3 is assumed
// without a catalogue. No earlier grant is checked for, so call this once per unlock.
void BoosterService::GrantUnlockCharges(BoosterType type) {
    UnlockBooster(type);
    AddMandatoryBoosterCharges(type, 1);
    auto* c = Config();
    AddRegularBoosterCharges(type, (c ? c->initialBoosterUnlockCharges : 3) - 1);
}

} // namespace Lumora
