#pragma once
// Connects the analytics events to the running game: the context their payloads
// read (level, ball, progress, manager), interface clicks as "uiInteraction"
// events, and the local event log ("analytics.jsonl" in the data folder), on
// when the command line asks for it or the preference "analyticsLog" is 1.
#include "game/analytics/SendDeltaEvent.h"

namespace Lumora::AnalyticsHooks {

inline constexpr const char* kLocalLogPref = "analyticsLog";

// Called once at boot, after the data folder is known. Installing again
// replaces the previous hooks.
void Install(bool localLogFromCommandLine);
// Turns the local log on or off now and remembers the choice (the settings
// toggle).
void SetLocalLog(bool on);
bool LocalLogOn();

// What the payloads read right now.
Analytics::MissionContext CurrentContext();

} // namespace Lumora::AnalyticsHooks
