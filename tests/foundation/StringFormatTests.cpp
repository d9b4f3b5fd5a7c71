#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/foundation/StringFormat.hpp"

using platform::FormatArgument;
using platform::formatChecked;

namespace {

struct Case {
    const char* format;
    std::vector<FormatArgument> args;
    const char* expected;
};

void expectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(formatChecked(c.format, c.args), c.expected) << "format: " << c.format;
}

}  // namespace

TEST(StringFormatTests, ObjectSpecifierShowsEveryArgumentType) {
    expectAll({
        {"%@ and %@", {"text", 5}, "text and 5"},
        {"%@", {std::string("owned")}, "owned"},
        {"%@", {-7}, "-7"},
        {"%@", {1.5}, "1.5"},
        {"%@", {2.0}, "2"},
        {"%@", {0.1}, "0.1"},
        {"%@", {1.0 / 3.0}, "0.3333333333333333"},
        {"%@", {0.1 + 0.2}, "0.30000000000000004"},
        {"%@", {123456789.0}, "123456789"},
        {"%@", {std::numeric_limits<double>::quiet_NaN()}, "nan"},
        {"%5@|%-5@|", {"ab", "cd"}, "   ab|cd   |"},
        {"%@ min", {std::size_t{25}}, "25 min"},
        {"%@ %@", {2.5f, true}, "2.5 1"},
    });
}

TEST(StringFormatTests, IntegerSpecifiers) {
    expectAll({
        {"%d", {42}, "42"},
        {"%i|%ld|%lld|%lu|%u", {1, -2, 3, 4, 5}, "1|-2|3|4|5"},
        {"%02d:%02d", {5, 7}, "05:07"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%+d", {5}, "+5"},
        {"%#d", {5}, "5"},  // '#' means nothing for decimals
        {"%x %X %#x", {255, 255, 255}, "ff FF 0xff"},
        {"%u", {-1}, "18446744073709551615"},
        {"%d", {3.99}, "3"},  // reals are truncated
        {"%d", {-3.99}, "-3"},
        {"%lld", {std::int64_t{9007199254740993}}, "9007199254740993"},
    });
}

TEST(StringFormatTests, RealSpecifiers) {
    expectAll({
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {3.14159}, "3.14"},
        {"%5.1f|", {3.14159}, "  3.1|"},
        {"%.2f", {2}, "2.00"},  // integers convert
        {"%e", {12345.678}, "1.234568e+04"},
        {"%g %g", {0.0001, 1e20}, "0.0001 1e+20"},
        {"%.0f%%", {99.6}, "100%"},
    });
}

TEST(StringFormatTests, TextSpecifier) {
    expectAll({
        {"%s!", {"hi"}, "hi!"},
        {"%-6s|", {"text"}, "text  |"},
        {"%6s|", {"äöü"}, "   äöü|"},  // width counts characters, not bytes
        {"%.2s", {"äöü"}, "äö"},
    });
}

TEST(StringFormatTests, PositionalArguments) {
    expectAll({
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%1$@, %1$@", {"again"}, "again, again"},
        {"%2$d apples for %1$@", {"Anna", 3}, "3 apples for Anna"},
        {"%2$05.1f", {0, 2.25}, "002.2"},
        {"%3$@", {"a", "b"}, "%3$@"},
    });
}

TEST(StringFormatTests, MissingOrUnsuitableArgumentLeavesSpecifierAsText) {
    expectAll({
        {"%d and %d", {1}, "1 and %d"},
        {"%@", {}, "%@"},
        {"%d", {"abc"}, "%d"},
        {"%5.1f", {"abc"}, "%5.1f"},
        {"%s", {5}, "%s"},
        {"%d %d", {"x", 5}, "%d 5"},  // a refused argument still takes its place
        {"%d", {1e300}, "%d"},        // no integer holds it
        {"%lld", {std::numeric_limits<double>::infinity()}, "%lld"},
        {"%n%c%p", {1, 2, 3}, "%n%c%p"},  // specifiers it does not take are text
        {"%*d", {3, 4}, "%*d"},
        {"%99999d", {1}, "%99999d"},
        {"%0$d", {1}, "%0$d"},
        {"50%", {}, "50%"},
        {"%.", {1}, "%."},
    });
}

TEST(StringFormatTests, PercentAndExtraArguments) {
    expectAll({
        {"100%%", {}, "100%"},
        {"%%d", {1}, "%d"},
        {"plain", {1, 2}, "plain"},
        {"%@", {"a", "b"}, "a"},
        {"", {}, ""},
    });
}
