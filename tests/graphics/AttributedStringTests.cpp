#include <gtest/gtest.h>

#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/TextFrame.hpp"

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::Size;
using platform::TextAttributes;

namespace {

AttributedString text(std::string_view string, Font font) {
    return AttributedString(string, {font, std::nullopt});
}

constexpr double unlimited = 1e9;

}  // namespace

TEST(AttributedStringTests, MeasurementGrowsWithFontSize) {
    double previousWidth = 0, previousHeight = 0;
    for (double size : {8.0, 12.0, 17.0, 24.0, 50.0}) {
        auto rect = text("Focus 12:30", Font::systemFont(size)).boundingRect({60, 60});
        EXPECT_GT(rect.size.width, previousWidth) << size;
        EXPECT_GT(rect.size.height, previousHeight) << size;
        previousWidth = rect.size.width;
        previousHeight = rect.size.height;
    }
    // Unhinted metrics: twice the size is twice the extent.
    auto small = text("Focus", Font::systemFont(12)).size();
    auto large = text("Focus", Font::systemFont(24)).size();
    EXPECT_NEAR(large.width, 2 * small.width, 0.02 * large.width);
    EXPECT_NEAR(large.height, 2 * small.height, 0.02 * large.height);
    // The line is as tall as the font's line.
    EXPECT_NEAR(small.height, Font::systemFont(12).metrics().lineHeight, 0.5);
}

TEST(AttributedStringTests, BoldAndMonospacedFacesMeasureDifferently) {
    auto regular = text("Reading", Font::systemFont(17)).size().width;
    auto bold = text("Reading", Font::systemFont(17, Font::Weight::bold)).size().width;
    auto mono = text("iiii", Font::systemFont(17, Font::Weight::regular, Font::Design::monospaced)).size().width;
    auto monoWide = text("MMMM", Font::systemFont(17, Font::Weight::regular, Font::Design::monospaced)).size().width;
    EXPECT_GT(bold, regular);
    EXPECT_NEAR(mono, monoWide, 0.01);
    EXPECT_LT(text("iiii", Font::systemFont(17)).size().width, text("MMMM", Font::systemFont(17)).size().width);
}

TEST(AttributedStringTests, WithoutLineFragmentOriginTheTextIsOneLineFromItsBaseline) {
    auto string = text("Deep work with no distraction", Font::systemFont(20));
    auto oneLine = string.boundingRect({60, 60});
    EXPECT_GT(oneLine.size.width, 60);  // not wrapped
    EXPECT_NEAR(oneLine.origin.y, -Font::systemFont(20).metrics().ascender, 0.5);
    EXPECT_EQ(oneLine.size, string.size());

    auto wrapped = string.boundingRect({60, unlimited}, {.usesLineFragmentOrigin = true});
    EXPECT_EQ(wrapped.origin.y, 0);
    EXPECT_LE(wrapped.size.width, 60);
    EXPECT_GT(wrapped.size.height, 3 * oneLine.size.height);

    // A height limit keeps the lines that fit, and always the first.
    auto twoLines = string.boundingRect({60, 2.5 * oneLine.size.height}, {.usesLineFragmentOrigin = true});
    EXPECT_NEAR(twoLines.size.height, 2 * oneLine.size.height, 1);
    auto firstOnly = string.boundingRect({60, 1}, {.usesLineFragmentOrigin = true});
    EXPECT_NEAR(firstOnly.size.height, oneLine.size.height, 1);

    // Newlines break lines only in line-fragment layout; on one line they are spaces.
    auto twoParagraphs = text("Focus\nBreak", Font::systemFont(20));
    EXPECT_NEAR(twoParagraphs.size().height, oneLine.size.height, 0.01);
    EXPECT_NEAR(twoParagraphs.size().width, text("Focus Break", Font::systemFont(20)).size().width, 0.01);
    EXPECT_NEAR(twoParagraphs.boundingRect({unlimited, unlimited}, {.usesLineFragmentOrigin = true}).size.height,
                2 * oneLine.size.height, 1);
}

TEST(AttributedStringTests, EmptyAndMalformedText) {
    EXPECT_EQ(AttributedString().boundingRect({60, 60}).size, (Size{0, 0}));
    EXPECT_EQ(text("", Font::systemFont(50)).boundingRect({60, 60}).size, (Size{0, 0}));
    EXPECT_TRUE(text("", Font::systemFont(50)).runs().empty());

    AttributedString malformed(
        "a\xFF"
        "b\xE2\x82");
    // Every byte that starts no valid character becomes U+FFFD.
    EXPECT_EQ(malformed.string(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_GT(malformed.size().width, AttributedString("ab").size().width);
}

TEST(AttributedStringTests, RunsFollowAppendedStrings) {
    TextAttributes red{Font::systemFont(12), Color::rgb(1, 0, 0)};
    TextAttributes blue{Font::systemFont(12), Color::rgb(0, 0, 1)};
    AttributedString string("ab", red);
    string.append(AttributedString("cd", red)).append(AttributedString("ef", blue)).append(AttributedString());
    EXPECT_EQ(string.string(), "abcdef");
    ASSERT_EQ(string.runs().size(), 2u);
    EXPECT_EQ(string.runs()[0], (AttributedString::Run{0, 4, red}));
    EXPECT_EQ(string.runs()[1], (AttributedString::Run{4, 2, blue}));

    // A larger font in the middle makes the whole line taller.
    AttributedString mixed("ab", red);
    mixed.append(AttributedString("cd", {Font::systemFont(40), std::nullopt}));
    EXPECT_GT(mixed.size().height, AttributedString("abcd", red).size().height * 2);
}

// A text framed as wide as it measures is drawn whole, spaced emoji and all, and
// the drawn text says what it shows.
TEST(AttributedStringTests, AFrameAsWideAsTheMeasureDrawsTheTextUncut) {
    platform::Font font = platform::Font::systemFont(12, platform::Font::Weight::medium);
    platform::TextAttributes spaced{font, platform::Color::black()};
    spaced.kerning = 1;
    platform::AttributedString line("🍅🍅🍅", spaced);
    line.append(platform::AttributedString(" · Total 1:10:00", {font, platform::Color::black()}));
    platform::TextFrameOptions options;
    options.width = 300;
    options.maximumLines = 1;
    auto measured = platform::measureTextFrame(line, options);
    ASSERT_FALSE(measured.truncated);
    options.width = measured.size.width + 0.5;  // as the renderer draws a text into its frame
    auto drawn = platform::drawnTextFrame(line, options);
    EXPECT_FALSE(drawn.truncated);
    EXPECT_EQ(drawn.shown, "🍅🍅🍅 · Total 1:10:00");
    EXPECT_EQ(drawn.faceFiles, (std::vector<std::string>{"NotoColorEmoji.ttf", "DorvaneSans-Medium.ttf"}));

    options.width = measured.size.width / 2;
    auto cut = platform::drawnTextFrame(line, options);
    EXPECT_TRUE(cut.truncated);
    EXPECT_TRUE(cut.shown.ends_with("…")) << cut.shown;
    EXPECT_LT(cut.shown.size(), drawn.shown.size());
}

// The layout measures a text at what it was offered, then proposes the measured width
// back: a spaced line must measure the same there and be drawn whole at that width,
// whatever its alignment (the pomodoro footer was cut at its own measured width).
TEST(AttributedStringTests, ASpacedLineOfferedItsOwnWidthMeasuresTheSameAndDrawsWhole) {
    platform::Font font = platform::Font::systemFont(12).monospacedDigits();
    platform::TextAttributes spaced{font, platform::Color::black()};
    spaced.kerning = 1;
    platform::AttributedString line("🍅🍅🍅", spaced);
    line.append(platform::AttributedString(" · ", {font, platform::Color::black()}));
    line.append(platform::AttributedString("Total 1:11:01", {font, platform::Color::black()}));
    for (auto alignment : {platform::TextAlignment::leading, platform::TextAlignment::center,
                           platform::TextAlignment::trailing}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        platform::TextFrameOptions options;
        options.maximumLines = 1;
        options.alignment = alignment;
        options.width = 360;
        auto offered = platform::measureTextFrame(line, options);
        ASSERT_FALSE(offered.truncated);
        options.width = offered.size.width;
        auto again = platform::measureTextFrame(line, options);
        EXPECT_FALSE(again.truncated);
        EXPECT_NEAR(again.size.width, offered.size.width, 1e-6);
        EXPECT_EQ(again.lineCount, 1);
        for (double extra : {0.0, 0.5, 20.0}) {
            options.width = offered.size.width + extra;
            auto drawn = platform::drawnTextFrame(line, options);
            EXPECT_FALSE(drawn.truncated) << extra;
            EXPECT_EQ(drawn.shown, "🍅🍅🍅 · Total 1:11:01") << extra;
        }
        // Narrower than the line, it is still cut, not drawn past its frame.
        options.width = offered.size.width - 2;
        EXPECT_TRUE(platform::drawnTextFrame(line, options).truncated);
    }
}
