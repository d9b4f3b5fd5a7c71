#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "widgets/shell/DataValue.hpp"
#include "widgets/shell/TextBuilders.hpp"

namespace {

using dorvane::DataValue;
using platform::Font;
using platform::Text;

class TextTests : public widgettest::WidgetTest {};

// Each run as its literal text or its key, empty runs left out.
std::vector<std::string> pieces(const Text& text) {
    std::vector<std::string> found;
    for (const auto& run : text.runs()) {
        if (const auto* literal = std::get_if<std::string>(&run.content)) {
            if (!literal->empty()) found.push_back(*literal);
        } else if (const auto* key = std::get_if<Text::Localized>(&run.content)) {
            if (key->key == "%lld" && !key->arguments.empty())
                found.push_back(*key->arguments.front().verbatimContent());
            else
                found.push_back(key->key);
        }
    }
    return found;
}

TEST_F(TextTests, DataValueTexts) {
    struct Case {
        DataValue value;
        std::vector<std::string> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {DataValue::timeInterval(std::nullopt), {"0", "S"}},
        {DataValue::timeInterval(0), {"0", "S"}},
        {DataValue::timeInterval(59.9), {"59", "S"}},
        {DataValue::timeInterval(60), {"1", "M"}},
        {DataValue::timeInterval(3599), {"59", "M"}},
        {DataValue::timeInterval(3600), {"1", "H"}},
        {DataValue::timeInterval(3659), {"1", "H"}},
        {DataValue::timeInterval(3660), {"1", "H", "1", "M"}},
        {DataValue::timeInterval(5400), {"1", "H", "30", "M"}},
        {DataValue::timeInterval(90061), {"25", "H", "1", "M"}},
        // What callers never produce reads as nothing spent.
        {DataValue::timeInterval(-120), {"0", "S"}},
        {DataValue::timeInterval(nan), {"0", "S"}},
        {DataValue::timeInterval(std::numeric_limits<double>::infinity()), {"0", "S"}},
        {DataValue::times(std::nullopt), {"0", "time"}},
        {DataValue::times(0), {"0", "time"}},
        {DataValue::times(1), {"1", "time"}},
        {DataValue::times(2), {"2", "times"}},
        {DataValue::date(std::nullopt), {"-"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pieces(c.value.text(DataValue::TextSize::small())), c.expected);
}

TEST_F(TextTests, DataValueSizesAndClockTimes) {
    struct Case {
        DataValue::TextSize size;
        double number, unit;
    };
    for (const auto& c : std::vector<Case>{{DataValue::TextSize::small(), 16, 12},
                                           {DataValue::TextSize::medium(), 20, 12},
                                           {DataValue::TextSize::large(), 28, 14},
                                           {DataValue::TextSize::custom(40, 9), 40, 9}}) {
        auto runs = DataValue::timeInterval(5400).text(c.size).runs();
        ASSERT_EQ(runs.size(), 5u);  // the empty start, then number and unit twice
        EXPECT_EQ(runs[1].style.font->pointSize(), c.number);
        EXPECT_EQ(runs[2].style.font->pointSize(), c.unit);
        EXPECT_EQ(runs[1].style.font->weight(), Font::Weight::bold);
        auto date = DataValue::date(testsupport::referenceDate()).text(c.size).runs();
        ASSERT_EQ(date.size(), 1u);
        EXPECT_EQ(date[0].style.font->pointSize(), c.number);  // a time of day ignores the unit size
    }
    // 2024-05-01 08:30 UTC is 04:30 in New York.
    dorvane::Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(pieces(DataValue::date(testsupport::referenceDate()).text(DataValue::TextSize::small())),
              std::vector<std::string>{"04:30"});
    dorvane::Settings::setUsing24HoursFormat(false);
    const auto shown =
        pieces(DataValue::date(testsupport::referenceDate() + 10 * 3600).text(DataValue::TextSize::small()));
    EXPECT_EQ(shown, std::vector<std::string>{"2:30PM"});
}

TEST_F(TextTests, DurationAndTimesTexts) {
    const Font number = Font::systemFont(20, Font::Weight::bold);
    const Font unit = Font::systemFont(12);
    struct Case {
        double seconds;
        bool uppercased;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {59, false, {"0", "m"}},
        {3600, false, {"1", "h", "0", "m"}},
        {5400, false, {"1", "h", "30", "m"}},
        {5400, true, {"1", "H", "30", "M"}},
        {-5, false, {"0", "m"}},
        {std::numeric_limits<double>::quiet_NaN(), false, {"0", "m"}},
        {1e300, false, {"2562047788015215", "h", "30", "m"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pieces(dorvane::durationText(c.seconds, number, unit, c.uppercased)), c.expected);
    auto text = dorvane::durationText(5400, number, unit);
    EXPECT_EQ(text.runs()[0].style.font, number);
    EXPECT_EQ(text.runs()[1].style.font, unit);
    EXPECT_EQ(pieces(dorvane::timesText(1, number, unit)), (std::vector<std::string>{"1", "times"}));
    EXPECT_EQ(pieces(dorvane::timesText(0, number, unit)), (std::vector<std::string>{"0", "times"}));
}

TEST_F(TextTests, TimersCountFromTheirAnchorsAndStandStillWhenPaused) {
    const platform::Date start = testsupport::referenceDate();
    const platform::Date later = start + 600;  // the moment the text is drawn

    // A paused count-down of 25 minutes stands at 25:00, not at 0:00.
    EXPECT_EQ(dorvane::countdownTimerText(start, 1500, true).renderedString(later), "25:00");
    EXPECT_EQ(dorvane::countdownTimerText(start, 1500, false).renderedString(later), "15:00");
    EXPECT_EQ(dorvane::countdownTimerText(start, 7200, false).renderedString(start), "2:00:00");
    EXPECT_EQ(dorvane::countdownTimerText(start, -30, false).renderedString(start), "0:00");

    // 90 s elapsed at the state's date: drawn 10 minutes later it shows 11:30,
    // agreeing with a count-down taken from the same state.
    EXPECT_EQ(dorvane::elapsedTimerText(90, false, start).renderedString(later), "11:30");
    EXPECT_EQ(dorvane::elapsedTimerText(90, true, start).renderedString(later), "1:30");
    EXPECT_EQ(dorvane::elapsedTimerText(-90, false, start).renderedString(start), "0:00");
    const Text running = dorvane::elapsedTimerText(90, false, start);
    const auto* interval = running.timerIntervalContent();
    ASSERT_TRUE(interval);
    EXPECT_FALSE(interval->countsDown);
    EXPECT_EQ(interval->range.end(), start + 86400);
}

TEST_F(TextTests, ClockTextIsAlwaysTwelveHour) {
    dorvane::Settings::setUsing24HoursFormat(true);
    // 21:05 in New York.
    const platform::Date evening = testsupport::referenceDate() + (16 * 60 + 35) * 60;
    EXPECT_EQ(pieces(dorvane::clockText(evening, Font::systemFont(30), Font::systemFont(12))),
              (std::vector<std::string>{"09:05", "PM"}));
}

}  // namespace
