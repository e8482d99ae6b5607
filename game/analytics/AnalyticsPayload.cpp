/*
 * Keeps an event's parameters in a short list that is searched front to back, updated in place and
 * written out in the same order.
 */
#include "game/analytics/AnalyticsPayload.h"

#include <nlohmann/json.hpp>

namespace Lumora::Analytics {

AnalyticsPayload& AnalyticsPayload::Set(std::string_view key, AnalyticsValue value) {
    for (auto& [k, v] : _entries)
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    _entries.emplace_back(std::string(key), std::move(value));
    return *this;
}

const AnalyticsValue* AnalyticsPayload::Find(std::string_view key) const {
    for (auto& [k, v] : _entries)
        if (k == key) return &v;
    return nullptr;
}

std::string AnalyticsPayload::ToJson() const {
    // The ordered type keeps insertion order, where the library's default object would sort by
    // key.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& entry : _entries) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace Lumora::Analytics
