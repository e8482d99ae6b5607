/*
 * Encoding passes a record through trimmed JSON, compression and Base64, then puts the format mark
 * in front; decoding undoes these steps in reverse order. UnpackLevelCode does the text work and
 * stops at the first step that fails, and DecodeLevelCode hands the unpacked text to
 * CheckLevelText. Trimming is lossless only while the defaults come from the same ToJson functions
 * that write the record.
 */
#include "game/level/LevelCode.h"

#include "engine/io/Deflate.h"
#include "game/progress/Base64.h"

namespace Lumora::Game {
namespace {

using JsonFields::OJson;

// Leaves out the members of `record` whose value is the default's.
void DropDefaults(OJson& record, const OJson& defaults) {
    // Walks the defaults rather than the record, so erasing from the record cannot disturb this
    // iterator. Nested objects are compared whole: a spike side with one changed member is kept
    // complete.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        auto found = record.find(it.key());
        if (found != record.end() && *found == it.value()) record.erase(found);
    }
}

template <class Element>
void DropDefaultsInList(OJson& list) {
    const OJson defaults = ToJson(Element{});
    for (OJson& element : list) DropDefaults(element, defaults);
}

LevelCheck Refused(std::string_view source, std::string message) {
    LevelCheck check;
    check.findings.push_back({LevelFinding::Severity::Error, std::string(source), {},
                              "this is not a level code: " + std::move(message)});
    return check;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::string CompactLevelText(const GameLevelData& level) {
    OJson j = ToJson(level);
    DropDefaultsInList<BlockData>(j["blockData"]);
    DropDefaultsInList<WallData>(j["wallData"]);
    DropDefaultsInList<ReviveZoneData>(j["noReviveZonesData"]);
    // Looked up with find because ToJson leaves this list out when it is empty; operator[] would
    // add a null member.
    if (auto holes = j.find("blackHoleData"); holes != j.end()) DropDefaultsInList<BlackHoleData>(*holes);
    // Runs after the lists. An empty list equals its default and goes, while a list of one
    // all-default block is now [{}], differs from [] and keeps its count.
    DropDefaults(j, ToJson(GameLevelData{}));
    return j.dump();
}

std::string EncodeLevelCode(const GameLevelData& level) {
    return kLevelCodeFormat + Data::Base64::EncodeUrl(Engine::Deflate::Compress(CompactLevelText(level)));
}

std::optional<std::string> UnpackLevelCode(std::string_view code, std::string_view source, std::string* why) {
    if (source.empty()) source = "level code";
    auto refuse = [&](std::string message) -> std::optional<std::string> {
        if (why) *why = Refused(source, std::move(message)).FirstError();
        return std::nullopt;
    };
    // The size is judged before anything else is done with the text.
    if (code.size() > LevelCodeLimits::maxCodeLength + 4096)
        return refuse("it is longer than " + std::to_string(LevelCodeLimits::maxCodeLength) + " characters");
    code = Trimmed(code);
    // The last "level=" wins and its 6 characters are skipped: "lumora.html#level=1abc" gives
    // "1abc". Text without it is taken as the bare code.
    if (size_t at = code.rfind("level="); at != std::string_view::npos) code = Trimmed(code.substr(at + 6));
    if (code.empty()) return refuse("it is empty");
    // The first size check left 4096 characters of room for a link or white space; the bare code
    // must meet the exact limit.
    if (code.size() > LevelCodeLimits::maxCodeLength)
        return refuse("it is longer than " + std::to_string(LevelCodeLimits::maxCodeLength) + " characters");
    if (code.front() != kLevelCodeFormat)
        return refuse("it does not start with a known format mark (made by a newer game, or not a code)");

    std::string detail;
    auto packed = Data::Base64::DecodeUrl(code.substr(1), &detail);
    if (!packed) return refuse(detail + " (the code may be cut short or mistyped)");
    // The size limit goes into the decompressor because a small code can unpack to a very large
    // text.
    auto text = Engine::Deflate::Decompress(*packed, LevelCodeLimits::maxTextSize, &detail);
    if (!text) return refuse(detail + " (the code may be cut short or mistyped)");
    return text;
}

LevelCheck DecodeLevelCode(std::string_view code, std::string_view source) {
    if (source.empty()) source = "level code";
    std::string why;
    auto text = UnpackLevelCode(code, source, &why);
    if (!text) {
        LevelCheck check;
        // The message already names the source.
        check.findings.push_back({LevelFinding::Severity::Error, {}, {}, why});
        return check;
    }
    return CheckLevelText(*text, source);
}

} // namespace Lumora::Game
