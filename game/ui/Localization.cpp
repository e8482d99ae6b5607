/*
 * Loads text and alert tables per language from JSON, keeps a copy of the selected language's
 * lists, and answers look-ups from that copy. Texts reach it by key through the resolver set in
 * Install, or through GetString and the "{N}" formatter. Changing language swaps the copy first
 * and then refreshes what is on screen.
 */
#include "game/ui/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UI.h"
#include "game/ui/DataDisplayers.h"
#include "game/ui/UI_Menu.h"

namespace Lumora::UI {

using namespace Engine;

// Entries that are not objects are skipped and absent fields become empty, but a field of the
// wrong type throws.
void from_json(const nlohmann::json& j, Localization& l) {
    for (auto& [lang, table] : j.items()) {
        if (!table.is_object()) continue;
        Localization::Table t;
        for (auto& e : table.value("textData", nlohmann::json::array()))
            t.textData.push_back({e.value("name", ""), e.value("text", "")});
        for (auto& e : table.value("alertData", nlohmann::json::array()))
            t.alertData.push_back({e.value("name", ""), e.value("header", ""), e.value("body", ""),
                                   e.value("buttons", std::vector<std::string>{})});
        l.languages[lang] = std::move(t);
    }
    l.Select(Localization::PreferredLanguage());
}

// An unknown language falls back to "en"; if that is absent too, the current lists stay.
void Localization::Select(const std::string& lang) {
    auto it = languages.find(lang);
    if (it == languages.end()) it = languages.find("en");
    if (it == languages.end()) return;
    language = it->first;
    textData = it->second.textData;
    alertData = it->second.alertData;
}

std::string Localization::GetString(const std::string& id) {
    if (auto* self = Instance())
        for (auto& e : self->textData)
            if (e.name == id) {
                // An empty text counts as missing: the search ends and the id itself is returned.
                if (e.text.empty()) break;
                return e.text;
            }
    Log::Info("No text for id: " + id);
    return id;
}

std::string Localization::Format(std::string format, const std::vector<std::string>& params) {
    std::string out;
    FormatInto(out, format, params);
    return out;
}

// `format` must not view `out`, which is cleared first. Inserted parameters are not scanned again,
// so braces inside them stay literal.
void Localization::FormatInto(std::string& out, std::string_view format, const std::vector<std::string>& params) {
    out.clear();
    size_t at = 0;
    while (at < format.size()) {
        size_t open = format.find('{', at);
        if (open == std::string_view::npos) break;
        // "{N}" with N written plainly (no leading zero) and a parameter for it.
        size_t close = open + 1, index = 0;
        // At most nine digits are read, so index cannot overflow.
        while (close < format.size() && close - open <= 9 && format[close] >= '0' && format[close] <= '9')
            index = index * 10 + static_cast<size_t>(format[close++] - '0');
        size_t digits = close - open - 1;
        bool slot = digits > 0 && close < format.size() && format[close] == '}' &&
                    !(digits > 1 && format[open + 1] == '0') && index < params.size();
        // A non-slot is copied up to `close` and scanning resumes there: "{{0}" with "7" gives
        // "{7", and "{01}" stays as written.
        out.append(format, at, (slot ? open : close) - at);
        if (slot) {
            out += params[index];
            ++close;
        }
        at = close;
    }
    if (at < format.size()) out.append(format, at);
}

std::string Localization::GetStringFormatted(const std::string& id, const std::vector<std::string>& strParams) {
    return Format(GetString(id), strParams);
}

// The pointer leads into alertData, which Select replaces, so do not keep it across a language
// change.
const Localization::LocalizedAlert* Localization::GetAlert(const std::string& name) {
    if (auto* self = Instance())
        for (auto& a : self->alertData)
            if (a.name == name) return &a;
    Log::Info("No alert for id: " + name);
    return nullptr;
}

std::string Localization::PreferredLanguage() { return Prefs::GetString("lang", "en") == "zh" ? "zh" : "en"; }

// The preference "lang" is not written here, yet the displayers read it through PreferredLanguage,
// so store it before calling. Select comes first because localized formats are looked up during
// the refresh.
void Localization::UseLanguage(const std::string& lang) {
    if (auto* self = Instance()) self->Select(lang);
    auto* w = World::CurrentOrNull();
    if (!w) return;
    if (auto* ui = w->FindSystem<UISystem>()) ui->RefreshTexts();
    // Texts built from a format (the menu's level, the version) follow at once
    // too, not only when their screen is shown again.
    for (auto* d : w->EnabledComponents<TextDataDisplayer>()) d->Refresh();
    for (auto* v : w->EnabledComponents<VersionText>()) v->Refresh();
}

void Localization::Install() {
    UIText::resolver = [](const std::string& key) { return GetString(key); };
}

} // namespace Lumora::UI
