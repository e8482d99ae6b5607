#pragma once
// A level record as a short code that fits in a link ("lumora.html#level=CODE")
// or a chat message: the record's JSON without the members that hold their
// defaults, compressed (zlib, whose check catches an altered code) and written
// in the URL-safe Base64 alphabet behind a one-character format mark.
//
// A code round-trips exactly: decoding an encoded record gives the same record
// (the member initialisers are the defaults the reader fills in). Decoding
// trusts nothing: a code that is cut, altered, oversized or that unpacks to a
// text that is not a valid, playable level record comes back as an error
// finding with a plain message, and callers store or play nothing.
//
// Cost: linear in the record; a shipped level encodes in well under a
// millisecond.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/level/LevelData.h"
#include "game/level/LevelValidator.h"

namespace Lumora::Game {

struct LevelCodeLimits {
    // Far above any level one draws by hand (a 2000-block level is about
    // 60,000 characters), far below what hurts to read.
    static constexpr size_t maxCodeLength = 256 * 1024;
    // The unpacked text, as large as a level file may be.
    static constexpr size_t maxTextSize = 8 * 1024 * 1024;
};

// The format mark, first character of every code this build writes.
inline constexpr char kLevelCodeFormat = '1';

std::string EncodeLevelCode(const GameLevelData& level);

// Reads a code, also when pasted with spaces or line breaks around it or as a
// whole link (whatever follows "level=" is taken). `source` names it in
// findings ("level code" when empty). On success the check holds the level
// and the validator's findings (it is Playable() when they hold no error).
LevelCheck DecodeLevelCode(std::string_view code, std::string_view source = {});

// The level text a code carries, not yet read as a record (callers that check
// texts their own way, such as the command line). Nullopt with *why set (the
// same plain message DecodeLevelCode gives) when the code cannot be unpacked.
std::optional<std::string> UnpackLevelCode(std::string_view code, std::string_view source, std::string* why);

// The compact JSON a code carries (members at their defaults left out).
std::string CompactLevelText(const GameLevelData& level);

} // namespace Lumora::Game
