#include <thread>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/graphics/TextFrame.hpp"
#include "support/TestSupport.hpp"

using platform::AttributedString;
using platform::Font;
using platform::TextAlignment;
using platform::TextFrameMetrics;
using platform::TextFrameOptions;
using platform::TextMeasurementScope;

namespace {

AttributedString words(std::string_view text, Font font) {
    return AttributedString(text, {font, std::nullopt});
}

TextFrameOptions frame(double width, int lines, TextAlignment alignment = TextAlignment::leading) {
    TextFrameOptions options;
    options.width = width;
    options.maximumLines = lines;
    options.alignment = alignment;
    return options;
}

void expectSame(const TextFrameMetrics& a, const TextFrameMetrics& b, const std::string& what) {
    EXPECT_EQ(a.size.width, b.size.width) << what;
    EXPECT_EQ(a.size.height, b.size.height) << what;
    EXPECT_EQ(a.lineCount, b.lineCount) << what;
    EXPECT_EQ(a.truncated, b.truncated) << what;
    EXPECT_EQ(a.lineHeight, b.lineHeight) << what;
    EXPECT_EQ(a.firstBaseline, b.firstBaseline) << what;
}

}  // namespace

// In a scope a text is shaped once per font, width, line limit and alignment; each
// answer is the one measured without a scope, and a change of any of them (or of
// an attribute of one run) is measured anew.
TEST(TextMeasurementScopeTests, KeepsEachMeasurementAndAnswersOnlyTheSameTextAndOptions) {
    const Font body = Font::systemFont(17);
    const std::string sentence = "Screen time this week, day by day, against the week before";
    AttributedString twoFonts = words("Pickups ", body);
    twoFonts.append(words("41", Font::systemFont(17, Font::Weight::bold)));
    AttributedString twoFontsSpaced = words("Pickups ", body);
    twoFontsSpaced.append(AttributedString("41", {Font::systemFont(17, Font::Weight::bold), std::nullopt, 2.0}));

    struct Case {
        std::string name;
        AttributedString string;
        TextFrameOptions options;
    };
    const std::vector<Case> cases = {
        {"wrapped", words(sentence, body), frame(120, 0)},
        {"narrower", words(sentence, body), frame(90, 0)},
        {"two lines", words(sentence, body), frame(120, 2)},
        {"centred", words(sentence, body), frame(120, 2, TextAlignment::center)},
        {"smaller font", words(sentence, body.withSize(17 * 0.8)), frame(120, 2)},
        {"bold", words(sentence, Font::systemFont(17, Font::Weight::bold)), frame(120, 2)},
        {"other text", words("Screen time this week", body), frame(120, 2)},
        {"unwrapped", words(sentence, body), frame(0, 0)},
        {"two runs", twoFonts, frame(0, 1)},
        {"two runs, one spaced", twoFontsSpaced, frame(0, 1)},
    };
    std::vector<TextFrameMetrics> unscoped;
    for (const auto& c : cases) unscoped.push_back(platform::measureTextFrame(c.string, c.options));
    EXPECT_EQ(TextMeasurementScope::measuredCount(), 0u);

    TextMeasurementScope scope;
    for (int round = 0; round < 3; ++round) {
        TextMeasurementScope inner;  // a nested scope shares the outer one's measurements
        for (std::size_t i = 0; i < cases.size(); ++i)
            expectSame(platform::measureTextFrame(cases[i].string, cases[i].options), unscoped[i], cases[i].name);
    }
    EXPECT_EQ(TextMeasurementScope::measuredCount(), cases.size());
    EXPECT_EQ(TextMeasurementScope::reusedCount(), 2 * cases.size());
    // The cases differ where it matters, so none answered another's.
    EXPECT_NE(unscoped[0].size.height, unscoped[1].size.height);
    EXPECT_NE(unscoped[0].lineCount, unscoped[2].lineCount);
    EXPECT_NE(unscoped[8].size.width, unscoped[9].size.width);
}

// The font configuration changing while a scope is open (a font file registered,
// then the process's registrations dropped) may change what a family draws with:
// the same text and font are measured anew, never answered from before the change.
TEST(TextMeasurementScopeTests, AChangedFontConfigurationIsMeasuredAnew) {
    testsupport::TemporaryDirectory folder;
    const auto file = testsupport::writeRenamedDejaVu(folder.path(), "Quorbe");
    TextMeasurementScope scope;
    Font::registerFontFile(file);
    const auto font = Font::named("Quorbe Sans", 20);
    ASSERT_TRUE(font);
    const AttributedString string = words("Quorbe measures wide", *font);
    const TextFrameOptions options = frame(0, 1);
    const auto registered = platform::measureTextFrame(string, options);

    platform::ProcessReset::resetAll();  // the registered file goes: the family falls back
    const auto dropped = platform::measureTextFrame(string, options);
    // Shaped again, not answered from before the change (the fallback, DejaVu Sans,
    // happens to measure as its renamed copy did).
    EXPECT_EQ(TextMeasurementScope::measuredCount(), 2u);
    EXPECT_EQ(TextMeasurementScope::reusedCount(), 0u);
    EXPECT_GT(registered.size.width, 0);
    // What the fallback measures without any scope.
    TextFrameMetrics unscoped;
    std::thread([&] { unscoped = platform::measureTextFrame(string, options); }).join();
    expectSame(dropped, unscoped, "after the change");
}

// A text set in a frame as one whole line is that line in any frame at least as
// wide: in a scope such a measurement answers every wider frame without shaping
// again, each answer the one measured without a scope. Narrower frames, texts
// with breaks of their own and letter-spaced texts (set differently when they
// fit) are measured for themselves.
TEST(TextMeasurementScopeTests, AWholeLineAnswersEveryFrameAtLeastAsWide) {
    const Font body = Font::systemFont(15);
    AttributedString twoRuns = words("Pickups ", body);
    twoRuns.append(words("41 🎯", Font::systemFont(15, Font::Weight::bold)));
    AttributedString spaced("Focus 25:00", {body, std::nullopt, 1.5});
    struct Case {
        std::string name;
        AttributedString string;
        int lines;
        TextAlignment alignment;
        bool answeredWhenWider;
    };
    const std::vector<Case> cases = {
        {"one line", words("Screen Time", body), 1, TextAlignment::leading, true},
        {"any number of lines", words("Screen Time", body), 0, TextAlignment::leading, true},
        {"centred in two lines", words("Screen Time", body), 2, TextAlignment::center, true},
        {"trailing", words("Screen Time", body), 1, TextAlignment::trailing, true},
        {"two runs and an emoji", twoRuns, 1, TextAlignment::leading, true},
        {"a line break", words("Screen\nTime", body), 0, TextAlignment::leading, false},
        {"letter-spaced", spaced, 1, TextAlignment::center, false},
    };
    for (const auto& c : cases) {
        const double natural = platform::measureTextFrame(c.string, frame(0, 0)).size.width;
        ASSERT_GT(natural, 10) << c.name;
        const std::vector<double> widths = {natural + 0.25, natural + 40, natural + 3, std::ceil(natural) + 1,
                                            natural * 0.6, natural * 0.3};
        std::vector<TextFrameMetrics> unscoped;
        for (double width : widths)
            unscoped.push_back(platform::measureTextFrame(c.string, frame(width, c.lines, c.alignment)));
        TextMeasurementScope scope;
        for (std::size_t i = 0; i < widths.size(); ++i)
            expectSame(platform::measureTextFrame(c.string, frame(widths[i], c.lines, c.alignment)), unscoped[i],
                       c.name + " at " + std::to_string(widths[i]));
        // The wider frames after the first are answered; the two narrower ones are shaped.
        EXPECT_EQ(TextMeasurementScope::measuredCount(), c.answeredWhenWider ? 3u : widths.size()) << c.name;
        if (c.answeredWhenWider) {
            EXPECT_EQ(unscoped[0].lineCount, 1) << c.name;
            EXPECT_FALSE(unscoped[0].truncated) << c.name;
            EXPECT_TRUE(unscoped[5].truncated || unscoped[5].lineCount > 1) << c.name;
        }
    }
}
