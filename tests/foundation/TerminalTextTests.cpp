#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/TerminalText.hpp"

namespace {

TEST(TerminalTextTests, ControlCharactersAreShownEscapedAndTheRestKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Work", "Work"},
        {"", ""},
        {"two\nlines", "two\\nlines"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[31mred\x07", "\\u{1b}[31mred\\u{7}"},
        {std::string("nul\0byte", 8), "nul\\u{0}byte"},
        {"del\x7f", "del\\u{7f}"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\u{9b}31m"},  // C1, as UTF-8
        {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8d\x85", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8d\x85"},
        {"a\\nb", "a\\nb"},                    // a backslash typed is kept
        {"bad\xff", "bad\\x{ff}"},             // not UTF-8
        {"cut\xe2\x80", "cut\\x{e2}\\x{80}"},  // a sequence cut short
        {"\xc0\xaf", "\\x{c0}\\x{af}"},        // an overlong form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(platform::printable(c.text), c.shown);
        EXPECT_EQ(platform::hasControlCharacters(c.text), c.shown != c.text);
    }
}

}  // namespace
