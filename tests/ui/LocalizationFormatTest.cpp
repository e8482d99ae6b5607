// Filling the {N} slots of interface texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/Localization.h"

namespace {

using Lumora::UI::Localization;

TEST(LocalizationFormat, FillsSlotsAndLeavesEverythingElseAsWritten) {
    const std::vector<std::string> params{"3", "7", "{0}"};
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"{0}/{1}", "3/7"},
        {"{1} of {1}", "7 of 7"},
        {"LEVEL {0}", "LEVEL 3"},
        {"{2}!", "{0}!"},       // a parameter's text is not a slot
        {"{3} {9}", "{3} {9}"}, // no parameter: left as written
        {"{01}", "{01}"},       // not a slot as written
        {"{", "{"},
        {"{0", "{0"},
        {"}{0}{", "}3{"},
        {"{}{x}", "{}{x}"},
        {"关卡 {0}", "关卡 3"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Localization::Format(c.format, params), c.expected) << c.format;
}

TEST(LocalizationFormat, FormatIntoReplacesWhatTheBufferHeld) {
    std::string out = "an older and much longer text than the new one";
    Localization::FormatInto(out, "{0}/{1}", {"12", "40"});
    EXPECT_EQ(out, "12/40");
}

} // namespace
