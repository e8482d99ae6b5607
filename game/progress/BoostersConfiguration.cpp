/*
 * Reads the booster catalogue from JSON, cleans it and finds entries by type. Each Members
 * overload pairs JSON names with fields, and ReadMembers fills an object from those pairs, for the
 * catalogue as well as for its nested entries. Filtering and clamping happen in from_json, after
 * the whole catalogue is read, so the look-ups work on cleaned lists.
 */
#include "game/progress/BoostersConfiguration.h"

#include <algorithm>

namespace Lumora::Data {

using JsonFields::Member;

// The Tag argument only selects the overload for a type. A new field needs its own pair here to be
// read from the file.
constexpr auto Members(JsonFields::Tag<BoosterConfiguration>) {
    using R = BoosterConfiguration;
    // The quoted names are the file's keys, and their capitals differ from one to the next.
    // Renaming a C++ field leaves them untouched; changing a quoted name breaks the match with
    // existing data.
    return std::make_tuple(Member("boosterType", &R::boosterType), Member("BoosterUnlockLevel", &R::BoosterUnlockLevel),
                           Member("BoosterName", &R::BoosterName),
                           Member("BoosterDescription", &R::BoosterDescription));
}
void ReadValue(const JsonFields::Json& j, BoosterConfiguration& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<BoosterReward>) {
    using R = BoosterReward;
    return std::make_tuple(Member("boosterType", &R::boosterType), Member("boosterAmmount", &R::boosterAmmount));
}
void ReadValue(const JsonFields::Json& j, BoosterReward& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<InappProductInfo>) {
    using R = InappProductInfo;
    return std::make_tuple(Member("inappName", &R::inappName), Member("boosterRewards", &R::boosterRewards),
                           Member("analyticsString", &R::analyticsString), Member("priceLevel", &R::priceLevel));
}
void ReadValue(const JsonFields::Json& j, InappProductInfo& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<BoostersConfiguration>) {
    using R = BoostersConfiguration;
    return std::make_tuple(Member("boosters", &R::boosters), Member("springShoesJumpCount", &R::springShoesJumpCount),
                           Member("magicHatRadius", &R::magicHatRadius),
                           Member("initialBoosterUnlockCharges", &R::initialBoosterUnlockCharges),
                           Member("bundles", &R::bundles));
}

// These limits apply only to what is read here; values that code assigns to the fields later are
// not checked.
void from_json(const JsonFields::Json& j, BoostersConfiguration& c) {
    JsonFields::ReadMembers(j, c);
    // The file is outside input: entries of no known booster are dropped, so they
    // never reach the stock in the save.
    auto unknown = [](BoosterType t) { return BoosterTypeName(t).empty(); };
    // The remaining entries keep their order, on which the first-match look-up and the choice of
    // the next unlock depend.
    std::erase_if(c.boosters, [&](const BoosterConfiguration& b) { return unknown(b.boosterType); });
    // A bundle whose rewards are all dropped stays in the list with no rewards.
    for (auto& b : c.bundles)
        std::erase_if(b.boosterRewards, [&](const BoosterReward& r) { return unknown(r.boosterType); });
    // A bundle grants at most this many charges of a booster.
    for (auto& b : c.bundles)
        for (auto& r : b.boosterRewards) r.boosterAmmount = std::clamp(r.boosterAmmount, 0, 1000);
    // At least 1, because GrantUnlockCharges gives one mandatory charge and this value minus one
    // as regular: a 0 in the file becomes 1 and grants 1 + 0, never a negative amount.
    c.initialBoosterUnlockCharges = std::clamp(c.initialBoosterUnlockCharges, 1, 1000);
}

// The pointer refers into the boosters vector, so don't keep it across a change to that list. If a
// type appears twice, the later entry is never returned.
const BoosterConfiguration* BoostersConfiguration::GetSpecificBoosterConfigByType(BoosterType type) const {
    for (auto& b : boosters)
        if (b.boosterType == type) return &b;
    return nullptr;
}

// -1 can't be mistaken for a real level, since 0 is already the first level's index.
int BoostersConfiguration::GetBoosterUnlockLevel(BoosterType booster) const {
    auto* b = GetSpecificBoosterConfigByType(booster);
    return b ? b->BoosterUnlockLevel : -1;
}

} // namespace Lumora::Data
