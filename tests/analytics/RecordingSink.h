#pragma once
// A sink that keeps every event it is given, for tests; installed for the
// lifetime of a Recording and the dropping sink put back after.
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsSink.h"

namespace Lumora::Testing {

struct RecordedEvent {
    std::string name;
    Analytics::AnalyticsPayload payload;
};

class RecordingSink final : public Analytics::AnalyticsSink {
public:
    explicit RecordingSink(std::vector<RecordedEvent>& into) : _into(into) {}
    void Deliver(std::string_view name, const Analytics::AnalyticsPayload& p) override {
        _into.push_back({std::string(name), p});
    }

private:
    std::vector<RecordedEvent>& _into;
};

struct Recording {
    std::vector<RecordedEvent> events;
    Recording() { Analytics::AnalyticsChannel::SetSink(std::make_unique<RecordingSink>(events)); }
    ~Recording() { Analytics::AnalyticsChannel::SetSink(nullptr); }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (auto& e : events) n.push_back(e.name);
        return n;
    }
};

} // namespace Lumora::Testing
