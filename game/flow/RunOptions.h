#pragma once
// Bounds of the command line's run options. A size, time or frame count that a
// run cannot honour (NaN, infinity, a 30000 x 30000 surface) is refused with a
// message before anything starts, instead of never ending or failing deep in
// the renderer. Numbers are read as typed: plain decimal only, so "-1", "",
// "0x10" and "1e3" are refused rather than read as "for ever", 0, 16 or 1000.
#include <cstdint>
#include <optional>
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
    static constexpr int maxLevelNumber = 100000;
    // Files named on the command line. The largest level the validator lets
    // through is a few megabytes; a script of a tap every frame of an hour is
    // about 2 MB.
    static constexpr std::uintmax_t maxLevelFileBytes = 16u << 20;
    static constexpr std::uintmax_t maxScriptBytes = 16u << 20;
};

// "WxH" into width and height; false with the reason when it is no size or out
// of bounds.
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& why);

// The time and frame limits of `config`; false with the reason when one is not
// a finite number within its bounds (-1 means no limit and is accepted).
bool CheckRunLimits(const Engine::AppConfig& config, std::string& why);

// The numeric options as typed; an option not given stays unset.
struct RunNumberTexts {
    std::optional<std::string> frames, seconds, frame, level;
};
// Reads them into `config` (frames, seconds, screenshotFrame) and `level`;
// false with a message naming the option when one is not a plain decimal
// number within its bounds. Options not given keep their values.
bool ParseRunNumbers(const RunNumberTexts& texts, Engine::AppConfig& config, int& level, std::string& why);

// A file named by an option (`what` is e.g. "level file"): its text, or
// nullopt with "Cannot read <what> <path>: <reason>" when it is missing, no
// regular file (a FIFO, a device) or over `maxBytes`.
std::optional<std::string> ReadOptionFile(const std::string& path, const char* what, std::uintmax_t maxBytes,
                                          std::string& why);

// --data-dir: makes the folder when it is missing; false with the reason when
// the name is empty or names something that is not a folder (a file,
// /dev/null). A folder that cannot be written is accepted: the game tells the
// player when a save fails.
bool UseDataDir(const std::string& dir, std::string& why);

} // namespace Lumora
