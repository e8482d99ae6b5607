/*
 * Keeps the preferences as one JSON object in memory, shared by all the functions here. Access
 * goes through Data, which reads the file on first use, so nothing needs to be loaded beforehand.
 * Setters and deletions mark the store dirty, and Save writes only then.
 */
#include "engine/io/Prefs.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#include <nlohmann/json.hpp>

namespace Lumora::Engine {
namespace {
struct Store {
    nlohmann::json data = nlohmann::json::object();
    bool loaded = false;
    bool dirty = false;
};
Store& S() {
    static Store s;
    return s;
}
nlohmann::json& Data() {
    auto& s = S();
    if (!s.loaded) {
        // Set before reading, so a missing or corrupted file is tried once and not again on each
        // access.
        s.loaded = true;
        s.data = nlohmann::json::object();
        if (auto text = Files::ReadAllText(Prefs::kFileName)) {
            // With exceptions off, bad JSON gives a discarded value, which fails the object test
            // just as a valid array or number does.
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
template <class T>
T Get(std::string_view key, T def) {
    auto& d = Data();
    auto it = d.find(std::string(key));
    if (it == d.end()) return def;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->template get<std::string>() : def;
    } else {
        // A value of the wrong type yields the default, but numbers convert: a stored 2.7 read as
        // an int gives 2.
        return it->is_number() ? it->template get<T>() : def;
    }
}
template <class T>
void Set(std::string_view key, T v) {
    Data()[std::string(key)] = v;
    S().dirty = true;
}
} // namespace

int Prefs::GetInt(std::string_view key, int def) { return Get<int>(key, def); }
float Prefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) { return Get<std::string>(key, std::string(def)); }
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
bool Prefs::HasKey(std::string_view key) { return Data().contains(std::string(key)); }
void Prefs::DeleteKey(std::string_view key) {
    Data().erase(std::string(key));
    S().dirty = true;
}
void Prefs::DeleteAll() {
    // Going through Data marks the store as loaded; otherwise the next access would read the old
    // file back in.
    Data() = nlohmann::json::object();
    S().dirty = true;
}
bool Prefs::Save() {
    auto& s = S();
    if (!s.loaded || !s.dirty) return true;
    // A failed write leaves dirty set, so the next Save tries again.
    if (!Files::WriteAllText(kFileName, Data().dump(2))) return false;
    s.dirty = false;
    return true;
}
void Prefs::Reload() {
    // Unsaved changes are lost here; the file is read at the next access.
    S() = Store{};
}

} // namespace Lumora::Engine
