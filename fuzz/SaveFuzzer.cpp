// Save files: the loader (Base64, JSON, the player record) must refuse any
// content cleanly; a record it accepts has every count within its range, and
// saving it gives a file that loads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"

using namespace Lumora;
using Data::PlayerData;

namespace {
bool InRange(const PlayerData& pd) {
    for (auto& [level, h] : pd.levelHighscores)
        if (h.score < 0 || h.score > PlayerData::kMaxScore || h.stars < 0 || h.stars > 3) return false;
    for (auto& [level, share] : pd.completionPercentages)
        if (share < 0 || share > 100) return false;
    for (auto& [b, e] : pd.boosterScores)
        if (e.mandatoryCharges < 0 || e.regularCharges < 0 || e.mandatoryCharges > PlayerData::kMaxCharges ||
            e.regularCharges > PlayerData::kMaxCharges)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    if (size > Data::FileManager::kMaxFileBytes) return 0; // refused before reading
    std::string_view raw(reinterpret_cast<const char*>(data), size);
    auto decoded = Data::FileManager::TryDecrypt(raw, nullptr);
    if (!decoded) return 0;
    PlayerData pd;
    try {
        pd = Data::JsonFields::ParseRecord<PlayerData>(*decoded);
    } catch (const Data::JsonFields::ReadError&) {
        return 0;
    }
    if (!InRange(pd)) std::abort();
    std::string saved = Data::FileManager::EncryptString(ToJson(pd).dump(2));
    auto back = Data::JsonFields::ParseRecord<PlayerData>(*Data::FileManager::TryDecrypt(saved, nullptr));
    if (ToJson(back).dump() != ToJson(pd).dump()) std::abort();
    return 0;
}
