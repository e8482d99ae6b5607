/*
 * Turns slash paths into files under one root folder and reads them. The root is process-wide
 * state, picked from SearchPath on first use and replaceable through SetRoot; Find, LoadAllTexts
 * and Verify all resolve against it. LoadText goes through Find, which tries a fixed list of
 * extensions, while LoadAllTexts scans a folder itself and sorts by natural order. Cache holds the
 * assets that LoadAsset has parsed, and it is independent of the root.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

#include "engine/core/ReadFile.h"

namespace fs = std::filesystem;

namespace Lumora::Engine {
namespace {
fs::path ExecutableDir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}
// Whether `inner` is `outer` or lies below it, compared by resolved paths.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    // The relative path starts with ".." when inner lies outside: /b/bin against /b gives "bin",
    // /usr/bin against /b gives "../usr/bin".
    auto rel = fs::weakly_canonical(inner, ec).lexically_relative(fs::weakly_canonical(outer, ec));
    return !ec && !rel.empty() && *rel.begin() != "..";
}
fs::path DefaultRoot() {
    auto candidates = Resources::SearchPath();
    std::error_code ec;
    for (auto& dir : candidates)
        if (fs::is_directory(dir, ec)) return dir;
    return candidates.empty() ? fs::path("resources") : candidates.front();
}
fs::path& RootRef() {
    // The search runs once, on the first call, even if that call comes from SetRoot.
    static fs::path root = DefaultRoot();
    return root;
}
// "Level 10" after "Level 9": compare digit runs by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            // Eighteen digits fit in 64 bits, so stoull cannot throw on a long run. "Level 2"
            // against "Level 10" compares 2 with 10, and equal values such as "07" and "7" go on
            // to the text behind them.
            auto na = std::stoull(a.substr(i, std::min<size_t>(i2 - i, 18)));
            auto nb = std::stoull(b.substr(j, std::min<size_t>(j2 - j, 18)));
            if (na != nb) return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name is used up here, so the one with less left sorts first: "Level" before "Level 1".
    return a.size() - i < b.size() - j;
}
// Checks whole path pieces, so "a/../b" is refused but "a..b" passes.
bool Safe(std::string_view path) {
    fs::path p(path);
    if (p.is_absolute()) return false;
    for (auto& piece : p)
        if (piece == "..") return false;
    return true;
}
} // namespace

const fs::path& Resources::Root() { return RootRef(); }
// Assets already cached from the earlier root stay until UnloadAll.
void Resources::SetRoot(const fs::path& root) { RootRef() = root; }

std::vector<fs::path> Resources::SearchPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("LUMORA_RESOURCES"); env && *env) return {fs::path(env)};
    std::vector<fs::path> out;
    fs::path exeDir = ExecutableDir();
#ifdef LUMORA_INSTALLED_RESOURCES
    if (!exeDir.empty()) out.push_back((exeDir.parent_path() / LUMORA_INSTALLED_RESOURCES).lexically_normal());
#endif
#if defined(LUMORA_SOURCE_RESOURCES) && defined(LUMORA_BUILD_TREE)
    if (!exeDir.empty() && IsWithin(exeDir, LUMORA_BUILD_TREE)) out.push_back(LUMORA_SOURCE_RESOURCES);
#endif
    return out;
}

bool Resources::Verify(const fs::path& root, std::span<const std::string_view> required, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = "No resource folder at " + root.string();
        return false;
    }
    // Find looks only under the current root, so the candidate is installed for the loop and the
    // old one, held as a copy, put back afterwards.
    auto saved = Root();
    SetRoot(root);
    std::string missing;
    for (auto entry : required) {
        // Testing Safe first counts a refused entry as missing without Find logging an error.
        bool found = Safe(entry) && (fs::is_directory(root / fs::path(entry), ec) || Find(entry));
        if (!found) missing += (missing.empty() ? "" : ", ") + std::string(entry);
    }
    SetRoot(saved);
    if (missing.empty()) return true;
    error = "Resource folder " + root.string() + " is incomplete (missing " + missing + ")";
    return false;
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (!Safe(path)) {
        Log::Error("Refusing resource path outside the resource folder: " + std::string(path));
        return std::nullopt;
    }
    std::error_code ec;
    fs::path base = Root() / fs::path(path);
    // Order decides: with both "A.json" and "A.txt" present, "A" finds the JSON file.
    for (const char* ext : {".json", ".txt", "", ".ogg", ".wav", ".png", ".ttf", ".otf"}) {
        fs::path p = base;
        // Appending keeps dots in the name: "Level 1.5" becomes "Level 1.5.json", where
        // replace_extension would drop the ".5".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto p = Find(path);
    if (!p) return std::nullopt;
    return ReadWholeFile(*p);
}

std::vector<TextResource> Resources::LoadAllTexts(std::string_view folder) {
    std::vector<TextResource> out;
    if (!Safe(folder)) return out;
    std::string f(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    fs::path dir = Root() / f;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension().string();
        if (ext != ".json" && ext != ".txt") continue;
        auto text = ReadWholeFile(e.path());
        if (!text) continue;
        auto stem = e.path().stem().string();
        out.push_back({stem, f + "/" + stem, std::move(*text)});
    }
    // Directory iteration has no fixed order, so the sort is what makes the result predictable.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return NaturalLess(a.name, b.name); });
    return out;
}

std::unordered_map<std::string, Resources::Entry>& Resources::Cache() {
    static std::unordered_map<std::string, Entry> cache;
    return cache;
}
// The cache owns the assets, so pointers LoadAsset returned earlier dangle after this.
void Resources::UnloadAll() { Cache().clear(); }

} // namespace Lumora::Engine
