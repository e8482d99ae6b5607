#pragma once
// Line breaking for interface texts (UIText::wrap). Written here because
// SDL2_ttf's own wrapping breaks only at spaces and knows nothing of the
// fallback fonts the text cache draws Chinese with.
#include <string>
#include <string_view>

#include "engine/render/Text.h"

namespace Lumora::Engine {

// `text` with line breaks put in so that each line, measured in `style`, fits
// `width` pixels. Greedy: lines break at spaces and before or after any
// character of the CJK scripts (which put no spaces between words); closing
// punctuation stays on the line before; line breaks already in the text stay.
// A single word wider than `width` keeps a line of its own.
// Cost: one measurement per word or CJK character.
std::string WrapText(std::string_view text, const TextStyle& style, float width);

} // namespace Lumora::Engine
