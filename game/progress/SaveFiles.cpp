/*
 * Writes and reads save files, optionally as Base64 text, without losing the last readable copy. A
 * save encodes the text, decodes and checks the file it is about to replace, copies that file to
 * the backup if it is good or sets it aside if it is not, and only then writes the new content. A
 * failed step ends the save and records the problem, which stays until a later save succeeds and
 * can be taken once in between.
 */
#include "game/progress/SaveFiles.h"

#include "game/progress/Base64.h"

namespace Lumora::Data {

using Engine::Files;
using Engine::Log;

namespace {
// 7-bit ASCII of UTF-8 text: every character above 127 becomes one "?".
std::string ToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (unsigned char c : utf8) {
        // "é" is the two bytes C3 A9: C3 adds one "?", A9 matches the continuation pattern and
        // adds nothing.
        if (c < 0x80) out += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80) out += '?'; // lead byte; continuation bytes are dropped
    }
    return out;
}
std::string BytesAsAscii(std::string bytes) {
    for (auto& c : bytes)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    return bytes;
}
} // namespace

// Lossy for text outside ASCII: the "?" is put in before encoding, so decoding cannot bring the
// character back.
std::string FileManager::EncryptString(std::string_view text) { return Base64::Encode(ToAscii(text)); }

std::optional<std::string> FileManager::TryDecrypt(std::string_view text, std::string* error) {
    auto bytes = Base64::Decode(text, error);
    if (!bytes) return std::nullopt;
    return BytesAsAscii(std::move(*bytes));
}

std::string FileManager::DecryptString(std::string_view text) {
    std::string why;
    auto out = TryDecrypt(text, &why);
    // An empty result can mean failure or an empty text; callers that must tell them apart need
    // TryDecrypt.
    if (!out) {
        Log::Error("Could not decrypt: " + why);
        return {};
    }
    return *out;
}

bool FileManager::SaveFile(std::string_view path, std::string_view text, bool encrypt) {
    // A plain string has no record to check; the old file only has to decode.
    return Write(path, std::string(text), encrypt, [](const std::string&) { return std::string(); });
}

bool FileManager::TakeNewProblem() {
    if (_problem.file.empty() || _problemTold) return false;
    _problemTold = true;
    return true;
}

// Leaves _problemTold alone, so repeated failures after a reported one stay quiet until Write
// succeeds. Returns false so callers can return it directly.
bool FileManager::Failed(std::string_view path) {
    _problem = {std::string(path), Files::DataDir().string()};
    return false;
}

// Runs before the backup is overwritten. A missing or good backup gives true; false means a bad
// one could not be moved away, and the caller must then not write over it.
bool FileManager::KeepBadBackup(std::string_view path, bool decrypt, const Check& check) {
    std::string backup = BackupName(path);
    if (!Files::Exists(backup)) return true;
    std::string decoded, why;
    auto o = ReadDecoded(backup, decrypt, decoded, why);
    if (o == Outcome::Good) {
        why = check(decoded);
        if (!why.empty()) why = "Could not load " + backup + ": " + why;
    }
    if (why.empty()) return true;
    Log::Error(why);
    return KeepAside(backup);
}

bool FileManager::Write(std::string_view path, const std::string& text, bool encrypt, const Check& check) {
    std::string content = encrypt ? EncryptString(text) : text;
    // Measured after encoding, because ReadDecoded applies the same limit to the raw file; Base64
    // turns every 3 bytes into 4.
    if (content.size() > kMaxFileBytes) {
        Log::Error("Not saving " + std::string(path) + ": " + std::to_string(content.size()) +
                   " bytes, more than a save file may hold");
        return Failed(path);
    }
    if (Files::Exists(path)) {
        std::string decoded, why;
        auto o = ReadDecoded(path, encrypt, decoded, why);
        if (o == Outcome::Good) {
            why = check(decoded);
            if (!why.empty()) why = "Could not load " + std::string(path) + ": " + why;
        }
        // An empty why means the old file decoded and passed the check; either failure fills it.
        if (why.empty()) {
            // Keep the last good file; if even that write fails, do not go on to
            // replace the only good copy.
            if (!KeepBadBackup(path, encrypt, check)) return Failed(path);
            // The backup gets the raw stored text, not the decoded one, so it reads back with the
            // same decrypt setting.
            auto old = Files::ReadAllText(path);
            if (!old || !Files::WriteAllText(BackupName(path), *old)) return Failed(path);
        } else {
            // Never replace a bad file before it is kept.
            Log::Error(why);
            if (!KeepAside(path)) {
                Log::Error("Not saving " + std::string(path) + ": its unreadable content could not be kept");
                return Failed(path);
            }
        }
    } else if (!KeepAside(path)) { // something that is no file (a folder) in the way
        return Failed(path);
    }
    if (!Files::WriteAllText(path, content)) return Failed(path);
    _problem = {};
    _problemTold = false;
    return true;
}

FileManager::Outcome FileManager::ReadDecoded(std::string_view path, bool decrypt, std::string& decoded,
                                              std::string& why) {
    if (!Files::Exists(path)) return Outcome::Missing;
    auto size = Files::Size(path);
    // The size is checked first so that an oversized file is not loaded into memory.
    auto raw = size && *size <= kMaxFileBytes ? Files::ReadAllText(path) : std::nullopt;
    if (raw && raw->size() > kMaxFileBytes) raw.reset(); // grew since
    if (!raw) {
        why = size && *size > kMaxFileBytes
                  ? "Could not load " + std::string(path) + ": " + std::to_string(*size) +
                        " bytes, more than a save file may hold"
                  : "Could not read " + std::string(path);
        return Outcome::Bad;
    }
    if (!decrypt) {
        decoded = std::move(*raw);
        return Outcome::Good;
    }
    std::string error;
    auto text = TryDecrypt(*raw, &error);
    if (!text) {
        why = "Could not decrypt: " + error;
        return Outcome::Bad;
    }
    decoded = std::move(*text);
    return Outcome::Good;
}

bool FileManager::KeepAside(std::string_view path, std::string* keptAs) {
    if (auto aside = Files::SetAside(path)) {
        Log::Warning("Kept the unreadable " + std::string(path) + " as " + *aside);
        if (keptAs) *keptAs = *aside;
        return true;
    }
    // With nothing set aside, it still succeeds if no file exists at the path, since there is then
    // nothing to lose.
    return !Files::Exists(path);
}

void FileManager::NoteRestore(std::string_view path, Restore::From from, std::string keptAs) {
    _restore = Restore{from, std::string(path), BackupName(path), std::move(keptAs), Files::DataDir().string()};
}

bool GameData::SaveGameData() { return FileManager::SaveFile(savedBuildingsFilePath, SaveData{}, true); }

void GameData::SaveQueued() {
    if (!saveQueued) return;
    // The mark stays up after a failed save, so the next call tries again.
    if (SaveGameData()) saveQueued = false;
}

} // namespace Lumora::Data
