#pragma once
// Connects the analytics events to the running game: the context their payloads
// read (level, ball, progress, manager), interface clicks as "uiInteraction"
// events, and the local event log's switch (Analytics::LocalLog).
#include "game/analytics/SendDeltaEvent.h"

namespace Lumora::AnalyticsHooks {

// Called once at boot, after the data folder is known. Installing again
// replaces the previous hooks.
void Install(bool localLogFromCommandLine);

// What the payloads read right now.
Analytics::MissionContext CurrentContext();

} // namespace Lumora::AnalyticsHooks
