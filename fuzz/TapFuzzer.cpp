// Tap and interface scripts: malformed text gives a message naming the line;
// what parses is in frame order with frames that are never negative.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/flow/TapScript.h"

using namespace Lumora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto taps = TapScript::Parse(text, error)) {
        long long last = -1;
        for (const Tap& t : taps->taps) {
            if (t.frame < 0 || t.frame < last) std::abort();
            last = t.frame;
            if (taps->At(t.frame).empty()) std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (auto script = UIScript::Parse(text, error)) {
        long long last = -1;
        for (const ScriptAction& a : script->actions) {
            if (a.frame < 0 || a.frame < last) std::abort();
            last = a.frame;
        }
        if (script->LastFrame() != last) std::abort();
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
