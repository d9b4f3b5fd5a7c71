// The focus-summary entry over the real app-group suite: which series each period
// reads, the merge by tag, the order, the shares and the accented colours.
#include <cmath>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "FocusSummaryTestSupport.hpp"
#include "shared/WidgetTag.hpp"
#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

using dorvane::AppGroupKeys;
using dorvane::FocusSummaryWidgetEntry;
using dorvane::RicherDateRange;
using dorvane::WidgetTheme;
using focussummarytest::configuration;
using focussummarytest::day;
using focussummarytest::TagTime;
using platform::Date;

namespace {

class FocusSummaryWidgetEntryTests : public testsupport::PlatformTest {
protected:
    Date now() const { return testsupport::referenceDate(); }
    Date daysAgo(int days) const { return now() - 86400.0 * days; }

    FocusSummaryWidgetEntry entry(RicherDateRange range) const { return {now(), configuration(range)}; }

    static std::vector<std::string> names(const std::vector<FocusSummaryWidgetEntry::FocusOfTagData>& tags) {
        std::vector<std::string> result;
        for (const auto& tag : tags) result.push_back(tag.tagName);
        return result;
    }

    // Stores `text` as the year's list and checks that the year's entry holds what the full
    // decode of it merges to, tag by tag.
    void expectTheYearAsItsFullDecode(const std::string& text, std::size_t tags, const char* form) const {
        const auto& key = AppGroupKeys::focusTimeThisYear();
        key.suite()->set(key.name(), platform::PropertyList(platform::dataFromString(text)));
        const auto expected =
            FocusSummaryWidgetEntry::mergedFocusOfTags(FocusSummaryWidgetEntry::series(RicherDateRange::thisYear));
        const auto built = entry(RicherDateRange::thisYear).focusOfTags;
        ASSERT_EQ(built.size(), tags) << form;
        ASSERT_EQ(expected.size(), tags) << form;
        for (std::size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i].tagId, expected[i].tagId) << form;
            EXPECT_EQ(built[i].tagName, expected[i].tagName) << form;
            EXPECT_EQ(built[i].tagColor, expected[i].tagColor) << form;
            EXPECT_EQ(built[i].totalDuration, expected[i].totalDuration) << form;
            EXPECT_EQ(built[i].percentage, expected[i].percentage) << form;
            EXPECT_EQ(built[i].tagIcon, expected[i].tagIcon) << form;
        }
    }
};

}  // namespace

TEST_F(FocusSummaryWidgetEntryTests, TheWeekMergesDaysByTagAndLeavesOutTagsWithoutTime) {
    AppGroupKeys::focusTimeThisWeek().set(
        {day(daysAgo(1), {{"a", "A", 600}, {"b", "B", 300}}), day(now(), {{"a", "A", 900}, {"c", "C", 0}})});
    auto built = entry(RicherDateRange::thisWeek);
    ASSERT_EQ(built.focusOfTags.size(), 2u);
    EXPECT_EQ(built.focusOfTags[0].tagId, "a");
    EXPECT_EQ(built.focusOfTags[0].totalDuration, 1500);
    EXPECT_DOUBLE_EQ(built.focusOfTags[0].percentage, 1500.0 / 1800);
    EXPECT_EQ(built.focusOfTags[1].tagId, "b");
    EXPECT_EQ(built.focusOfTags[1].totalDuration, 300);
    EXPECT_DOUBLE_EQ(built.focusOfTags[1].percentage, 300.0 / 1800);
    EXPECT_EQ(built.date, now());
    EXPECT_EQ(built.dateRange, RicherDateRange::thisWeek);
    EXPECT_FALSE(built.widgetEnvironment.isAccented);
    EXPECT_FALSE(built.widgetEnvironment.isStandBy);
}

TEST_F(FocusSummaryWidgetEntryTests, EqualTotalsSortByNameInCodePointOrder) {
    struct Case {
        std::vector<TagTime> tags;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{{"z", "Zeta", 1200}, {"a", "Alpha", 1200}}, {"Alpha", "Zeta"}},
        {{{"1", "beta", 1200}, {"2", "Beta", 1200}}, {"Beta", "beta"}},
        {{{"1", "alpha", 1200}, {"2", "Zeta", 1200}}, {"Zeta", "alpha"}},
        // A larger total wins over the name; equal totals and names keep the order of first appearance.
        {{{"1", "B", 10}, {"2", "A", 5}, {"3", "Same", 7}, {"4", "Same", 7}}, {"B", "Same", "Same", "A"}},
    };
    for (const auto& c : cases) {
        auto tags = FocusSummaryWidgetEntry::mergedFocusOfTags({day(now(), c.tags)});
        EXPECT_EQ(names(tags), c.order);
    }
    auto sameNames =
        FocusSummaryWidgetEntry::mergedFocusOfTags({day(now(), {{"first", "Same", 7}, {"second", "Same", 7}})});
    EXPECT_EQ(sameNames[0].tagId, "first");
}

TEST_F(FocusSummaryWidgetEntryTests, ARenamedTagKeepsItsFirstDaysNameAndColour) {
    AppGroupKeys::focusTimeThisWeek().set({day(daysAgo(2), {{"w", "Work", 600, "#FF0000"}}), day(daysAgo(1), {}),
                                           day(now(), {{"w", "Deep work", 900, "#0000FF"}, {"w", "Deep work", 60}})});
    auto built = entry(RicherDateRange::thisWeek);
    ASSERT_EQ(built.focusOfTags.size(), 1u);
    EXPECT_EQ(built.focusOfTags[0].tagName, "Work");
    EXPECT_EQ(built.focusOfTags[0].tagColor, platform::Color::rgb(1, 0, 0));
    EXPECT_EQ(built.focusOfTags[0].totalDuration, 1560);  // two records of one day add up too
    EXPECT_EQ(built.focusOfTags[0].percentage, 1);
}

TEST_F(FocusSummaryWidgetEntryTests, EachPeriodReadsItsOwnSeries) {
    AppGroupKeys::focusTimeToday().set(day(now(), {{"t", "Today", 60}}));
    AppGroupKeys::focusTimeThisWeek().set({day(now(), {{"w", "Week", 60}})});
    AppGroupKeys::focusTimeThisMonth().set({day(now(), {{"m", "Month", 60}})});
    AppGroupKeys::focusTimeThisYear().set({day(now(), {{"y", "Year", 60}})});
    const std::pair<RicherDateRange, const char*> cases[] = {
        {RicherDateRange::today, "Today"},          {RicherDateRange::thisWeek, "Week"},
        {RicherDateRange::thisMonth, "Month"},      {RicherDateRange::thisYear, "Year"},
        {static_cast<RicherDateRange>(9), "Today"},  // never configured so; read as today
    };
    for (const auto& [range, name] : cases) {
        auto built = entry(range);
        ASSERT_EQ(built.focusOfTags.size(), 1u) << name;
        EXPECT_EQ(built.focusOfTags[0].tagName, name);
    }
}

// The unset period is labelled, titled and linked as today's; it reads today's
// record, not the month's.
TEST_F(FocusSummaryWidgetEntryTests, AFreshIntentReadsTodaysRecord) {
    AppGroupKeys::focusTimeToday().set(day(now(), {{"t", "Today", 60}}));
    AppGroupKeys::focusTimeThisMonth().set({day(daysAgo(3), {{"m", "Month", 6000}}), day(now(), {{"t", "Today", 60}})});
    dorvane::FocusSummaryExtraLargeConfigurationIntent fresh;
    FocusSummaryWidgetEntry built(now(), fresh);
    EXPECT_EQ(built.dateRange, RicherDateRange::unknown);
    EXPECT_EQ(built.configurationTheme, WidgetTheme::unknown);
    EXPECT_EQ(names(built.focusOfTags), std::vector<std::string>{"Today"});
}

TEST_F(FocusSummaryWidgetEntryTests, TodayWithoutARecordIsEmptyAndAnOlderRecordStillShows) {
    AppGroupKeys::focusTimeThisWeek().set({day(now(), {{"w", "Week", 60}})});
    EXPECT_TRUE(entry(RicherDateRange::today).focusOfTags.empty());

    AppGroupKeys::focusTimeToday().set(day(daysAgo(1), {{"y", "Yesterday", 60}}));
    EXPECT_EQ(names(entry(RicherDateRange::today).focusOfTags), std::vector<std::string>{"Yesterday"});
}

TEST_F(FocusSummaryWidgetEntryTests, SharesAddUpToOne) {
    auto tags = FocusSummaryWidgetEntry::mergedFocusOfTags(
        {day(daysAgo(1), focussummarytest::tagsWithSeconds({1, 7, 13, 1e-3, 3600, 86399, 0.5})),
         day(now(), focussummarytest::tagsWithSeconds({11, 17, 0, 0, 1}))});
    ASSERT_EQ(tags.size(), 7u);
    double sum = 0;
    for (const auto& tag : tags) sum += tag.percentage;
    EXPECT_NEAR(sum, 1, 1e-12);
    for (std::size_t i = 1; i < tags.size(); ++i) EXPECT_GE(tags[i - 1].totalDuration, tags[i].totalDuration);
    auto one = FocusSummaryWidgetEntry::mergedFocusOfTags({day(now(), {{"only", "Only", 42}})});
    EXPECT_EQ(one[0].percentage, 1);
    EXPECT_TRUE(FocusSummaryWidgetEntry::mergedFocusOfTags({}).empty());
}

// A damaged record's infinite time passes a "greater than 0" test and would make
// every share not-a-number; it is skipped like the not-a-number one.
TEST_F(FocusSummaryWidgetEntryTests, TimesThatAreNotFinitePositiveNumbersAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto tags = FocusSummaryWidgetEntry::mergedFocusOfTags({day(now(), {{"ok", "Ok", 600},
                                                                        {"inf", "Inf", inf},
                                                                        {"nan", "NaN", nan},
                                                                        {"neg", "Neg", -5},
                                                                        {"zero", "Zero", 0},
                                                                        {"ninf", "-Inf", -inf}}),
                                                            day(now(), {{"ok", "Ok", inf}, {"ok", "Ok", 300}})});
    ASSERT_EQ(names(tags), std::vector<std::string>{"Ok"});
    EXPECT_EQ(tags[0].totalDuration, 900);
    EXPECT_EQ(tags[0].percentage, 1);
}

TEST_F(FocusSummaryWidgetEntryTests, AccentedRenderingFadesTheColoursByPosition) {
    AppGroupKeys::focusTimeThisWeek().set({day(now(), focussummarytest::tagsWithSeconds({300, 200, 100}))});
    auto built = entry(RicherDateRange::thisWeek);
    for (const auto& tag : built.displayFocusOfTags()) EXPECT_EQ(tag.tagColor.alpha, 1);

    built.widgetEnvironment.isAccented = true;
    auto shown = built.displayFocusOfTags();
    ASSERT_EQ(shown.size(), 3u);
    const double opacities[] = {1, 2.0 / 3, 1.0 / 3};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(shown[i].tagColor.alpha, opacities[i]) << i;
        EXPECT_EQ(shown[i].tagColor.withAlpha(1), built.focusOfTags[i].tagColor) << i;
        EXPECT_EQ(shown[i].tagId, built.focusOfTags[i].tagId);
        EXPECT_EQ(shown[i].percentage, built.focusOfTags[i].percentage);
    }
    built.focusOfTags.clear();
    EXPECT_TRUE(built.displayFocusOfTags().empty());
}

TEST_F(FocusSummaryWidgetEntryTests, IconsComeFromTheIntentTagListAndBadColoursStillList) {
    dorvane::IntentDatabase::setTags(
        {dorvane::WidgetTag("e", "Emoji", "📚", std::nullopt, dorvane::FocusType::addTime(), false)});
    AppGroupKeys::focusTimeThisWeek().set({day(now(), {{"e", "Emoji", 600, "#zz"}, {"x", "Unknown", 300, "#00FF00"}})});
    auto built = entry(RicherDateRange::thisWeek);
    ASSERT_EQ(built.focusOfTags.size(), 2u);
    ASSERT_TRUE(built.focusOfTags[0].tagIcon);
    EXPECT_EQ(built.focusOfTags[0].tagIcon->width(), 60);
    EXPECT_EQ(built.focusOfTags[0].tagColor, platform::Color::white(1, 0));  // unreadable hex: transparent white
    EXPECT_FALSE(built.focusOfTags[1].tagIcon);                              // not in the intent list
}

// A stored list of days is read straight from its bytes for what the entry needs.
// Whatever the form, the entry must come out as the full decode of the list makes
// it: the same tags, names, colours, times, shares and icons, or nothing when the
// full decode refuses the list.
TEST_F(FocusSummaryWidgetEntryTests, AStoredListReadsAsItsFullDecodeWhateverItsForm) {
    dorvane::IntentDatabase::setTags(
        {dorvane::WidgetTag("a", "A", "📚", std::nullopt, dorvane::FocusType::addTime(), false),
         dorvane::WidgetTag("b", "B", "🎹", std::nullopt, dorvane::FocusType::addTime(), false),
         dorvane::WidgetTag("c", "C", std::nullopt, std::nullopt, dorvane::FocusType::addTime(), false)});
    const std::string a = R"({"tagId":"a","tagEmoji":"📚","tagName":"A","totalTime":600.5,"tagColorHex":"#3CE0C5"})";
    const std::string b = R"({"tagId":"b","tagName":"B","totalTime":300,"goal":1500.0,"tagColorHex":"#FF7E35"})";
    auto dayOf = [](const std::string& times, const std::string& rest = R"("failedCount":0,"lastFocusTime":0.0)") {
        return R"({"date":788400000.0,"focusTimes":[)" + times + "]," + rest + "}";
    };
    struct Case {
        const char* form;
        std::string text;
        std::size_t tags;
    };
    const Case cases[] = {
        {"as written", "[" + dayOf(a + "," + b) + "," + dayOf(a) + "]", 2},
        {"escapes, white space, a byte-order mark and nulls for the optional values",
         "\xEF\xBB\xBF [ {\"date\" : 1, \"focusTimes\" : [ {\"tagId\":\"\\u0063\",\"tagEmoji\":null,\"tagName\":"
         "\"C \\\"\\u00e9\\\"\",\"totalTime\":5e2,\"goal\":null,\"tagColorHex\":\"#659EF0\"} ], \"failedCount\" : -3,"
         " \"lastFocusTime\" : 2 } ]\n",
         1},
        {"a repeated key: the last value counts", "[" + dayOf(R"({"tagId":5,"tagId":"a","tagName":"A","totalTime":1,)"
                                                               R"("tagColorHex":"#3CE0C5"})") + "]",
         1},
        {"a key this reader does not know", "[" + dayOf(a, R"("failedCount":0,"lastFocusTime":0,"extra":[{}])") + "]",
         1},
        {"an integral real for an integer", "[" + dayOf(b, R"("failedCount":2.0,"lastFocusTime":0)") + "]", 1},
        {"a wrong type in a value the entry does not show",
         "[" + dayOf(a, R"("failedCount":"2","lastFocusTime":0)") + "]", 0},
        {"an integer past 64 bits", "[" + dayOf(a, R"("failedCount":9223372036854775808,"lastFocusTime":0)") + "]",
         0},
        {"a null where a value is required", "[" + dayOf(R"({"tagId":"a","tagName":null,"totalTime":1,)"
                                                          R"("tagColorHex":"#3CE0C5"})") + "]",
         0},
        {"a required key missing", "[" + dayOf(a, R"("failedCount":0)") + "]", 0},
        {"text after the list", "[" + dayOf(a) + "] x", 0},
        {"a text that is not JSON", "[" + dayOf(a), 0},
        {"a string that is not UTF-8",
         "[" + dayOf(R"({"tagId":"a","tagName":")" + std::string("\xC3") + R"(","totalTime":1,"tagColorHex":"#3CE0C5"})") +
             "]",
         0},
        {"no list", dayOf(a), 0},
    };
    for (const auto& c : cases) expectTheYearAsItsFullDecode(c.text, c.tags, c.form);
}

// The merge tries each day's tags in the order the day before listed them, and the
// walk tries the keys of a record as the writer puts them: tags in another order
// from day to day, keys in another order or escaped, and times of many digits must
// still come out as the full decode makes them.
TEST_F(FocusSummaryWidgetEntryTests, AStoredListInAnyOrderReadsAsItsFullDecode) {
    auto entryOf = [](const char* id, const char* time) {
        return std::string(R"({"tagId":")") + id + R"(","tagName":")" + id + R"(","totalTime":)" + time +
               R"(,"tagColorHex":"#3CE0C5"})";
    };
    auto dayOf = [](const std::string& times) {
        return R"({"date":788400000.0,"focusTimes":[)" + times + R"(],"failedCount":0,"lastFocusTime":0.0})";
    };
    const std::string a = entryOf("a", "0.1"), b = entryOf("b", "1799.999999999999"), c = entryOf("c", "4.35");
    struct Case {
        const char* form;
        std::string text;
        std::size_t tags;
    };
    const Case cases[] = {
        {"tags in another order each day",
         "[" + dayOf(a + "," + b + "," + c) + "," + dayOf(c + "," + a) + "," + dayOf(b + "," + c + "," + a) + "," +
             dayOf(a + "," + a) + "]",
         3},
        {"keys in another order and escaped",
         "[" + dayOf(R"({"tagColorHex":"#FF7E35","totalTime":12345678901234.56,"goal":0.3,"tagName":"B",)"
                     R"("t\u0061gId":"b"})") +
             R"(,{"lastFocusTime":1.5,"failedCount":3,"focusTimes":[)" + a + R"(],"date":1}])",
         2},
        {"a key that begins as a known one", "[" + dayOf(R"({"tagIdx":"a","tagId":"a","tagName":"A",)"
                                                          R"("totalTime":1,"tagColorHex":"#3CE0C5"})") + "]",
         1},
    };
    for (const auto& c : cases) expectTheYearAsItsFullDecode(c.text, c.tags, c.form);
}
