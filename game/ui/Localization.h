#pragma once
// Texts by id and alerts by type, in the player's language.
//
// The data asset "Localization" holds one table per language ("en", "zh"); the
// preference "lang" picks one ("zh" for Chinese, anything else English).
// Interface texts with a key (UIText::key) are resolved through GetString, and
// UseLanguage switches the table and refreshes every visible keyed text at once.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/shared/SingletonAsset.h"

namespace Lumora::UI {

class Localization : public Singletons::SingletonAsset<Localization> {
public:
    struct LocalizedData {
        std::string name, text;
    };
    struct LocalizedAlert {
        std::string name, header, body;
        std::vector<std::string> buttons;
    };
    struct Table {
        std::vector<LocalizedData> textData;
        std::vector<LocalizedAlert> alertData;
    };

    // The current language's table.
    std::vector<LocalizedData> textData;
    std::vector<LocalizedAlert> alertData;
    std::map<std::string, Table> languages;
    std::string language = "en";

    // The text for an id; a missing or empty entry logs "No text for id: " + id
    // and gives the id itself.
    static std::string GetString(const std::string& id);
    // GetString with {0}, {1}, ... filled from the parameters.
    static std::string GetStringFormatted(const std::string& id, const std::vector<std::string>& strParams);
    // The alert of a type (by its name); none, with "No alert for id: " + name.
    static const LocalizedAlert* GetAlert(const std::string& name);
    // Fills {0}, {1}, ... of a format (a slot with no parameter stays as it is;
    // a parameter's own text is never taken for a slot).
    static std::string Format(std::string format, const std::vector<std::string>& params);
    // Format into `out`, reusing its room: no allocation once it has grown.
    static void FormatInto(std::string& out, std::string_view format, const std::vector<std::string>& params);

    // The language the preference "lang" asks for: "zh" or "en".
    static std::string PreferredLanguage();
    // Switches the table (without touching the preference) and refreshes every
    // keyed interface text.
    static void UseLanguage(const std::string& lang);
    // Connects the interface's keyed texts to this table (once, at boot).
    static void Install();

    // For the data asset loader.
    void Select(const std::string& lang);
};

void from_json(const nlohmann::json& j, Localization& l);

} // namespace Lumora::UI
