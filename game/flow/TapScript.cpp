#include "game/flow/TapScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Lumora {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
} // namespace

std::optional<TapScript> TapScript::Parse(std::string_view text, std::string& error) {
    TapScript script;
    int lineNo = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        auto sp = line.find_first_of(" \t");
        std::string_view num = line.substr(0, sp);
        std::string_view side = sp == std::string_view::npos ? std::string_view{} : Trim(line.substr(sp));
        long long frame = -1;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), frame);
        if (ec != std::errc{} || p != num.data() + num.size() || frame < 0) {
            error = "line " + std::to_string(lineNo) + ": expected a frame number, got '" + std::string(num) + "'";
            return std::nullopt;
        }
        if (side != "L" && side != "R" && side != "l" && side != "r") {
            error = "line " + std::to_string(lineNo) + ": expected L or R after the frame number";
            return std::nullopt;
        }
        script.taps.push_back({frame, side == "R" || side == "r"});
    }
    std::stable_sort(script.taps.begin(), script.taps.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return script;
}

std::vector<Tap> TapScript::At(long long frame) const {
    std::vector<Tap> out;
    auto it = std::lower_bound(taps.begin(), taps.end(), frame, [](const Tap& t, long long f) { return t.frame < f; });
    for (; it != taps.end() && it->frame == frame; ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    return out;
}

} // namespace Lumora
