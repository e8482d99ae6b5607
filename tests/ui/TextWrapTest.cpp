// Line breaking of interface texts: lines fit, and break only where a reader
// allows (spaces, between CJK characters, never before closing punctuation).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/ui/TextWrap.h"

using namespace Lumora::Engine;

namespace {

// Splits at line feeds. Empty text gives no lines, and a line feed at the very end adds no empty
// last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(TextWrap, LinesFitTheWidthAndBreakOnlyWhereAReaderAllows) {
    TextStyle style;
    style.pixelSize = 32;
    auto& cache = TextCache::Instance();
    struct Case {
        const char* text;
        float width;
        const char* joiner; // what the breaks replaced
    } cases[] = {
        {"Lumora could not write userData.dat in /tmp/data. It will try again.", 300, " "},
        {"在此之前若游戏关闭，这段时间的进度将会丢失。游戏会再次尝试。", 260, ""},
    };
    for (auto& c : cases) {
        std::string wrapped = WrapText(c.text, style, c.width);
        auto lines = Lines(wrapped);
        // At least two lines are required, or the checks below would pass on text that was never
        // wrapped.
        ASSERT_GT(lines.size(), 1u) << c.text;
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(cache.Measure(lines[i], style).x, c.width) << lines[i];
            // Searching backwards from position 0 can only match at the start of the line, so this
            // result means that the line begins with the mark.
            EXPECT_NE(lines[i].rfind("，", 0), 0u) << "no line starts with a comma: " << lines[i];
            EXPECT_NE(lines[i].rfind("。", 0), 0u) << "nor a full stop: " << lines[i];
            EXPECT_NE(lines[i].front(), ' ');
            EXPECT_NE(lines[i].back(), ' ');
            joined += (i ? c.joiner : "") + lines[i];
        }
        // Putting a space back at each break for the English text, and nothing for the Chinese
        // one, must give the input again.
        EXPECT_EQ(joined, c.text) << "nothing lost, no word split";
    }
}

TEST(TextWrap, KeepsItsLineBreaksAndAWordTooLongForAnyLine) {
    TextStyle style;
    style.pixelSize = 32;
    EXPECT_EQ(WrapText("one\ntwo", style, 1000), "one\ntwo");
    // The path is wider than 120 on its own, so it gets a line to itself and runs over instead of
    // being cut.
    EXPECT_EQ(WrapText("in /a/long/folder/name/without/spaces now", style, 120),
              "in\n/a/long/folder/name/without/spaces\nnow");
    EXPECT_EQ(WrapText("", style, 100), "");
}

} // namespace
