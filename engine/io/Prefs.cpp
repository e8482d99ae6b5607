/*
 * Keeps preferences as one JSON object in memory, read from disk at the first access and written
 * back by Save when something has changed. The getters look a key up, check the stored value's
 * type and range, and hand back the caller's default through Refuse when it does not fit. Changes
 * go straight into the object and mark it dirty. Everything shares one static Store without a
 * lock, so calls must not overlap between threads.
 */
#include "engine/io/Prefs.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace Lumora::Engine {
namespace {
struct Store {
    nlohmann::json data = nlohmann::json::object();
    bool loaded = false;
    bool dirty = false;
    std::set<std::string, std::less<>> warned; // keys whose stored value was refused
};
Store& S() {
    static Store s;
    return s;
}
nlohmann::json& Data() {
    auto& s = S();
    if (!s.loaded) {
        // Set before the read, so a missing or bad file is tried once and not again at each
        // access.
        s.loaded = true;
        s.data = nlohmann::json::object();
        if (auto text = Files::ReadAllText(Prefs::kFileName)) {
            // With exceptions turned off, broken text gives a discarded value, which is_object
            // refuses just as it does valid JSON such as [1, 2].
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object()) {
                s.data = std::move(parsed);
            } else {
                auto aside = Files::SetAside(Prefs::kFileName);
                Log::Error(std::string("Preference file is corrupted, starting empty; kept as ") +
                           aside.value_or("(could not move)"));
            }
        }
    }
    return s.data;
}
// A stored value the caller cannot use: warn once per key, give the default.
template <class T>
T Refuse(std::string_view key, const nlohmann::json& stored, const std::string& wanted, T def) {
    auto& warned = S().warned;
    if (warned.find(key) == warned.end()) {
        warned.emplace(key);
        std::string shown;
        if constexpr (std::is_same_v<T, std::string>) shown = def;
        else shown = std::to_string(def);
        Log::Warning("Preference " + std::string(key) + " holds " + stored.dump() + ", not " + wanted + "; using " +
                     shown);
    }
    return def;
}

// The pointer leads into the store: do not keep it across a set, a delete or a reload.
const nlohmann::json* Find(std::string_view key) {
    auto& d = Data();
    auto it = d.find(std::string(key));
    return it == d.end() ? nullptr : &*it;
}

// The stored whole number, when it is one (3 and 3.0, not 3.5 or "3"); wider
// than int so that range checks see the value as written.
bool WholeNumber(const nlohmann::json& j, long long& out) {
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // long long maximum would turn negative there.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 9e15 is below 2^53, so the double still holds whole numbers exactly and the cast loses
        // nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

int GetBoundedInt(std::string_view key, int def, int min, int max) {
    const auto* j = Find(key);
    if (!j) return def;
    long long v = 0;
    // Compared as long long: a stored 3000000000 is refused here instead of wrapping in the cast
    // below.
    if (!WholeNumber(*j, v) || v < min || v > max)
        return Refuse(key, *j, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), def);
    return static_cast<int>(v);
}
} // namespace

int Prefs::GetInt(std::string_view key, int def) { return GetBoundedInt(key, def, INT_MIN, INT_MAX); }
int Prefs::GetInt(std::string_view key, int def, int min, int max) { return GetBoundedInt(key, def, min, max); }
int Prefs::AddToCounter(std::string_view key, int delta, int def) {
    // Summed in long long: 2147483647 plus 1 is clamped back to INT_MAX, and 2 plus -5 is stored
    // as 0.
    long long sum = static_cast<long long>(GetBoundedInt(key, def, 0, INT_MAX)) + delta;
    int v = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
    SetInt(key, v);
    return v;
}
float Prefs::GetFloat(std::string_view key, float def) {
    const auto* j = Find(key);
    if (!j) return def;
    // NaN stands in for a non-number, so one test refuses both wrong types and values like 1e39.
    double d = j->is_number() ? j->get<double>() : std::nan("");
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Refuse(key, *j, "a finite number", def);
    return static_cast<float>(d);
}
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    const auto* j = Find(key);
    if (!j) return std::string(def);
    if (!j->is_string()) return Refuse(key, *j, "a text", std::string(def));
    return j->get<std::string>();
}

namespace {
template <class T>
void Set(std::string_view key, T v) {
    Data()[std::string(key)] = v;
    S().dirty = true;
}
} // namespace

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
bool Prefs::HasKey(std::string_view key) { return Data().contains(std::string(key)); }
void Prefs::DeleteKey(std::string_view key) {
    Data().erase(std::string(key));
    S().dirty = true;
}
void Prefs::DeleteAll() {
    // Data() loads first, so a later access cannot read the file and bring the old keys back.
    Data() = nlohmann::json::object();
    S().dirty = true;
}
bool Prefs::Save() {
    auto& s = S();
    // A store never loaded has no changes. After a failed write dirty stays set, so the next Save
    // tries again.
    if (!s.loaded || !s.dirty) return true;
    if (!Files::WriteAllText(kFileName, Data().dump(2))) return false;
    s.dirty = false;
    return true;
}
void Prefs::Reload() {
    // Unsaved changes are dropped and keys may warn again; the file itself is read at the next
    // access.
    S() = Store{};
}

} // namespace Lumora::Engine
