/*
 * Hands events to one process-wide sink and logs what it throws, so a failing sink does not unwind
 * into the caller.
 */
#include "game/analytics/AnalyticsSink.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Lumora::Analytics {

namespace {
// Created on first use and never left null by SetSink, so the other methods dereference it
// unchecked.
std::unique_ptr<AnalyticsSink>& Current() {
    static std::unique_ptr<AnalyticsSink> sink = std::make_unique<DroppingSink>();
    return sink;
}
} // namespace

void AnalyticsChannel::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    // The old sink is destroyed here, so a reference from Sink() must not be kept across this
    // call.
    Current() = sink ? std::move(sink) : std::make_unique<DroppingSink>();
}

AnalyticsSink& AnalyticsChannel::Sink() { return *Current(); }

void AnalyticsChannel::Deliver(std::string_view eventName, const AnalyticsPayload& payload) {
    try {
        Current()->Deliver(eventName, payload);
    } catch (const std::exception& e) {
        Engine::Log::Error("Analytics sink failed on " + std::string(eventName) + ": " + e.what());
    } catch (...) {
        Engine::Log::Error("Analytics sink failed on " + std::string(eventName));
    }
}

} // namespace Lumora::Analytics
