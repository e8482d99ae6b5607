#include "game/shared/ProcessState.h"

#include <utility>

#include "engine/core/BuildInfo.h"
#include "engine/input/Input.h"

namespace Lumora {

namespace {
struct Entry {
    const char* owner;
    std::function<void()> reset;
};
// Built on first use: statics of other files register during their own
// static initialisation, in whatever order the linker chose.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
// The engine's own switches that the game sets (--debug, injected input).
const bool kEngineKept = [] {
    ProcessState::Add("Engine", [] {
        Engine::BuildInfo::DebugOverride() = -1;
        Engine::Input::Reset();
    });
    return true;
}();
} // namespace

void ProcessState::Add(const char* owner, std::function<void()> reset) {
    Entries().push_back({owner, std::move(reset)});
}

void ProcessState::ResetAll() {
    for (auto& e : Entries()) e.reset();
}

std::vector<std::string> ProcessState::Owners() {
    std::vector<std::string> out;
    for (auto& e : Entries())
        if (out.empty() || out.back() != e.owner) out.push_back(e.owner);
    return out;
}

} // namespace Lumora
