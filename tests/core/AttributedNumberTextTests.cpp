/*
 * Tests the helpers that turn plain text, durations, counts and clock times into attributed
 * strings. In those strings digit runs take one font, everything else takes another, and all share
 * one colour. It also tests the helper that draws a string into an image. Each attributed result
 * is cut into its runs and compared as text pieces marked N or T, and the colour is checked on
 * every run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Extensions/AttributedNumberText.hpp"
#include "core/Modules/Settings/Settings.hpp"

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::TextAttributes;

namespace {

class AttributedNumberTextTests : public testsupport::RegionTest {
protected:
    const Font number = Font::systemFont(28, Font::Weight::bold, Font::Design::rounded);
    const Font text = Font::systemFont(12);
    const Color colour = Color::rgb(0.2, 0.4, 0.6);

    // The text cut into its runs: 'N' for the number font, 'T' for the text font.
    std::vector<std::pair<std::string, char>> pieces(const AttributedString& string) const {
        std::vector<std::pair<std::string, char>> result;
        for (const auto& run : string.runs()) {
            EXPECT_EQ(run.attributes.foregroundColor, colour);
            // A run in neither font is marked '?', so a wrong font shows up in the failure message
            // instead of matching by accident.
            char kind = run.attributes.font == number ? 'N' : run.attributes.font == text ? 'T' : '?';
            result.emplace_back(string.string().substr(run.location, run.length), kind);
        }
        return result;
    }
};

using Pieces = std::vector<std::pair<std::string, char>>;

// Every run of digits, Arabic-Indic ones included, is a number run and the rest is text. The
// string keeps the input characters unchanged, and an empty input has no runs.
TEST_F(AttributedNumberTextTests, DigitRunsTakeTheNumberFont) {
    struct Case {
        const char* text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"1h20m", {{"1", 'N'}, {"h", 'T'}, {"20", 'N'}, {"m", 'T'}}},
        {"no data", {{"no data", 'T'}}},
        {"23:05", {{"23", 'N'}, {":", 'T'}, {"05", 'N'}}},
        {"٣ مرات", {{"٣", 'N'}, {" مرات", 'T'}}},  // Arabic-Indic digits are digits too
        {"", {}},
    };
    for (const Case& c : cases) {
        AttributedString string = dorvane::getAttributedNumberString(c.text, number, text, colour);
        EXPECT_EQ(string.string(), c.text);
        EXPECT_EQ(pieces(string), c.pieces) << c.text;
    }
}

// 4800 seconds is 1 hour 20 minutes, shown as "1H20M". 3661 shows as "1H1M" with the leftover
// second dropped. A zero duration with the flag set shows the placeholder upper-cased. Counts say
// "Time" for 1 and for −2, with the minus sign set in the text font.
TEST_F(AttributedNumberTextTests, DurationsAndCountsAreUpperCasedAndDressed) {
    EXPECT_EQ(pieces(dorvane::getAttributedTimeIntervalString(4800, number, text, colour, false, "--")),
              (Pieces{{"1", 'N'}, {"H", 'T'}, {"20", 'N'}, {"M", 'T'}}));
    EXPECT_EQ(pieces(dorvane::getAttributedTimeIntervalString(0, number, text, colour, true, "no data")),
              (Pieces{{"NO DATA", 'T'}}));
    EXPECT_EQ(pieces(dorvane::getAttributedTimeIntervalString(3661, number, text, colour, true, "")),
              (Pieces{{"1", 'N'}, {"H", 'T'}, {"1", 'N'}, {"M", 'T'}}));
    EXPECT_EQ(pieces(dorvane::getAttributedTimesString(3, number, text, colour)), (Pieces{{"3", 'N'}, {"Times", 'T'}}));
    EXPECT_EQ(pieces(dorvane::getAttributedTimesString(1, number, text, colour)), (Pieces{{"1", 'N'}, {"Time", 'T'}}));
    EXPECT_EQ(pieces(dorvane::getAttributedTimesString(-2, number, text, colour)),
              (Pieces{{"-", 'T'}, {"2", 'N'}, {"Time", 'T'}}));
}

// 82800 seconds renders as 23:00 in 24-hour mode. In 12-hour mode 21:05 renders as "9:05PM": four
// runs with no space before PM.
TEST_F(AttributedNumberTextTests, ClockTextsFollowTheHourSetting) {
    useRegion("Europe/Berlin", "en_US");
    clock->set(local(2024, 5, 1, 12));
    dorvane::Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(pieces(dorvane::getAttributedDateTimeString(82800, number, text, colour)),
              (Pieces{{"23", 'N'}, {":", 'T'}, {"00", 'N'}}));
    dorvane::Settings::setUsing24HoursFormat(false);
    EXPECT_EQ(pieces(dorvane::getAttributedTimeString(local(2024, 5, 1, 21, 5), number, text, colour)),
              (Pieces{{"9", 'N'}, {":", 'T'}, {"05", 'N'}, {"PM", 'T'}}));
}

// The emoji is drawn into a 60 × 60 image whose corner pixels have a zero top byte while the
// centre's is non-zero. Empty text still gives an image, only a blank one, whereas a zero width
// gives none.
TEST_F(AttributedNumberTextTests, TextImagesAreCentredAndTransparentAround) {
    auto emoji = dorvane::image("🎯", {60, 60}, 40);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->width(), 60);
    EXPECT_EQ(emoji->height(), 60);
    EXPECT_FALSE(emoji->isBlank());
    // Drawn in the middle: the corners stay clear, the centre is painted.
    int w = emoji->pixelWidth(), h = emoji->pixelHeight();
    EXPECT_EQ(emoji->pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(emoji->pixel(w - 1, h - 1) >> 24, 0u);
    EXPECT_NE(emoji->pixel(w / 2, h / 2) >> 24, 0u);

    auto empty = dorvane::image("", {60, 60}, 40);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isBlank());
    EXPECT_FALSE(dorvane::image("A", {0, 60}, 40));
}

}  // namespace
