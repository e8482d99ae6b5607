/*
 * Turns the text a check prints, arriving in pieces of any length, into progress and a final
 * result. Add cuts the pieces into lines, Line sorts each by its content, and Result parses the
 * kept result line on request.
 */
#include <algorithm>

#include "game/editor/CheckProcess.h"
#include "game/shared/JsonFields.h"

namespace Lumora::Game {

void CheckOutput::Add(std::string_view bytes) {
    _pending.append(bytes);
    for (size_t end; (end = _pending.find('\n')) != std::string::npos; _pending.erase(0, end + 1))
        Line(_pending.substr(0, end));
}

void CheckOutput::Line(const std::string& line) {
    // The result line is kept as text and parsed only in Result; a later one replaces it.
    if (line.rfind("{\"result\":", 0) == 0) {
        _resultLine = line;
        return;
    }
    // With exceptions off, a line that is not JSON comes back discarded, fails is_object and is
    // ignored.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string() && _error.empty()) _error = j["error"];
    if (!j.is_object() || !j.contains("progress") || !j["progress"].is_object()) return;
    const auto& p = j["progress"];
    _progress.states = p.value("states", 0LL);
    _progress.seconds = p.value("seconds", 0.0);
    // 15 seconds of a 60 second bound give 0.25.
    _progress.fraction = _maxSeconds > 0 ? std::clamp(_progress.seconds / _maxSeconds, 0.0, 1.0) : 0;
}

std::optional<CheckResult> CheckOutput::Result(std::string* why) const {
    auto j = nlohmann::json::parse(_resultLine, nullptr, false);
    if (_resultLine.empty() || j.is_discarded() || !j.contains("result")) {
        if (why) *why = "no result";
        return std::nullopt;
    }
    std::string reason;
    auto r = CheckResult::FromJson(j["result"].dump(), &reason);
    if (!r && why) *why = "The check's result could not be read: " + reason;
    return r;
}

} // namespace Lumora::Game
