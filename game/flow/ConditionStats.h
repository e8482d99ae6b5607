#pragma once
// The statistics unlock conditions are about, read from the player's progress:
//   "levels_won"  levels with a recorded win
//   "stars"       stars of all levels' best results
//   "jumps"       jumps made in every level played, kept in the preference
//                 "stat_jumps" (counted in memory during play and written when
//                 the conditions are checked - at the level end and the menu -
//                 so a jump costs no store write)
// Any other statistic reads 0.
#include <string_view>

namespace Lumora::ConditionStats {

inline constexpr const char* kJumpsKey = "stat_jumps";

// Called once at boot: fills ConditionsManager::statSource and counts jumps.
void Install();

int Statistic(std::string_view statId);

// Writes the jumps counted since the last write.
void FlushJumps();

} // namespace Lumora::ConditionStats
