#pragma once
// Whether new skins wait to be seen ("has_new_skins"), and the check that
// unlocks the skins of newly met conditions. The menu and the level end run the
// check when they are shown; the skins screen clears the flag.
#include <vector>

#include "game/progress/SkinsData.h"

namespace Lumora::Data {

class SkinsState {
public:
    static inline const char* const newSkinsKey = "has_new_skins";

    static bool HasNewSkins();
    static void HasNewSkins(bool on);

    // Skins unlocked by conditions met since the last check, in catalogue
    // order; each is reported to analytics and stored as unlocked. Any newly
    // met condition raises HasNewSkins, even one no skin uses.
    static std::vector<const SkinConfig*> CheckConditionsForNewSkins();
};

} // namespace Lumora::Data
