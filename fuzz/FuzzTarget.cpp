// One libFuzzer target per reader of outside input, built from this file with
// LUMORA_FUZZ_CHECK naming the check in InputContracts.h (fuzz/CMakeLists.txt).
// A broken promise prints what broke and aborts, which libFuzzer reports as a
// crash with the input beside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "fuzz/InputContracts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Lumora::Engine::Log::SetStderrEnabled(false), true); // refusals log by design
    (void)quiet;
    std::string broken = Lumora::InputContracts::LUMORA_FUZZ_CHECK({reinterpret_cast<const char*>(data), size});
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
