/*
 * Turns the event log on or off by swapping the sink behind AnalyticsChannel, with one flag
 * remembering the last state applied.
 */
#include "game/analytics/LocalLog.h"

#include <memory>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/JsonLinesSink.h"

namespace Lumora::Analytics {

namespace {
bool on = false;

void Apply(bool wanted) {
    on = wanted;
    if (on)
        AnalyticsChannel::SetSink(
            std::make_unique<JsonLinesSink>(Engine::Files::DataDir() / JsonLinesSink::kFileName));
    else
        AnalyticsChannel::SetSink(nullptr);
}
} // namespace

void LocalLog::Start(bool fromCommandLine) { Apply(fromCommandLine || Engine::Prefs::GetInt(kPref, 0) == 1); }

void LocalLog::Set(bool wanted) {
    Engine::Prefs::SetInt(kPref, wanted ? 1 : 0);
    Engine::Prefs::Save();
    // An unchanged choice skips the swap, so a log already running is not closed and opened again.
    if (wanted != on) Apply(wanted);
}

bool LocalLog::IsOn() { return on; }

} // namespace Lumora::Analytics
