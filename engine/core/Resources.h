#pragma once
// The resource folder: text resources, JSON data assets and (see Templates.h)
// object templates, all addressed by slash paths without extension, as
// "GameLevels/Level 1" or "GameSettings".
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Lumora::Engine {

struct TextResource {
    std::string name; // file name without extension
    std::string path; // resource path, e.g. "GameLevels/Level 1"
    std::string text;
};

class Resources {
public:
    // Where resources live: the first existing folder of SearchPath(), or its
    // first entry when none exists (so a check names where it looked). Decided
    // on first use; SetRoot replaces it (tests, tools).
    static const std::filesystem::path& Root();
    static void SetRoot(const std::filesystem::path& root);

    // The folders looked in, in order. $LUMORA_RESOURCES, when set, is the only
    // one. Otherwise share/lumora beside the executable's bin/ folder (an
    // installed game, wherever its tree was copied), then the source tree's
    // resources - but only for executables inside the build tree, so an
    // installed copy never reads from the machine it was built on.
    static std::vector<std::filesystem::path> SearchPath();
    // True when `root` holds every entry of `required` (slash paths, as Find
    // takes them, or folders). Otherwise false with a one-line reason that names
    // the folder. Costs a stat per entry.
    static bool Verify(const std::filesystem::path& root, std::span<const std::string_view> required,
                       std::string& error);

    // Finds "<path>.json", "<path>.txt" or "<path>" itself under the root. Paths that
    // climb out of the root are refused.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    // Every .json/.txt file directly in the folder, sorted by name (numbers in
    // names compare by value, so "Level 2" comes before "Level 10").
    static std::vector<TextResource> LoadAllTexts(std::string_view folder);

    // A data asset: the JSON at `path` read into a T through from_json (members the
    // file lacks keep T's defaults). Loaded once and kept for the run; nullptr when
    // there is no such file or it does not parse (logged).
    template <class T>
    static T* LoadAsset(std::string_view path);
    // Drops every cached asset (tests).
    static void UnloadAll();

private:
    struct Entry {
        std::shared_ptr<void> ptr;
    };
    static std::unordered_map<std::string, Entry>& Cache();
};

template <class T>
T* Resources::LoadAsset(std::string_view path) {
    std::string key = std::string(typeid(T).name()) + "|" + std::string(path);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return static_cast<T*>(it->second.ptr.get());
    auto text = LoadText(path);
    if (!text) return nullptr;
    auto json = nlohmann::json::parse(*text, nullptr, false, true);
    if (json.is_discarded()) {
        Log::Error("Data asset " + std::string(path) + " is not valid JSON");
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    try {
        from_json(json, *asset);
    } catch (const std::exception& e) {
        Log::Error("Data asset " + std::string(path) + " could not be read: " + e.what());
        return nullptr;
    }
    T* raw = asset.get();
    cache[key] = Entry{std::move(asset)};
    return raw;
}

} // namespace Lumora::Engine
