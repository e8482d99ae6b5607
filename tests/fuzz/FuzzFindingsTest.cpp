// Inputs the fuzz targets (fuzz/) once broke a reader's promise with, kept in
// fixtures/ and replayed here through the same checks in every build, so the
// fault stays fixed without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "fuzz/InputContracts.h"

namespace Lumora::RobustnessTests {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FuzzFindings, EveryKeptInputKeepsItsReadersPromise) {
    Engine::LogCapture quiet;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LUMORA_TEST_DIR) / "fuzz" / "fixtures")) {
        const fs::path& p = entry.path();
        const std::string ext = p.extension().string(), text = ReadAll(p);
        std::string broken;
        if (ext == ".json") broken = InputContracts::CheckLevel(text);
        else if (ext == ".dat") broken = InputContracts::CheckSave(text);
        else if (ext == ".taps" || ext == ".script") broken = InputContracts::CheckTap(text);
        else continue;
        ++replayed;
        EXPECT_EQ(broken, "") << p.filename();
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
} // namespace Lumora::RobustnessTests
