/*
 * Copies the file's raw bytes through a string stream; an empty file gives an empty string, not
 * nullopt.
 */
#include "engine/core/ReadFile.h"

#include <fstream>
#include <sstream>

namespace Lumora::Engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

} // namespace Lumora::Engine
