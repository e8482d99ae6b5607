/*
 * Checks the run options against fixed limits and explains a refusal in `why`. ParseScreenSize
 * reads a size from text, while CheckRunLimits looks at values already held in the config.
 */
#include "game/flow/RunOptions.h"

#include <charconv>

namespace Lumora {

using L = RunOptionLimits;

namespace {
// Six characters at most keep the number well inside int. The whole text must be used up, so "12a"
// fails; "-5" parses and is refused later by the minimum side.
bool ParseSide(std::string_view s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& why) {
    auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) {
        why = "--size must look like 1080x1920";
        return false;
    }
    // The product is taken in 64 bits. 8192 x 2048 is exactly 16777216 pixels and passes, while
    // 8192 x 8192 is within each side's limit but has too many pixels.
    if (w < L::minSide || h < L::minSide || w > L::maxSide || h > L::maxSide ||
        static_cast<long long>(w) * h > L::maxPixels) {
        why = "--size " + std::string(text) + " is out of range: each side " + std::to_string(L::minSide) + " to " +
              std::to_string(L::maxSide) + " pixels, at most " + std::to_string(L::maxPixels) + " pixels in all";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool CheckRunLimits(const Engine::AppConfig& config, std::string& why) {
    // NaN fails both comparisons, so it is refused with the rest.
    if (config.seconds != -1 && !(config.seconds >= 0 && config.seconds <= L::maxSeconds)) {
        why = "--seconds must be a number from 0 to " + std::to_string(static_cast<long long>(L::maxSeconds));
        return false;
    }
    for (auto [name, v] : {std::pair{"--frames", config.frames}, {"--frame", config.screenshotFrame}}) {
        if (v != -1 && (v < 0 || v > L::maxFrames)) {
            why = std::string(name) + " must be a whole number from 0 to " + std::to_string(L::maxFrames);
            return false;
        }
    }
    return true;
}

} // namespace Lumora
