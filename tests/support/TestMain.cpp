#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert on log lines through captures; keep the console quiet.
    Lumora::Engine::Log::SetStderrLevel(Lumora::Engine::LogLevel::Error);
    return RUN_ALL_TESTS();
}
