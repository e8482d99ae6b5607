#pragma once
// Reads a whole file by path, bytes as they are. The one file reader under both
// the resource folder (Resources) and the data folder (Files); nothing is logged,
// a missing or unreadable file is nullopt.
#include <filesystem>
#include <optional>
#include <string>

namespace Lumora::Engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

} // namespace Lumora::Engine
