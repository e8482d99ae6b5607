#include "solver/Lint.h"

namespace Lumora::Solver {

std::vector<Finding> LintLevel(const std::string&, const std::string&, const SearchBounds&) { return {}; }

std::string FormatFinding(const Finding& f) { return f.file + ": " + f.path + ": " + f.message; }

} // namespace Lumora::Solver
