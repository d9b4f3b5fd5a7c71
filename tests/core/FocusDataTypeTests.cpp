/*
 * Checks how each focus statistics kind describes itself and turns stored tags and focuses into
 * chart points. The fixture stores records with put, and its helpers give each tag a derived title
 * and each focus a start, an end and an optional goal. A tag kind looks up its record when queried
 * rather than when built, so title, icon and baseline follow what is stored at that moment.
 * getPoints returns one point per calendar bucket of the range, with no value where nothing was
 * recorded, and the later tests check this across day, week, month and year ranges.
 */
#include "DatabaseFacadeTestSupport.hpp"
#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateRegion.hpp"
#include "core/Modules/Database/DefaultTagType.hpp"
#include "core/Statistics/FocusDataType.hpp"

using dorvane::Focus;
using dorvane::FocusDataType;
using dorvane::FocusGoal;
using dorvane::StatisticsBaselineType;
using dorvane::StatisticsDataPoint;
using dorvane::StatisticsDateRange;
using dorvane::StatisticsValueType;
using dorvane::Tag;
using platform::Date;

namespace {

class FocusDataTypeTests : public facadetest::StoreTest {
protected:
    // The title "Title of " plus the id is the text the title checks compare against.
    static Tag tag(const std::string& id, std::optional<std::string> emoji, std::optional<FocusGoal> goal) {
        Tag tag(id, "Title of " + id, std::move(emoji), platform::Color(), false, 1);
        tag.setFocusGoal(goal);
        return tag;
    }
    // A focus of the tag from `start` for `progress` seconds; failed when the goal is longer.
    static Focus focus(const std::string& id, const std::string& tagId, const char* start, double progress,
                       double goal = 0) {
        Date begin = at(start);
        // The end is begin plus progress, and progress is also the focus time the charts sum; a
        // goal above progress marks the focus failed.
        return Focus(id, begin, begin + progress, tagId, goal, progress, std::nullopt, std::nullopt, std::nullopt);
    }
    // Keeps each point's value in order, so a whole chart compares with one table row.
    static std::vector<std::optional<double>> values(const std::vector<StatisticsDataPoint>& points) {
        std::vector<std::optional<double>> list;
        for (const auto& point : points) list.push_back(point.value());
        return list;
    }
    // Loads a named image from the framework bundle as the reference for icon checks.
    static std::optional<platform::Image> frameworkImage(const char* name) {
        return platform::Image::named(name, *dorvane::Bundle::framework());
    }
};

TEST_F(FocusDataTypeTests, IdentifiersAndFixedProperties) {
    struct Case {
        FocusDataType kind;
        const char* identifier;
        const char* forLog;
        StatisticsValueType valueType;
        bool editable;
        const char* maximum;
        const char* minimum;
    };
    // Only the tag kind is editable, and it logs as "tag" rather than by its id. The failed-times
    // kind counts rather than times, and it swaps the maximum and minimum texts of the time kinds.
    const Case cases[] = {
        {FocusDataType::tag("T-1"), "T-1", "tag", StatisticsValueType::timeInterval, true, "\U0001F60EThe longest",
         "\U0001F62DThe shortest"},
        {FocusDataType::focus(), "focus", "focus", StatisticsValueType::timeInterval, false, "\U0001F60EThe longest",
         "\U0001F62DThe shortest"},
        {FocusDataType::failedTimes(), "failedTimes", "failedTimes", StatisticsValueType::interger, false,
         "\U0001F62DThe most", "\U0001F60EThe least"},
    };
    // The checks after the first four hold for all three kinds alike.
    for (const Case& c : cases) {
        const FocusDataType& kind = c.kind;
        EXPECT_EQ(kind.identifier(), c.identifier);
        EXPECT_EQ(kind.identifierForLog(), c.forLog);
        EXPECT_EQ(kind.valueType(), c.valueType) << c.identifier;
        EXPECT_EQ(kind.isEditable(), c.editable) << c.identifier;
        EXPECT_EQ(kind.maximumDescription(), c.maximum) << c.identifier;
        EXPECT_EQ(kind.minimumDescription(), c.minimum) << c.identifier;
        EXPECT_EQ(kind.chartType(), dorvane::StatisticsChartType::bar) << c.identifier;
        EXPECT_EQ(kind.description(), std::nullopt) << c.identifier;
        EXPECT_EQ(kind.yearlyBaseline(), std::nullopt) << c.identifier;
        EXPECT_FALSE(kind.canEditSleepSource()) << c.identifier;
        EXPECT_TRUE(kind.showsDailyChart() && kind.showsTotalValue() && kind.showsDateInterval() &&
                    kind.minimumValueShouldExcludeToday())
            << c.identifier;
        EXPECT_FALSE(kind.isDefaultTag()) << c.identifier;
        EXPECT_EQ(kind.tag(), std::nullopt) << c.identifier;  // no such tag, or no tag kind
    }
    // Equality compares the kind and, for tags, the id.
    EXPECT_EQ(FocusDataType::tag("T-1"), FocusDataType::tag("T-1"));
    EXPECT_FALSE(FocusDataType::tag("T-1") == FocusDataType::tag("T-2"));
    EXPECT_FALSE(FocusDataType::focus() == FocusDataType::failedTimes());
    EXPECT_EQ(FocusDataType::focus().title(), "Focus");
    EXPECT_EQ(FocusDataType::failedTimes().title(), "Failed Times");
    EXPECT_EQ(FocusDataType::focus().icon(), frameworkImage("focus"));
    EXPECT_EQ(FocusDataType::failedTimes().icon(), frameworkImage("failedTimesIcon"));
    // The all-focus kind has a goal baseline type but no daily value.
    EXPECT_EQ(FocusDataType::focus().baselineType(), StatisticsBaselineType::goal);
    EXPECT_EQ(FocusDataType::focus().dailyBaseline(), std::nullopt);
}

TEST_F(FocusDataTypeTests, ATagKindReadsItsRecord) {
    Tag deleted = tag("GONE", "🗑", FocusGoal::moreThanOrEqualTo(600));
    deleted.isDeleted = true;
    // The deleted tag is stored like the others but must read as absent.
    put(tag("AT-LEAST", "📚", FocusGoal::moreThanOrEqualTo(3600)),
        tag("AT-MOST", std::nullopt, FocusGoal::lessThanOrEqualTo(1800)), tag("NO-GOAL", "🎧", std::nullopt), deleted);

    const FocusDataType atLeast = FocusDataType::tag("AT-LEAST");
    ASSERT_TRUE(atLeast.tag());
    EXPECT_EQ(atLeast.tag()->id, "AT-LEAST");
    EXPECT_EQ(atLeast.title(), "Title of AT-LEAST");
    // An at-least goal gives a goal baseline and an at-most one a limit; either way its duration
    // is the daily baseline.
    EXPECT_EQ(atLeast.baselineType(), StatisticsBaselineType::goal);
    EXPECT_EQ(atLeast.dailyBaseline(), 3600);
    // A tag with an emoji gets an icon drawn from it, 60 wide, instead of the framework image.
    auto emojiIcon = atLeast.icon();
    ASSERT_TRUE(emojiIcon);
    EXPECT_EQ(emojiIcon->width(), 60);
    EXPECT_NE(emojiIcon, frameworkImage("focus"));

    const FocusDataType atMost = FocusDataType::tag("AT-MOST");
    EXPECT_EQ(atMost.baselineType(), StatisticsBaselineType::limit);
    EXPECT_EQ(atMost.dailyBaseline(), 1800);
    EXPECT_EQ(atMost.icon(), frameworkImage("focus"));  // no emoji

    const FocusDataType noGoal = FocusDataType::tag("NO-GOAL");
    EXPECT_EQ(noGoal.baselineType(), StatisticsBaselineType::goal);
    EXPECT_EQ(noGoal.dailyBaseline(), std::nullopt);

    // A deleted or unknown tag has no record, title, icon or baseline.
    for (const char* id : {"GONE", "NEVER"}) {
        // GONE is stored with isDeleted set and NEVER was never stored. Both still keep their id
        // as identifier and fall back to a goal baseline type.
        const FocusDataType missing = FocusDataType::tag(id);
        EXPECT_EQ(missing.tag(), std::nullopt) << id;
        EXPECT_EQ(missing.title(), std::nullopt) << id;
        EXPECT_EQ(missing.icon(), std::nullopt) << id;
        EXPECT_EQ(missing.dailyBaseline(), std::nullopt) << id;
        EXPECT_EQ(missing.baselineType(), StatisticsBaselineType::goal) << id;
        EXPECT_EQ(missing.identifier(), id);
    }
}

TEST_F(FocusDataTypeTests, TheNoTagEntry) {
    // The id "default" marks the no-tag entry whether or not its record exists.
    const FocusDataType noTag = FocusDataType::tag("default");
    EXPECT_TRUE(noTag.isDefaultTag());
    EXPECT_EQ(noTag.title(), std::nullopt);  // its record does not exist yet
    Tag record = dorvane::DefaultTagType::makeNoTagRecord();
    record.title = "renamed";
    // Storing the no-tag record with a changed title does not change what is shown, because the
    // title comes from localized text once the record exists.
    put(record);
    EXPECT_EQ(noTag.title(), "Focus");  // the localized "Focus.NoTag"
    EXPECT_EQ(noTag.identifierForLog(), "tag");
}

TEST_F(FocusDataTypeTests, ADayChartCountsAFocusWholeInTheHourItStarts) {
    put(tag("A", "📚", std::nullopt), focus("F1", "A", "2024-05-01 09:50", 2400),  // runs into 10:00
        focus("F2", "A", "2024-05-01 11:00", 600, 900),                           // starts on the hour; failed
        focus("F3", "A", "2024-04-30 09:00", 600));                               // the day before
    // Tag A and all focuses give the same chart here, since every stored focus belongs to A.
    for (const FocusDataType& kind : {FocusDataType::tag("A"), FocusDataType::focus()}) {
        const auto points = kind.getPoints(at("2024-05-01 15:00"), StatisticsDateRange::day);
        ASSERT_EQ(points.size(), 24u);
        EXPECT_EQ(points[9].date(), at("2024-05-01 09:00"));
        // All 2400 seconds of F1 land in the 09:00 bucket, and hour 10 gets nothing.
        EXPECT_EQ(points[9].value(), 2400);
        // An hour with no focus has no value rather than zero.
        EXPECT_EQ(points[10].value(), std::nullopt);
        EXPECT_EQ(points[11].value(), 600);
        EXPECT_EQ(points[8].value(), std::nullopt);
        EXPECT_FALSE(points[9].data().has_value());
    }
    const auto failed = FocusDataType::failedTimes().getPoints(at("2024-05-01 15:00"), StatisticsDateRange::day);
    ASSERT_EQ(failed.size(), 24u);
    // Failure counts are 0 where focuses exist but none failed, and absent where there were none.
    EXPECT_EQ(failed[9].value(), 0);  // a focus, none failed
    EXPECT_EQ(failed[11].value(), 1);
    EXPECT_EQ(failed[12].value(), std::nullopt);
}

// The day chart follows the clock: 23 hours on the spring day and 25 on the autumn
// one, each bucket a clock hour, so no focus of the day is lost and none of the next
// day comes in.
TEST_F(FocusDataTypeTests, ADayChartHasTheClockHoursOfDaylightSavingDays) {
    useRegion("Europe/Berlin", "en_US");
    // Makes the Berlin region just selected the default one, which the chart's day bounds use.
    dorvane::DateRegion::setDefaultRegion(dorvane::DateRegion::current());
    // SPRING-NEXT starts half an hour after the spring day ends and must not appear. The autumn
    // focuses sit on either side of the repeated hour.
    put(tag("A", "📚", std::nullopt), focus("SPRING-EARLY", "A", "2024-03-31 01:30", 600),
        focus("SPRING-LATE", "A", "2024-03-31 23:30", 600), focus("SPRING-NEXT", "A", "2024-04-01 00:30", 900),
        focus("AUTUMN-LATE", "A", "2024-10-27 23:30", 1200), focus("AUTUMN-MIDDAY", "A", "2024-10-27 12:10", 300));
    struct Case {
        const char* date;
        std::size_t hours;
        std::vector<std::pair<const char*, double>> valued;  // hour start, focus time
    };
    const Case cases[] = {
        {"2024-03-31 12:00", 23, {{"2024-03-31 01:00", 600}, {"2024-03-31 23:00", 600}}},
        {"2024-10-27 12:00", 25, {{"2024-10-27 12:00", 300}, {"2024-10-27 23:00", 1200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const auto points = FocusDataType::focus().getPoints(at(c.date), StatisticsDateRange::day);
        // There are 23 buckets in spring and 25 in autumn, each one hour after the last, and the
        // first is the local start of that day.
        ASSERT_EQ(points.size(), c.hours);
        EXPECT_EQ(points.front().date(), dorvane::startOfDay(at(c.date)));
        std::vector<std::pair<Date, double>> valued;
        for (std::size_t index = 0; index < points.size(); ++index) {
            if (index > 0) {
                EXPECT_EQ(points[index].date() - points[index - 1].date(), 3600);
            }
            // Collects valued buckets by date, so the check does not depend on where the skipped
            // or repeated hour shifts the indices.
            if (points[index].value()) valued.emplace_back(points[index].date(), *points[index].value());
        }
        std::vector<std::pair<Date, double>> expected;
        for (auto [hour, time] : c.valued) expected.emplace_back(at(hour), time);
        EXPECT_EQ(valued, expected);
    }
}

TEST_F(FocusDataTypeTests, AWeekByTagAndForAllTags) {
    // A-MON-BEFORE is a week earlier and must not count. B-MON ran 1200 of a 1500-second goal, so
    // it failed.
    put(tag("A", "📚", FocusGoal::moreThanOrEqualTo(3600)), tag("B", "🎧", std::nullopt),
        focus("A-MON", "A", "2024-04-29 08:00", 1800), focus("B-MON", "B", "2024-04-29 14:00", 1200, 1500),
        focus("A-WED", "A", "2024-05-01 07:00", 900), focus("A-MON-BEFORE", "A", "2024-04-22 08:00", 3000));
    const Date wednesday = at("2024-05-01 08:00");
    using Values = std::vector<std::optional<double>>;
    const auto none = std::nullopt;
    struct Case {
        FocusDataType kind;
        Values values;
    };
    // The all-focus kind adds both tags on Monday: 1800 + 1200 = 3000. Failed times give 1 on
    // Monday, 0 on Wednesday where the only focus succeeded, and nothing on empty days.
    const Case cases[] = {
        {FocusDataType::tag("A"), {1800, none, 900, none, none, none, none}},
        {FocusDataType::tag("B"), {1200, none, none, none, none, none, none}},
        {FocusDataType::focus(), {3000, none, 900, none, none, none, none}},
        {FocusDataType::failedTimes(), {1, none, 0, none, none, none, none}},
        // A tag that is gone counts every tag's focuses.
        {FocusDataType::tag("GONE"), {3000, none, 900, none, none, none, none}},
    };
    for (const Case& c : cases) {
        const auto points = c.kind.getPoints(wednesday, StatisticsDateRange::week);
        EXPECT_EQ(values(points), c.values) << c.kind.identifier();
        ASSERT_EQ(points.size(), 7u);
        // The week runs from Monday 29 April to Sunday 5 May around the Wednesday asked for.
        EXPECT_EQ(points[0].date(), at("2024-04-29 00:00"));
        EXPECT_EQ(points[6].date(), at("2024-05-05 00:00"));
    }
}

TEST_F(FocusDataTypeTests, RangesWithoutFocusesHaveAPointPerBucketAndNoValues) {
    struct Case {
        StatisticsDateRange range;
        const char* date;
        std::size_t count;
    };
    // Bucket counts follow the calendar: February 2024 has 29 days and 2024 has 366.
    const Case cases[] = {
        {StatisticsDateRange::day, "2024-05-01 12:00", 24},
        {StatisticsDateRange::week, "2024-05-01 12:00", 7},
        {StatisticsDateRange::month, "2024-02-10 12:00", 29},
        {StatisticsDateRange::year, "2024-02-10 12:00", 366},
    };
    for (const FocusDataType& kind : {FocusDataType::focus(), FocusDataType::failedTimes(), FocusDataType::tag("A")}) {
        for (const Case& c : cases) {
            const auto points = kind.getPoints(at(c.date), c.range);
            ASSERT_EQ(points.size(), c.count) << kind.identifier() << " " << c.range.rawValue();
            // No kind reports zero for an empty bucket, failure counts included.
            for (const auto& point : points) EXPECT_EQ(point.value(), std::nullopt);
        }
    }
}

class FocusDataTypeWithoutStoreTests : public FocusDataTypeTests {
protected:
    // Cleared in the constructor, which gtest runs before SetUp, so the fixture's setup leaves the
    // store unconfigured.
    FocusDataTypeWithoutStoreTests() { configureOnSetUp = false; }
};

TEST_F(FocusDataTypeWithoutStoreTests, AStoreThatCannotBeOpenedChartsNothing) {
    const FocusDataType kind = FocusDataType::tag("A");
    // Without a store the kind finds no tag, title or baseline, yet still charts seven empty days.
    EXPECT_EQ(kind.tag(), std::nullopt);
    EXPECT_EQ(kind.title(), std::nullopt);
    EXPECT_EQ(kind.dailyBaseline(), std::nullopt);
    const auto points = kind.getPoints(at("2024-05-01 12:00"), StatisticsDateRange::week);
    ASSERT_EQ(points.size(), 7u);
    for (const auto& point : points) EXPECT_EQ(point.value(), std::nullopt);
}

}  // namespace
