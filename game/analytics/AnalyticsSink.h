#pragma once
// Where analytics events go. The game builds every payload (SendDeltaEvent) and
// hands it to the one current sink; by default that sink drops it. A delivery
// channel is a sink: the local event log (JsonLinesSink) is one.
//
// Deliver runs on the main thread inside the game's frame, so a sink must be
// quick and must never throw or block; Analytics::Deliver also catches anything
// a sink lets escape, logs it and carries on.
#include <memory>
#include <string_view>

#include "game/analytics/AnalyticsPayload.h"

namespace Lumora::Analytics {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Deliver(std::string_view eventName, const AnalyticsPayload& payload) = 0;
};

// Builds nothing, keeps nothing: payloads end here unless a channel is attached.
class DroppingSink final : public AnalyticsSink {
public:
    void Deliver(std::string_view, const AnalyticsPayload&) override {}
};

struct AnalyticsChannel {
    // Replaces the current sink (nullptr puts the dropping one back). Takes
    // effect for the next event.
    static void SetSink(std::unique_ptr<AnalyticsSink> sink);
    static AnalyticsSink& Sink();
    static void Deliver(std::string_view eventName, const AnalyticsPayload& payload);
};

} // namespace Lumora::Analytics
