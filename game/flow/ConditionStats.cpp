/*
 * Answers the progress figures that conditions ask for, reading wins and stars from the player
 * data and adding up jumps in memory until someone needs the total.
 */
#include "game/flow/ConditionStats.h"

#include <climits>

#include "engine/io/Prefs.h"
#include "game/level/LevelEvents.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/PlayerData.h"

namespace Lumora::ConditionStats {

using Engine::Prefs;

namespace {
// Jumps not yet in the preference; the true total is the stored value plus this one.
int pendingJumps = 0;
bool installed = false;
} // namespace

void FlushJumps() {
    if (pendingJumps == 0) return;
    Prefs::AddToCounter(kJumpsKey, pendingJumps);
    pendingJumps = 0;
}

int Statistic(std::string_view statId) {
    auto& pd = Data::GameDataBase::PlayerData();
    if (statId == "levels_won") return static_cast<int>(pd.levelHighscores.size());
    if (statId == "stars") return pd.TotalStarsAllLevels();
    if (statId == "jumps") {
        // Written out first, so the value read back includes the jumps of the current session.
        FlushJumps();
        return Prefs::GetInt(kJumpsKey, 0, 0, INT_MAX);
    }
    return 0;
}

void Install() {
    // Set on every call, ahead of the guard, so a replaced source is put back. The listener below
    // is added once only, as a second one would count each jump twice.
    Data::ConditionsManager::statSource = &Statistic;
    if (installed) return;
    installed = true;
    Game::LevelEvents::ballJumped.Add([](int) { ++pendingJumps; });
}

} // namespace Lumora::ConditionStats
