// Level texts: the parser and the validator must give findings, never crash,
// hang or read out of bounds; and a playable level written back by the editor's
// writer must read as the same record and stay playable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/level/LevelData.h"
#include "game/level/LevelValidator.h"

using namespace Lumora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto check = Game::CheckLevelText(text, "fuzz.json");
    for (const auto& f : check.findings)
        if (f.ToString().empty()) std::abort();
    if (!check.Playable()) return 0;
    auto again = Game::CheckLevelText(Game::WriteGameLevelData(*check.level), "fuzz.json");
    if (!again.Playable() || !(*again.level == *check.level)) std::abort();
    return 0;
}
