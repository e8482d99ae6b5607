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

std::string FileManager::EncryptString(std::string_view text) { return Base64::Encode(ToAscii(text)); }

std::optional<std::string> FileManager::TryDecrypt(std::string_view text, std::string* error) {
    auto bytes = Base64::Decode(text, error);
    if (!bytes) return std::nullopt;
    return BytesAsAscii(std::move(*bytes));
}

std::string FileManager::DecryptString(std::string_view text) {
    std::string why;
    auto out = TryDecrypt(text, &why);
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

bool FileManager::Write(std::string_view path, const std::string& text, bool encrypt, const Check& check) {
    if (Files::Exists(path)) {
        std::string decoded, why;
        auto o = ReadDecoded(path, encrypt, decoded, why);
        if (o == Outcome::Good) {
            why = check(decoded);
            if (!why.empty()) why = "Could not load " + std::string(path) + ": " + why;
        }
        if (why.empty()) {
            // Keep the last good file; if even that write fails, do not go on to
            // replace the only good copy.
            auto old = Files::ReadAllText(path);
            if (!old || !Files::WriteAllText(BackupName(path), *old)) return false;
        } else {
            // Never replace a bad file before it is kept.
            Log::Error(why);
            if (!KeepAside(path)) {
                Log::Error("Not saving " + std::string(path) + ": its unreadable content could not be kept");
                return false;
            }
        }
    }
    return Files::WriteAllText(path, encrypt ? EncryptString(text) : text);
}

FileManager::Outcome FileManager::ReadDecoded(std::string_view path, bool decrypt, std::string& decoded,
                                              std::string& why) {
    if (!Files::Exists(path)) return Outcome::Missing;
    auto raw = Files::ReadAllText(path);
    if (!raw) {
        why = "Could not read " + std::string(path);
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

bool FileManager::KeepAside(std::string_view path) {
    if (auto aside = Files::SetAside(path)) {
        Log::Warning("Kept the unreadable " + std::string(path) + " as " + *aside);
        return true;
    }
    return !Files::Exists(path);
}

bool GameData::SaveGameData() { return FileManager::SaveFile(savedBuildingsFilePath, SaveData{}, true); }

void GameData::SaveQueued() {
    if (!saveQueued) return;
    if (SaveGameData()) saveQueued = false;
}

} // namespace Lumora::Data
