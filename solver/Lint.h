#pragma once
// The level linter: checks a level record beyond parsing, for faults a designer
// would not want to ship.
#include <string>
#include <vector>

#include "solver/Search.h"

namespace Lumora::Solver {

struct Finding {
    std::string file;
    std::string path;    // member path in the record, like "blockData[3].boxSize"
    std::string message;
};

// Every finding for one level text (already known to parse). The reach checks run
// the solver within `bounds`.
std::vector<Finding> LintLevel(const std::string& levelText, const std::string& file, const SearchBounds& bounds);

// "file: path: message".
std::string FormatFinding(const Finding& f);

} // namespace Lumora::Solver
