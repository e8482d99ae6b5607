#pragma once
// Tap scripts for headless play: one input per line, "<frame> L" or "<frame> R",
// frames counted from the level's first frame at 60 frames per second; lines
// starting with '#' and blank lines are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora {

struct Tap {
    long long frame = 0;
    bool right = false;
    bool operator==(const Tap&) const = default;
};

struct TapScript {
    std::vector<Tap> taps; // in frame order

    // nullopt with a message naming the line when the text is malformed.
    static std::optional<TapScript> Parse(std::string_view text, std::string& error);
    // The taps of one frame (at most one per side; duplicates collapse).
    std::vector<Tap> At(long long frame) const;
};

} // namespace Lumora
