#pragma once
// Persistent files in the app's data folder. Every write is atomic: the text goes
// to a temporary file that is flushed to disk and then renamed over the target, so
// a crash or power loss leaves either the old file or the new one, never a torn one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora::Engine {

class Files {
public:
    // The folder that holds preferences and save files. Defaults to the user's
    // data folder ($XDG_DATA_HOME/lumora or ~/.local/share/lumora).
    static const std::filesystem::path& DataDir();
    static void SetDataDir(const std::filesystem::path& dir);

    // Names are relative to the data folder. A name that is absolute or climbs
    // out of it ("..") is refused (logged, treated as missing / not written).
    static std::optional<std::filesystem::path> Resolve(std::string_view name);

    static bool Exists(std::string_view name);
    static std::optional<std::string> ReadAllText(std::string_view name);
    static bool WriteAllText(std::string_view name, std::string_view text);
    static bool Remove(std::string_view name);
    static bool Copy(std::string_view from, std::string_view to); // atomic on the target
    // Moves a bad file out of the way as "<name>.bad-<stamp>" (never overwriting an
    // earlier one) and returns the new name, or nullopt when there was nothing to move.
    static std::optional<std::string> SetAside(std::string_view name);

    // Size in bytes of a file in the data folder; nullopt when there is none.
    static std::optional<std::uintmax_t> Size(std::string_view name);
    // Removes the temporary files that writes interrupted by a crash or a kill
    // left in the data folder ("<name>.tmp"; the target itself is whole, the old
    // or the new). Called once at start-up; returns the names removed.
    static std::vector<std::string> RemoveLeftoverTemporaries();
    static constexpr std::string_view kTemporarySuffix = ".tmp";

    // Atomic write to any path (used by the functions above and by tools);
    // on failure `why`, when given, is the system's reason ("No space left on
    // device").
    static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                                std::string* why = nullptr);
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    // Test hook: when set, WriteFileAtomic stops after writing the temporary file
    // and before the rename, as a crash there would.
    static void SimulateCrashBeforeRename(bool on);
};

} // namespace Lumora::Engine
