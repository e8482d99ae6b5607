#pragma once
// Save files in the app's data folder: a record as indented JSON, wrapped in
// Base64 of its ASCII bytes.
//
// Progress must survive crashes and bad files, so unlike a plain overwrite:
// - every write is atomic (temporary file, flush, rename), so a crash leaves the
//   old file or the new one, never a torn one;
// - before a file is replaced, its previous content is kept as "<name>.bak" when
//   it still reads as a valid record;
// - a file that does not decode or does not hold a valid record is logged, moved
//   aside as "<name>.bad-<stamp>" (never overwritten), and the load falls back to
//   the backup, else reports nothing so the caller starts from defaults; so is a
//   bad backup before a save replaces it, and a file over kMaxFileBytes (no
//   save of this game grows that large; reading one would stall the start);
// - a write that fails leaves the last good file and is remembered as the
//   current problem (LastProblem) until a write succeeds again.
// Loading and saving are linear in the size of the file.
// Names are relative to the data folder (Engine::Files).
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/shared/JsonFields.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

class FileManager {
public:
    // A string is written as it is; a record is serialized to indented JSON first.
    // With `encrypt` the text is Base64-wrapped. False when the write failed (the
    // old file is then untouched).
    static bool SaveFile(std::string_view path, std::string_view text, bool encrypt);
    template <class T>
        requires(!std::convertible_to<const T&, std::string_view>)
    static bool SaveFile(std::string_view path, const T& obj, bool encrypt);

    // Nothing when there is no file (nor backup), or when neither holds a valid T.
    template <class T>
    static std::optional<T> LoadFile(std::string_view path, bool decrypt);

    // ASCII bytes of the text (a character above 127 becomes "?") as Base64.
    static std::string EncryptString(std::string_view text);
    // Base64 back to text, bytes read as ASCII. Text that is not Base64 logs
    // "Could not decrypt: " + why and gives "".
    static std::string DecryptString(std::string_view text);
    // Like DecryptString, without logging: nullopt and *error set on failure.
    static std::optional<std::string> TryDecrypt(std::string_view text, std::string* error);

    static std::string BackupName(std::string_view path) { return std::string(path) + ".bak"; }

    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // The file whose last write failed, with the folder it should be in; empty
    // once a write has worked again.
    struct Problem {
        std::string file;
        std::string folder;
    };
    static const Problem& LastProblem() { return _problem; }
    // True once for each run of failures: the first caller to ask after a
    // failure gets it, then false until a write has worked in between.
    static bool TakeNewProblem();
    // Clears the problem without a write (tests, a new data folder).
    static void ForgetProblem() { _problem = {}, _problemTold = false; }

    // What a load fell back to when the file itself could not be used: its
    // backup, or nothing (the caller starts from defaults). `keptAs` names the
    // unreadable file set aside, empty when the file was missing. The
    // interface tells the player once (TakeRestore), as the first menu shows.
    struct Restore {
        enum class From { Backup, Defaults };
        From from = From::Defaults;
        std::string file, backup, keptAs, folder;
    };
    static std::optional<Restore> TakeRestore() { return std::exchange(_restore, std::nullopt); }
    static bool HasRestore() { return _restore.has_value(); }

private:
    // Why a stored text is no valid record; empty when it is one.
    using Check = std::function<std::string(const std::string& decodedText)>;
    static bool Write(std::string_view path, const std::string& text, bool encrypt, const Check& check);
    enum class Outcome { Missing, Bad, Good };
    // Reads one file into a decoded text; when Bad, `why` is the line to log.
    static Outcome ReadDecoded(std::string_view path, bool decrypt, std::string& decoded, std::string& why);
    // Moves a bad file aside; false when it is still in the way. `keptAs`, when
    // given, receives the name it now has.
    static bool KeepAside(std::string_view path, std::string* keptAs = nullptr);
    static void NoteRestore(std::string_view path, Restore::From from, std::string keptAs);

    template <class T>
    static std::string CheckRecord(const std::string& decoded, T* out);
    template <class T>
    static Outcome LoadOne(std::string_view path, bool decrypt, T& out);
    // Sets a bad backup aside before a save replaces it.
    static bool KeepBadBackup(std::string_view path, bool decrypt, const Check& check);
    static bool Failed(std::string_view path);

    static inline Problem _problem;
    static inline bool _problemTold = false;
    static inline std::optional<Restore> _restore;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("FileManager", _problem, _problemTold, _restore);
};

// The game data file: an empty record, written beside the player data.
class GameData {
public:
    struct SaveData {};

    static inline std::string savedBuildingsFilePath = "gameData.dat";
    static inline bool saveQueued = false;

    static bool SaveGameData();
    static void SaveQueued();

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("GameData", savedBuildingsFilePath, saveQueued);
};

inline JsonFields::OJson ToJson(const GameData::SaveData&) { return JsonFields::OJson::object(); }
inline void ReadValue(const JsonFields::Json& j, GameData::SaveData&) { JsonFields::RequireObject(j); }

// ---- templates ----

template <class T>
std::string FileManager::CheckRecord(const std::string& decoded, T* out) {
    try {
        if (decoded.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
        T rec = JsonFields::ParseRecord<T>(decoded);
        if (out) *out = std::move(rec);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
bool FileManager::SaveFile(std::string_view path, const T& obj, bool encrypt) {
    return Write(path, ToJson(obj).dump(2), encrypt, [](const std::string& d) { return CheckRecord<T>(d, nullptr); });
}

template <class T>
FileManager::Outcome FileManager::LoadOne(std::string_view path, bool decrypt, T& out) {
    std::string decoded, why;
    auto o = ReadDecoded(path, decrypt, decoded, why);
    if (o == Outcome::Bad) Engine::Log::Error(why);
    if (o != Outcome::Good) return o;
    why = CheckRecord<T>(decoded, &out);
    if (why.empty()) return Outcome::Good;
    Engine::Log::Error("Could not load " + std::string(path) + ": " + why);
    return Outcome::Bad;
}

template <class T>
std::optional<T> FileManager::LoadFile(std::string_view path, bool decrypt) {
    T rec{};
    auto o = LoadOne(path, decrypt, rec);
    if (o == Outcome::Good) return rec;
    std::string keptAs;
    bool bad = o == Outcome::Bad;
    if (bad) KeepAside(path, &keptAs);

    std::string backup = BackupName(path);
    if (!Engine::Files::Exists(backup)) {
        if (bad) NoteRestore(path, Restore::From::Defaults, keptAs);
        return std::nullopt;
    }
    T fromBackup{};
    o = LoadOne(backup, decrypt, fromBackup);
    if (o == Outcome::Good) {
        Engine::Log::Warning("Loaded " + std::string(path) + " from its backup " + backup);
        NoteRestore(path, Restore::From::Backup, keptAs);
        return fromBackup;
    }
    if (o == Outcome::Bad) {
        std::string backupKeptAs;
        KeepAside(backup, &backupKeptAs);
        if (!bad) keptAs = backupKeptAs; // the file was missing and its copy is unreadable
        bad = true;
    }
    if (bad) NoteRestore(path, Restore::From::Defaults, keptAs);
    return std::nullopt;
}

} // namespace Lumora::Data
