/*
 * Turns bytes into Base64 text and back, in a padded standard form and an unpadded URL form. Both
 * encoders share EncodeWith and differ only in alphabet and padding. The decoders are separate:
 * one skips whitespace and works in whole groups of four, the other takes one character at a time
 * and lets the last group be short. Both look characters up in reverse tables built at compile
 * time and report failure through Fail.
 */
#include "game/progress/Base64.h"

#include <array>

namespace Lumora::Data::Base64 {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverts an alphabet: the entry at a character's code is its 6-bit value, such as 26 for 'a', and
// -1 marks a character outside the alphabet. The unsigned char cast matters because a plain char
// may be negative.
constexpr std::array<int, 256> MakeReverse(const char* alphabet) {
    std::array<int, 256> r{};
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(alphabet[i])] = i;
    return r;
}
constexpr auto kReverse = MakeReverse(kAlphabet);
constexpr auto kUrlReverse = MakeReverse(kUrlAlphabet);

// Whole groups of three bytes, then the rest as two or three characters,
// padded to four when asked.
std::string EncodeWith(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // One byte left gives two characters and two bytes give three, with the missing low bits as
    // zero. "M" becomes "TQ==" with padding and "TQ" without.
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    if (rest == 2) out += alphabet[(n >> 6) & 63];
    if (pad) out.append(3 - rest, '=');
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<std::string> Fail(std::string* error, std::string why) {
    if (error) *error = "The input is not a valid Base64 string: " + why;
    return std::nullopt;
}
} // namespace

std::string Encode(std::string_view bytes) { return EncodeWith(bytes, kAlphabet, true); }

std::optional<std::string> Decode(std::string_view text, std::string* error) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) clean += c;
    if (clean.size() % 4 != 0) return Fail(error, "its length is not a multiple of 4");

    size_t pad = 0;
    // Counts at most two signs. A third, as in "A===", sits at k = 1, below 4 - 2, and fails in
    // the loop.
    if (!clean.empty() && clean.back() == '=') pad = clean.size() >= 2 && clean[clean.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        unsigned n = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = clean[i + k];
            int v;
            if (c == '=') {
                if (!last || k < 4 - pad) return Fail(error, "padding is only allowed at the end");
                v = 0;
            } else {
                v = kReverse[static_cast<unsigned char>(c)];
                // The position counts characters after whitespace was removed.
                if (v < 0) return Fail(error, "it contains the character '" + std::string(1, c) + "' at " + std::to_string(i + k));
            }
            n = (n << 6) | static_cast<unsigned>(v);
        }
        out += static_cast<char>((n >> 16) & 0xff);
        // One "=" drops the group's third byte, two drop the second as well.
        if (!last || pad < 2) out += static_cast<char>((n >> 8) & 0xff);
        if (!last || pad < 1) out += static_cast<char>(n & 0xff);
    }
    return out;
}

std::string EncodeUrl(std::string_view bytes) { return EncodeWith(bytes, kUrlAlphabet, false); }

std::optional<std::string> DecodeUrl(std::string_view text, std::string* error) {
    // A single leftover character carries 6 bits, too few for a byte; 2 or 3 leftover characters
    // give one or two bytes.
    if (text.size() % 4 == 1) return Fail(error, "its length leaves a single character over");
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned n = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int v = kUrlReverse[static_cast<unsigned char>(text[i])];
        if (v < 0) return Fail(error, "it contains the character '" + std::string(1, text[i]) + "' at " + std::to_string(i));
        // Used bits may shift out of the top of n: unsigned arithmetic wraps, and only the lowest
        // bits are still read.
        n = (n << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((n >> bits) & 0xff);
        }
    }
    // The bits past the last whole byte are zero in any encoding; others mean
    // the text was altered.
    if (bits > 0 && (n & ((1u << bits) - 1)) != 0) return Fail(error, "its last character carries stray bits");
    return out;
}

} // namespace Lumora::Data::Base64
