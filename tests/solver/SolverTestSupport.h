#pragma once
// Fixture paths and file reading shared by the solver's tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Files.h"

namespace SolverTests {

// A file under tests/solver/fixtures/.
inline std::string Fixture(const std::string& name) { return std::string(LUMORA_TEST_DIR) + "/solver/fixtures/" + name; }

inline std::string Read(const std::string& path) {
    auto text = Lumora::Engine::Files::ReadFile(path);
    EXPECT_TRUE(text) << path;
    return text.value_or("");
}

} // namespace SolverTests
