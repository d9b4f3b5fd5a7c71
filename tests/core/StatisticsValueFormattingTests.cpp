/*
 * Checks how statistics values become text for chart axes, plain labels and styled strings. The
 * fixture fixes UTC, en_US and the 24-hour clock. A table drives all three formatters over counts,
 * durations and times of day, including NaN, negative and zero inputs. Other tests switch to the
 * 12-hour clock, inspect the font runs of a styled duration, and confirm that data kinds hand out
 * formatters chosen by their value type. Those formatters must keep working after the kind that
 * made them is gone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/FocusDataType.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "core/Statistics/StatisticsValueFormatting.hpp"

using dorvane::ScreenTimeDataType;
using dorvane::Settings;
using dorvane::StatisticsValueType;
using platform::Color;
using platform::Font;

namespace {

// Quiet NaN, used to check that a count formats as zero instead of failing.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class StatisticsValueFormattingTests : public testsupport::RegionTest {
protected:
    // The clock setting is global; tests that need the 12-hour clock override it after this runs.
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("UTC", "en_US");
        Settings::setUsing24HoursFormat(true);
    }
    // Fonts and colour passed to the styled formatter; later checks compare runs against these
    // exact objects.
    const Font number = Font::systemFont(20, Font::Weight::bold);
    const Font text = Font::systemFont(11);
    const Color colour = Color::rgb(0.1, 0.2, 0.3);
};

TEST_F(StatisticsValueFormattingTests, TheThreeTextsOfEachKindOfValue) {
    struct Case {
        StatisticsValueType type;
        double value;
        const char* axis;
        const char* label;
        const char* styled;
    };
    const Case cases[] = {
        // Counts: bare digits on the axis, truncated, never rounded.
        {StatisticsValueType::interger, 12.9, "12", "12 times", "12Times"},
        {StatisticsValueType::interger, 1, "1", "1 time", "1Time"},
        {StatisticsValueType::interger, nan, "0", "0 time", "0Time"},
        {StatisticsValueType::interger, -3.5, "-3", "-3 time", "-3Time"},
        // Durations: plain unit letters on the axis, localized ones in labels, upper case styled.
        {StatisticsValueType::timeInterval, 4800, "1h20m", "1h20m", "1H20M"},
        {StatisticsValueType::timeInterval, 45, "45s", "45s", "45S"},
        {StatisticsValueType::timeInterval, 3661, "1h1m", "1h1m", "1H1M"},
        {StatisticsValueType::timeInterval, 0, "0s", "0s", "-"},
        // Times of day: the clock time that many seconds after the start of the day.
        {StatisticsValueType::dateTime, 30600, "08:30", "08:30", "08:30"},
        {StatisticsValueType::dateTime, 90000, "01:00", "01:00", "01:00"},  // past midnight
    };
    // Each case runs all three formatters. A count of 1, NaN or -3.5 takes the singular unit,
    // while 12.9 is cut to 12 and takes the plural. A zero duration styles as a dash while axis
    // and label print 0s. 90000 seconds is one day plus 3600 and wraps to 01:00.
    for (const Case& c : cases) {
        // The failure label joins the enum's integer with the value, since the value type has no
        // printer here.
        const auto name = std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.value);
        EXPECT_EQ(dorvane::axisValueFormatter(c.type)(c.value), c.axis) << name;
        EXPECT_EQ(dorvane::valueFormatter(c.type)(c.value), c.label) << name;
        EXPECT_EQ(dorvane::attributedValueFormatter(c.type)(c.value, number, text, colour).string(), c.styled) << name;
    }
}

TEST_F(StatisticsValueFormattingTests, ClockTimesFollowTheClockSetting) {
    Settings::setUsing24HoursFormat(false);
    // 50400 seconds is 14 hours after midnight, so the 12-hour clock shows 2:00PM, with no space
    // before the marker.
    for (auto [value, clock] :
         std::vector<std::pair<double, const char*>>{{30600, "8:30AM"}, {50400, "2:00PM"}, {90000, "1:00AM"}}) {
        EXPECT_EQ(dorvane::axisValueFormatter(StatisticsValueType::dateTime)(value), clock);
        EXPECT_EQ(dorvane::valueFormatter(StatisticsValueType::dateTime)(value), clock);
    }
}

TEST_F(StatisticsValueFormattingTests, StyledTextPutsDigitsInTheNumberFont) {
    auto styled = dorvane::attributedValueFormatter(StatisticsValueType::timeInterval)(4800, number, text, colour);
    std::vector<std::pair<std::string, bool>> runs;
    // Every run must carry the given colour. Digits get the number font and unit letters the text
    // font, so 4800 seconds (1h20m) gives four alternating runs.
    for (const auto& run : styled.runs()) {
        EXPECT_EQ(run.attributes.foregroundColor, colour);
        runs.emplace_back(styled.string().substr(run.location, run.length), run.attributes.font == number);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, bool>>{{"1", true}, {"H", false}, {"20", true}, {"M", false}}));
}

TEST_F(StatisticsValueFormattingTests, KindsPrintByTheirValueTypeAndKeepTheirFormatters) {
    // Declared outside the block so the formatters are called after the ScreenTimeDataType that
    // produced them is destroyed.
    dorvane::StatisticsValueFormatter axis, label;
    {
        // The formatters outlive the kind they came from.
        ScreenTimeDataType pickups = ScreenTimeDataType::pickups;
        axis = pickups.axisValueFormatter();
        label = pickups.valueFormatter();
    }
    EXPECT_EQ(axis(42.7), "42");
    EXPECT_EQ(label(42.7), "42 times");
    // 27000 seconds is 7 hours 30 minutes; 84600 seconds after midnight reads 23:30 on the 24-hour
    // clock.
    EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::sleepTime).axisValueFormatter()(27000), "7h30m");
    EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::lastPickup).valueFormatter()(84600), "23:30");
    EXPECT_EQ(dorvane::FocusDataType::failedTimes().valueFormatter()(3), "3 times");
    // A zero focus duration styles as a dash, matching the timeInterval row of the table.
    EXPECT_EQ(dorvane::FocusDataType::focus().attributedValueFormatter()(0, number, text, colour).string(), "-");
}

}  // namespace
