#pragma once
// One analytics event's parameters: names to text, whole numbers or flags, in
// the order they were first set. Setting a name again replaces its value in
// place. Small (a dozen entries), so a plain vector beats a map.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Lumora::Analytics {

using AnalyticsValue = std::variant<std::string, int, bool>;

class AnalyticsPayload {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsPayload& Set(std::string_view key, AnalyticsValue value);
    // Text values from literals would otherwise pick the bool alternative.
    AnalyticsPayload& Set(std::string_view key, const char* text) { return Set(key, AnalyticsValue(std::string(text))); }

    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const AnalyticsValue* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return _entries; }
    size_t Size() const { return _entries.size(); }

    // {"key": value, ...} in order; text is escaped, invalid UTF-8 replaced.
    std::string ToJson() const;

private:
    std::vector<Entry> _entries;
};

} // namespace Lumora::Analytics
