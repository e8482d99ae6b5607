#pragma once
// The shipped levels as the source tree holds them, counted from the folder
// itself rather than through the catalogue under test, so a test follows the
// game's content as levels are added or removed.
#include <filesystem>

namespace Lumora::Testing {

inline int ShippedLevelCount() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(LUMORA_SOURCE_RESOURCES "/GameLevels"))
        if (e.is_regular_file() && e.path().extension() == ".json") ++n;
    return n;
}

} // namespace Lumora::Testing
