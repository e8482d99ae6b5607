#pragma once
// Bounds of the command line's run options. A size, time or frame count that a
// run cannot honour (NaN, infinity, a 30000 x 30000 surface) is refused with a
// message before anything starts, instead of never ending or failing deep in
// the renderer.
#include <string>
#include <string_view>

#include "engine/app/App.h"

namespace Lumora {

struct RunOptionLimits {
    static constexpr int minSide = 16;
    static constexpr int maxSide = 8192;
    static constexpr long long maxPixels = 4096LL * 4096LL; // the headless surface, about 64 MB
    static constexpr double maxSeconds = 24 * 60 * 60;
    static constexpr long long maxFrames = 24LL * 60 * 60 * 60; // a day at 60 frames per second
};

// "WxH" into width and height; false with the reason when it is no size or out
// of bounds.
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& why);

// The time and frame limits of `config`; false with the reason when one is not
// a finite number within its bounds (-1 means no limit and is accepted).
bool CheckRunLimits(const Engine::AppConfig& config, std::string& why);

} // namespace Lumora
