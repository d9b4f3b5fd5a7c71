/*
 * Checks ScreenTimeDataType, the ten screen-time kinds: their raw values, identifiers, titles and
 * integer JSON form, how each is charted, how their baselines follow the goals in Settings, their
 * descriptions and icons, which kinds a device offers by default, and how a date range becomes a
 * run of days. Point extraction is driven by Day, a fake day record whose figures the tests set
 * directly, handed over as shared pointers by daysOf. The fixture pins the Berlin time zone and
 * the en_US locale, so local dates and day boundaries are fixed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/HealthManager/SleepDataSource.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "platform/foundation/SystemInfo.hpp"

using dorvane::ColorTheme;
using dorvane::EventsOfDays;
using dorvane::EventsOfHour;
using dorvane::ScreenTimeDataType;
using dorvane::Settings;
using dorvane::StatisticsBaselineType;
using dorvane::StatisticsChartType;
using dorvane::StatisticsDataPoint;
using dorvane::StatisticsDateRange;
using dorvane::StatisticsValueType;
using platform::Date;
using platform::DateInterval;

namespace {

// One statistics day with the figures a test gives it.
struct Day final : dorvane::ItemLikeEventsOfDay {
    // Each figure is optional; nullopt stands for a day that lacks that figure, and the kinds
    // under test must then give no value.
    Date start;
    std::optional<double> screen, checking, walking, sleep;
    std::optional<std::int64_t> pickupCount;
    std::optional<Date> firstPickup, lastPickup;
    std::optional<DateInterval> bestBreakSpan, continuousSpan;
    std::optional<std::vector<EventsOfHour>> hours;

    Date startOfDay() const override { return start; }
    std::optional<double> screenTime() const override { return screen; }
    std::optional<std::int64_t> pickupTimes() const override { return pickupCount; }
    // The longest pickup is taken from the continuous-use span's duration, so a test sets one
    // field for both continuouslyUsage and longestPickup.
    std::optional<double> longestPickup() const override {
        return continuousSpan ? std::optional<double>(continuousSpan->duration()) : std::nullopt;
    }
    std::optional<double> checkingEvery() const override { return checking; }
    std::optional<double> walkingLife() const override { return walking; }
    std::optional<Date> firstPickupDate() const override { return firstPickup; }
    std::optional<Date> lastPickupDate() const override { return lastPickup; }
    std::optional<double> sleepTime() const override { return sleep; }
    std::optional<DateInterval> bestBreak() const override { return bestBreakSpan; }
    std::optional<DateInterval> continuouslyUsage() const override { return continuousSpan; }
    // nullopt means the day has no hour split, while an empty vector means a split with no hours;
    // the day chart treats the two differently.
    std::optional<std::vector<EventsOfHour>> getEventsOfHours() const override { return hours; }
};

class ScreenTimeDataTypeTests : public testsupport::RegionTest {
protected:
    void SetUp() override {
        // The base setup runs first, then the region is fixed so the local(...) dates below fall
        // on the intended calendar days.
        RegionTest::SetUp();
        useRegion("Europe/Berlin", "en_US");
    }
    // Moves each Day into a shared pointer in the given order, producing the list type that
    // points() reads.
    static EventsOfDays::Days daysOf(std::vector<Day> days) {
        EventsOfDays::Days list;
        for (auto& day : days) list.push_back(std::make_shared<Day>(std::move(day)));
        return list;
    }
    // Only the start is set, so every figure of this day is nullopt.
    static Day emptyDay(Date start) {
        Day day;
        day.start = start;
        return day;
    }
};

// Raw values follow the order of allCases, and the identifier doubles as the log identifier. The
// title can differ from the identifier, as with indoorLife shown as "Stationary Life".
TEST_F(ScreenTimeDataTypeTests, IdentifiersRawValuesAndTexts) {
    struct Case {
        ScreenTimeDataType::Value kind;
        int raw;
        const char* identifier;
        const char* title;
    };
    const Case cases[] = {
        {ScreenTimeDataType::screenTime, 0, "screenTime", "Screen Time"},
        {ScreenTimeDataType::pickups, 1, "pickups", "Pickups"},
        {ScreenTimeDataType::checkingEvery, 2, "checkingEvery", "Checking Every"},
        {ScreenTimeDataType::walkingLife, 3, "walkingLife", "Walking Life"},
        {ScreenTimeDataType::indoorLife, 4, "indoorLife", "Stationary Life"},
        {ScreenTimeDataType::bestBreak, 5, "bestBreak", "Best Break"},
        {ScreenTimeDataType::continuouslyUsage, 6, "continuouslyUsage", "Continuous Use"},
        {ScreenTimeDataType::lastPickup, 7, "lastPickup", "Last Pickup"},
        {ScreenTimeDataType::firstPickup, 8, "firstPickup", "First Pickup"},
        {ScreenTimeDataType::sleepTime, 9, "sleepTime", "Sleep Time"},
    };
    // Exactly ten kinds, so the raw values 0 through 9 in the table index every entry of allCases.
    ASSERT_EQ(ScreenTimeDataType::allCases().size(), 10u);
    for (const Case& c : cases) {
        const ScreenTimeDataType kind = c.kind;
        EXPECT_EQ(ScreenTimeDataType::allCases()[c.raw], c.kind);
        EXPECT_EQ(kind.rawValue(), c.raw);
        EXPECT_EQ(kind.identifier(), c.identifier);
        EXPECT_EQ(kind.identifierForLog(), c.identifier);
        EXPECT_EQ(kind.title(), c.title);
        EXPECT_EQ(ScreenTimeDataType::fromIdentifier(c.identifier), c.kind);
        EXPECT_EQ(ScreenTimeDataType::fromRawValue(c.raw), c.kind);
        // Stored as the bare integer, and read back.
        const std::string json = platform::encodeToJSONString(kind);
        // Encoding writes the raw integer, not the identifier: pickups becomes 1.
        EXPECT_EQ(json, std::to_string(c.raw));
        EXPECT_EQ(platform::decodeFromJSONString<ScreenTimeDataType>(json), c.kind);
    }
}

TEST_F(ScreenTimeDataTypeTests, UnknownIdentifiersAndRawValues) {
    // The lookup needs the exact identifier, case included: the title-like "StationaryLife" and
    // the qualified form both give nullopt.
    for (const char* text : {"StationaryLife", "indoorlife", "IndoorLife", "ScreenTime.ScreenTime", "", "tag"})
        EXPECT_EQ(ScreenTimeDataType::fromIdentifier(text), std::nullopt) << text;
    // Any raw value outside 0–9 gives nullopt, negative or large.
    for (std::int64_t raw : {10, -1, 1000}) EXPECT_EQ(ScreenTimeDataType::fromRawValue(raw), std::nullopt) << raw;

    // Returns the kind of DecodingError thrown, or an empty optional if decoding succeeds, so an
    // unexpected success fails the comparisons below.
    auto failure = [](const char* json) {
        try {
            platform::decodeFromJSONString<ScreenTimeDataType>(json);
        } catch (const platform::DecodingError& error) {
            return std::optional(error.kind());
        }
        return std::optional<platform::DecodingError::Kind>();
    };
    // A well-formed integer outside the range is reported as corrupted data.
    EXPECT_EQ(failure("10"), platform::DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(failure("-1"), platform::DecodingError::Kind::dataCorrupted);
    // A quoted identifier is a type mismatch, because only the integer form decodes.
    EXPECT_EQ(failure("\"pickups\""), platform::DecodingError::Kind::typeMismatch);
}

TEST_F(ScreenTimeDataTypeTests, HowEachKindIsCharted) {
    using B = StatisticsBaselineType;
    using C = StatisticsChartType;
    using V = StatisticsValueType;
    struct Case {
        ScreenTimeDataType::Value kind;
        V value;
        C chart;
        B baseline;
        bool daily, total, interval, excludeToday;
        const char* maximum;
        const char* minimum;
    };
    // Only bestBreak and continuouslyUsage show a date interval, and only the two pickup-time
    // kinds are line charts that keep today when looking for the minimum. For bestBreak and
    // sleepTime the two emoji prefixes are swapped compared with the other kinds.
    const Case cases[] = {
        {ScreenTimeDataType::screenTime, V::timeInterval, C::bar, B::limit, true, true, false, true,
         "\U0001F62DThe longest day", "\U0001F60EThe shortest day"},
        {ScreenTimeDataType::pickups, V::interger, C::bar, B::limit, true, true, false, true, "\U0001F62DThe most",
         "\U0001F60EThe least"},
        {ScreenTimeDataType::checkingEvery, V::timeInterval, C::bar, B::goal, true, false, false, true,
         "\U0001F62DThe longest day", "\U0001F60EThe shortest day"},
        {ScreenTimeDataType::walkingLife, V::timeInterval, C::bar, B::goal, true, true, false, true,
         "\U0001F62DThe longest day", "\U0001F60EThe shortest day"},
        {ScreenTimeDataType::indoorLife, V::timeInterval, C::bar, B::goal, true, true, false, true,
         "\U0001F62DThe longest day", "\U0001F60EThe shortest day"},
        {ScreenTimeDataType::bestBreak, V::timeInterval, C::bar, B::goal, false, false, true, true,
         "\U0001F60EThe longest", "\U0001F62DThe shortest"},
        {ScreenTimeDataType::continuouslyUsage, V::timeInterval, C::bar, B::goal, false, false, true, true,
         "\U0001F62DThe longest", "\U0001F60EThe shortest"},
        {ScreenTimeDataType::lastPickup, V::dateTime, C::line, B::goal, false, false, false, false,
         "\U0001F62DThe latest", "\U0001F60EThe earliest"},
        {ScreenTimeDataType::firstPickup, V::dateTime, C::line, B::goal, false, false, false, false,
         "\U0001F62DThe latest", "\U0001F60EThe earliest"},
        {ScreenTimeDataType::sleepTime, V::timeInterval, C::bar, B::goal, false, true, false, true,
         "\U0001F60EThe longest day", "\U0001F62DThe shortest day"},
    };
    for (const Case& c : cases) {
        const ScreenTimeDataType kind = c.kind;
        const std::string name = kind.identifier();
        EXPECT_EQ(kind.valueType(), c.value) << name;
        EXPECT_EQ(kind.chartType(), c.chart) << name;
        EXPECT_EQ(kind.baselineType(), c.baseline) << name;
        EXPECT_EQ(kind.showsDailyChart(), c.daily) << name;
        EXPECT_EQ(kind.showsTotalValue(), c.total) << name;
        EXPECT_EQ(kind.showsDateInterval(), c.interval) << name;
        EXPECT_EQ(kind.minimumValueShouldExcludeToday(), c.excludeToday) << name;
        EXPECT_EQ(kind.maximumDescription(), c.maximum) << name;
        EXPECT_EQ(kind.minimumDescription(), c.minimum) << name;
        // Only sleepTime allows editing its sleep source, and no kind is editable.
        EXPECT_EQ(kind.canEditSleepSource(), c.kind == ScreenTimeDataType::sleepTime) << name;
        EXPECT_FALSE(kind.isEditable()) << name;
        // Only screen time and pickups have a baseline.
        if (c.kind != ScreenTimeDataType::screenTime && c.kind != ScreenTimeDataType::pickups) {
            EXPECT_EQ(kind.dailyBaseline(), std::nullopt) << name;
            EXPECT_EQ(kind.yearlyBaseline(), std::nullopt) << name;
        }
    }
}

TEST_F(ScreenTimeDataTypeTests, BaselinesFollowTheGoalsWhenTheyChange) {
    const ScreenTimeDataType screenTime = ScreenTimeDataType::screenTime;
    const ScreenTimeDataType pickups = ScreenTimeDataType::pickups;
    // Defaults: 18000 s of screen time a day and 60 pickups, with yearly baselines of 30 times the
    // daily one (540000 and 1800).
    EXPECT_EQ(screenTime.dailyBaseline(), 18000);
    EXPECT_EQ(screenTime.yearlyBaseline(), 540000);
    EXPECT_EQ(pickups.dailyBaseline(), 60);
    EXPECT_EQ(pickups.yearlyBaseline(), 1800);

    Settings::setDefaultScreenTimeGoal(7200);
    Settings::setDefaultPickupGoal(45);
    // The same const objects report the new goals, so the baselines are read from Settings on each
    // call, not fixed when the object is built. Yearly stays 30 times daily: 30 × 7200 = 216000
    // and 30 × 45 = 1350.
    EXPECT_EQ(screenTime.dailyBaseline(), 7200);
    EXPECT_EQ(screenTime.yearlyBaseline(), 216000);
    EXPECT_EQ(pickups.dailyBaseline(), 45);
    EXPECT_EQ(pickups.yearlyBaseline(), 1350);
}

TEST_F(ScreenTimeDataTypeTests, DescriptionsAndTheSleepSource) {
    const ScreenTimeDataType sleepTime = ScreenTimeDataType::sleepTime;
    EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::pickups).description(), "How many times the phone was unlocked.");
    const std::string fromPickups = "The time from the last pickup of the night to the first pickup of the morning.";
    const std::string fromHealth = "The sleep that the chosen sleep app wrote to Health.";
    // With no source chosen, the sleep description is the pickup-based one.
    EXPECT_EQ(sleepTime.description(), fromPickups);  // no source chosen: the app itself

    struct Case {
        dorvane::SleepDataSource source;
        std::string description;
    };
    // Any chosen source other than thisApp gives the Health text, even an app that is not
    // recognised; choosing thisApp returns to the pickup text.
    const Case cases[] = {
        {{"Pillow", "com.neybox.Pillow"}, fromHealth},
        {{"Some sleep app", "com.example.sleep"}, fromHealth},  // unknown apps are other sources
        {dorvane::SleepDataSource::thisApp(), fromPickups},
    };
    for (const Case& c : cases) {
        Settings::setDefaultSleepDataSource(c.source);
        EXPECT_EQ(sleepTime.description(), c.description) << c.source.bundleIdentifier;
        // Other kinds do not care.
        EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::bestBreak).description(),
                  "The longest time of the day without a pickup, the night left out.");
    }
}

TEST_F(ScreenTimeDataTypeTests, IconsByKindAndTheme) {
    // Icons are looked up in the framework bundle, so it must exist before the cases run.
    ASSERT_TRUE(dorvane::Bundle::framework());
    const platform::Bundle& framework = *dorvane::Bundle::framework();
    struct Case {
        ScreenTimeDataType::Value kind;
        ColorTheme theme;
        const char* image;
    };
    // In these cases walkingLife, indoorLife, bestBreak and continuouslyUsage take a Light or Dark
    // suffix for an explicit theme, and indoorLife under the system theme uses the bare name. The
    // other kinds use one name whatever theme is given.
    const Case cases[] = {
        {ScreenTimeDataType::screenTime, ColorTheme::dark, "screentimes"},
        {ScreenTimeDataType::pickups, ColorTheme::light, "pickups"},
        {ScreenTimeDataType::checkingEvery, ColorTheme::system, "checkingEvery"},
        {ScreenTimeDataType::walkingLife, ColorTheme::light, "walkingLifeLight"},
        {ScreenTimeDataType::indoorLife, ColorTheme::dark, "indoorLifeDark"},
        {ScreenTimeDataType::indoorLife, ColorTheme::system, "indoorLife"},
        {ScreenTimeDataType::bestBreak, ColorTheme::dark, "bestBreakDark"},
        {ScreenTimeDataType::continuouslyUsage, ColorTheme::light, "unstopUsingLight"},
        {ScreenTimeDataType::lastPickup, ColorTheme::system, "lastPickupIcon"},
        {ScreenTimeDataType::firstPickup, ColorTheme::dark, "firstPickup"},
        {ScreenTimeDataType::sleepTime, ColorTheme::light, "sleeptime"},
    };
    for (const Case& c : cases) {
        auto expected = platform::Image::named(c.image, framework);
        ASSERT_TRUE(expected) << c.image;
        EXPECT_EQ(ScreenTimeDataType(c.kind).icon(c.theme), expected) << c.image;
    }
    // Without a theme, the one chosen in the settings.
    Settings::setColorTheme(ColorTheme::dark);
    // icon() with no argument uses Settings' colour theme, here dark, so walkingLife resolves to
    // its Dark image.
    EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::walkingLife).icon(),
              platform::Image::named("walkingLifeDark", framework));
}

TEST_F(ScreenTimeDataTypeTests, EveryKindIsADefaultChoiceOnAPhone) {
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());
    // On a phone all ten kinds are offered, in raw order, ending with sleepTime.
    EXPECT_EQ(ScreenTimeDataType::defaultDataTypes().size(), 10u);
    EXPECT_EQ(ScreenTimeDataType::defaultDataTypes().back(), ScreenTimeDataType::sleepTime);
}

TEST_F(ScreenTimeDataTypeTests, AnIPadLeavesSleepTimeOut) {
    platform::DeviceInfo iPad = platform::DeviceInfo::iPad();
    iPad.modelIdentifier = "iPad13,18";  // an iPad the device-model lookup lists
    platform::SystemInfo::setDevice(iPad);
    const auto& kinds = ScreenTimeDataType::defaultDataTypes();
    ASSERT_EQ(kinds.size(), 9u);
    // On this iPad the list stops at raw 8: sleepTime, raw 9, is the one kind dropped, and the
    // rest keep their order.
    for (int raw = 0; raw < 9; ++raw) EXPECT_EQ(kinds[raw].rawValue(), raw);
}

TEST_F(ScreenTimeDataTypeTests, ARangeIsARunOfDays) {
    struct Case {
        StatisticsDateRange range;
        Date date;
        Date first;
        int count;
    };
    // A day range gives the start of that day and 1; a week gives its Monday (Wednesday 14
    // February 2024 gives the 12th) and 7; a month gives its first day and its length; a year
    // gives 1 January and 365 or 366.
    const Case cases[] = {
        {StatisticsDateRange::day, local(2024, 2, 14, 17, 5), local(2024, 2, 14), 1},
        {StatisticsDateRange::week, local(2024, 2, 14, 17, 5), local(2024, 2, 12), 7},
        {StatisticsDateRange::month, local(2024, 2, 14, 17, 5), local(2024, 2, 1), 29},  // a leap February
        {StatisticsDateRange::month, local(2023, 2, 14), local(2023, 2, 1), 28},
        {StatisticsDateRange::year, local(2024, 7, 4), local(2024, 1, 1), 366},
        {StatisticsDateRange::year, local(2023, 7, 4), local(2023, 1, 1), 365},
    };
    for (const Case& c : cases) {
        auto [first, count] = ScreenTimeDataType::runOfDays(c.date, c.range);
        EXPECT_EQ(first, c.first) << c.range.rawValue() << " " << c.date.description();
        EXPECT_EQ(count, c.count) << c.range.rawValue() << " " << c.date.description();
    }
}

TEST_F(ScreenTimeDataTypeTests, ThePointOfADayForEachKind) {
    const Date monday = local(2024, 3, 11);
    Day full = emptyDay(monday);
    full.screen = 3600;
    full.pickupCount = 12;
    full.checking = 300;
    full.walking = 600;
    full.sleep = 27000;
    // 13:00 to 15:30 is 9000 s, and 20:00 to 20:45 is 2700 s; these are the bestBreak and
    // continuouslyUsage values below.
    full.bestBreakSpan = DateInterval(local(2024, 3, 11, 13), local(2024, 3, 11, 15, 30));
    full.continuousSpan = DateInterval(local(2024, 3, 11, 20), local(2024, 3, 11, 20, 45));
    full.firstPickup = local(2024, 3, 11, 6, 42, 10);
    full.lastPickup = local(2024, 3, 11, 0, 15);  // after the day's start: past midnight
    Day early = emptyDay(dorvane::addingDay(monday, 1));
    early.lastPickup = local(2024, 3, 11, 23, 45);  // before the day's start
    // Three days: a full one, one with only a last pickup, and an empty one.
    const auto days = daysOf({full, early, emptyDay(dorvane::addingDay(monday, 2))});

    struct Case {
        ScreenTimeDataType::Value kind;
        std::optional<double> full, early;
        std::optional<DateInterval> data;
    };
    // indoorLife is screen time minus walking: 3600 − 600 = 3000. A pickup time is measured from
    // the start of the day before the point's day: the 00:15 pickup on the 11th is 24 h 15 min =
    // 87300 s after 10 March, and 23:45 on the 11th for the 12th gives 85500 s. The first pickup
    // is measured from its own day's start: 6:42:10 = 24130 s.
    const Case cases[] = {
        {ScreenTimeDataType::screenTime, 3600, std::nullopt, std::nullopt},
        {ScreenTimeDataType::pickups, 12, std::nullopt, std::nullopt},
        {ScreenTimeDataType::checkingEvery, 300, std::nullopt, std::nullopt},
        {ScreenTimeDataType::walkingLife, 600, std::nullopt, std::nullopt},
        {ScreenTimeDataType::indoorLife, 3000, std::nullopt, std::nullopt},
        {ScreenTimeDataType::bestBreak, 9000, std::nullopt, full.bestBreakSpan},
        {ScreenTimeDataType::continuouslyUsage, 2700, std::nullopt, full.continuousSpan},
        {ScreenTimeDataType::lastPickup, 87300, 85500, std::nullopt},
        {ScreenTimeDataType::firstPickup, 24130, std::nullopt, std::nullopt},
        {ScreenTimeDataType::sleepTime, 27000, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ScreenTimeDataType kind = c.kind;
        // points() returns one point per supplied day, three here, even for a week range.
        const auto points = kind.points(days, StatisticsDateRange::week);
        ASSERT_EQ(points.size(), 3u) << kind.identifier();
        EXPECT_EQ(points[0].date(), monday) << kind.identifier();
        EXPECT_EQ(points[0].value(), c.full) << kind.identifier();
        // Only the interval kinds carry the span itself alongside its duration.
        EXPECT_EQ(points[0].dateInterval(), c.data) << kind.identifier();
        EXPECT_EQ(points[1].date(), dorvane::addingDay(monday, 1)) << kind.identifier();
        EXPECT_EQ(points[1].value(), c.early) << kind.identifier();
        // A day without data has no value and carries nothing.
        EXPECT_EQ(points[2].value(), std::nullopt) << kind.identifier();
        EXPECT_FALSE(points[2].data().has_value()) << kind.identifier();
    }
}

TEST_F(ScreenTimeDataTypeTests, ADayChartHasAPointPerHourWhereTheKindHasOne) {
    const Date day = local(2024, 3, 11);
    auto hourAt = [&](int h) { return day + h * 3600.0; };
    std::vector<EventsOfHour> hours;
    // Each hour carries a one-hour interval from midnight with empty pickup and walk lists, so an
    // hour's index equals its hour.
    for (int h = 0; h < 24; ++h) hours.push_back(EventsOfHour{DateInterval(hourAt(h), 3600.0), {}, {}});
    // 09:00: two pickups of 10.4 s and 20.5 s (31 s, 15.5 s each), one during a walk.
    hours[9].pickups = {DateInterval(hourAt(9) + 100, 10.4), DateInterval(hourAt(9) + 1000, 20.5)};
    hours[9].walks = {DateInterval(hourAt(9) + 900, 300.0)};
    // 10:00: a walk without pickups.
    hours[10].walks = {DateInterval(hourAt(10), 600.0)};
    // 11:00: one pickup of 600 s.
    hours[11].pickups = {DateInterval(hourAt(11) + 60, 600.0)};
    Day withHours = emptyDay(day);
    withHours.screen = 631;
    withHours.pickupCount = 3;
    withHours.sleep = 25200;
    withHours.hours = hours;
    const auto days = daysOf({withHours});

    struct Case {
        ScreenTimeDataType::Value kind;
        std::optional<double> nine, ten, eleven;
    };
    // Hour 9: screen time 31 (from 30.9 s), and the 15.5 s average shows as 16. The 20.5 s pickup
    // falls wholly inside the 900–1200 s walk, giving 21 walking, and indoor is 31 − 21 = 10. Hour
    // 10 has a walk but no pickups, so every kind is nullopt there. Hour 11's pickup is outside
    // any walk, so walkingLife is 0, not nullopt.
    const Case cases[] = {
        {ScreenTimeDataType::screenTime, 31, std::nullopt, 600},
        {ScreenTimeDataType::pickups, 2, std::nullopt, 1},
        {ScreenTimeDataType::checkingEvery, 16, std::nullopt, 600},
        {ScreenTimeDataType::walkingLife, 21, std::nullopt, 0},
        {ScreenTimeDataType::indoorLife, 10, std::nullopt, 600},
    };
    for (const Case& c : cases) {
        const ScreenTimeDataType kind = c.kind;
        const auto points = kind.points(days, StatisticsDateRange::day);
        ASSERT_EQ(points.size(), 24u) << kind.identifier();
        EXPECT_EQ(points[9].date(), hourAt(9));
        EXPECT_EQ(points[9].value(), c.nine) << kind.identifier();
        EXPECT_EQ(points[10].value(), c.ten) << kind.identifier();
        EXPECT_EQ(points[11].value(), c.eleven) << kind.identifier();
        EXPECT_EQ(points[0].value(), std::nullopt) << kind.identifier();
    }

    // Kinds without an hour chart give the day's one point.
    const auto sleep = ScreenTimeDataType(ScreenTimeDataType::sleepTime).points(days, StatisticsDateRange::day);
    ASSERT_EQ(sleep.size(), 1u);
    // The single point carries the day's own figure and its start date, not an hourly value.
    EXPECT_EQ(sleep[0].value(), 25200);
    EXPECT_EQ(sleep[0].date(), day);
    // A day without an hour split charts as one day; one with no hours has no points.
    Day whole = withHours;
    whole.hours = std::nullopt;
    const auto one =
        ScreenTimeDataType(ScreenTimeDataType::screenTime).points(daysOf({whole}), StatisticsDateRange::day);
    ASSERT_EQ(one.size(), 1u);
    // Falling back to one point uses the day's total, 631 s, which equals the hourly 31 + 600.
    EXPECT_EQ(one[0].value(), 631);
    Day noHours = withHours;
    noHours.hours = std::vector<EventsOfHour>();
    EXPECT_TRUE(
        ScreenTimeDataType(ScreenTimeDataType::pickups).points(daysOf({noHours}), StatisticsDateRange::day).empty());
    // An empty day list gives no points rather than a placeholder.
    EXPECT_TRUE(ScreenTimeDataType(ScreenTimeDataType::pickups).points({}, StatisticsDateRange::day).empty());
}

}  // namespace
