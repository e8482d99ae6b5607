/*
 * Breaks text into lines by measured width. Units cuts each paragraph into pieces that must stay
 * whole, and WrapText adds pieces to a line until the next one would make it too wide. The index
 * moves by whole codepoints, so a multi-byte character is never split.
 */
#include "engine/ui/TextWrap.h"

#include <vector>

namespace Lumora::Engine {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    switch (c) {
    case U'.': case U',': case U';': case U':': case U'!': case U'?': case U')':
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF1B: case 0xFF1A: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300D: case 0x300F: case 0x2026:
        return true;
    default:
        return false;
    }
}

// spaceBefore matters only when the piece joins a line; a piece that starts a line drops its
// space.
struct Unit {
    std::string text;
    bool spaceBefore = false;
};

// One paragraph (no line breaks) cut into the pieces a line may break between.
std::vector<Unit> Units(std::string_view p) {
    std::vector<Unit> units;
    bool space = false, inWord = false;
    for (size_t i = 0; i < p.size();) {
        size_t start = i;
        char32_t c = NextCodepoint(p, i);
        std::string_view bytes = p.substr(start, i - start);
        if (c == U' ' || c == U'\t') {
            // Leading blanks vanish, and a run of spaces or tabs counts as one space.
            space = !units.empty();
            inWord = false;
            continue;
        }
        if (IsClosing(c) && !units.empty() && !space) {
            units.back().text += bytes;
            // After a mark outside the CJK ranges the word goes on, so "3.14" stays one piece;
            // after a CJK mark the next character starts a new one.
            inWord = !IsCjk(c);
            continue;
        }
        if (IsCjk(c)) {
            units.push_back({std::string(bytes), space});
            inWord = false;
        } else if (inWord) {
            units.back().text += bytes;
        } else {
            units.push_back({std::string(bytes), space});
            inWord = true;
        }
        space = false;
    }
    return units;
}

} // namespace

std::string WrapText(std::string_view text, const TextStyle& style, float width) {
    auto& cache = TextCache::Instance();
    std::string out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t nl = text.find('\n', from);
        std::string_view paragraph = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        std::string line;
        for (const Unit& u : Units(paragraph)) {
            std::string candidate = line.empty() ? u.text : line + (u.spaceBefore ? " " : "") + u.text;
            // An empty line takes any piece, or an overlong word would leave a blank line before
            // it.
            if (line.empty() || cache.Measure(candidate, style).x <= width) {
                line = std::move(candidate);
            } else {
                out += line + "\n";
                line = u.text;
            }
        }
        out += line;
        if (nl == std::string_view::npos) break;
        out += "\n";
        from = nl + 1;
    }
    return out;
}

} // namespace Lumora::Engine
