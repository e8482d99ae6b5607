#pragma once
// Reads a whole file by path, bytes as they are. The one file reader under both
// the resource folder (Resources) and the data folder (Files); nothing is logged.
//
// Only regular files are read: a FIFO, a device (/dev/zero, /dev/urandom) or a
// folder is refused without blocking on it, so a name that points somewhere odd
// can neither hang the game nor grow its memory without end.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Lumora::Engine {

// nullopt when the file is missing, unreadable or no regular file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// As ReadWholeFile, also refusing a file over `maxBytes` (checked before reading
// and again while reading, in case it grows); `why` says what was wrong:
// "no such file", "not a regular file", "N bytes, more than M", or the system's
// reason.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                           std::string& why);

} // namespace Lumora::Engine
