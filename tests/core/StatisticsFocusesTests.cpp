// Focus statistics from a real store file: the focuses of an interval or a tag,
// their figures, the buckets a chart cuts them into, and the sample generator.
#include <random>
#include <set>

#include "StatisticsTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Statistics/Focuses.hpp"

namespace Database = dorvane::Database;
using dorvane::FocusData;
using dorvane::Focuses;
using platform::Date;
using platform::DateInterval;

namespace {

// Calls Database::testStore() only after the base SetUp has run, so it sees the fresh container,
// clock and region the base prepares.
class StatisticsFocusesTests : public statisticstest::StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        Database::testStore();
    }
    // Reduces a result to its focus ids in list order, so one comparison checks both which focuses
    // came back and their order; a missing list gives an empty vector, and a focus without an id
    // shows as "-" rather than being dropped.
    static std::vector<std::string> ids(const Focuses& focuses) {
        std::vector<std::string> texts;
        for (const auto& focus : focuses.focuses.value_or(std::vector<FocusData>{}))
            texts.push_back(focus.id().value_or("-"));
        return texts;
    }
};

}  // namespace

// Focuses are stored out of order (15:00, 09:00, 11:00) yet come back as 09:00, 11:00, 15:00, so
// the list is ordered by start. Only the 11:00 focus counts as failed: its progress 600 stays
// under its goal 1500, while the 09:00 one reaching exactly 1500 is not failed.
TEST_F(StatisticsFocusesTests, TheFocusesStartingInTheIntervalByStartWithTheirFigures) {
    std::string late = focus("2024-05-01 15:00", "2024-05-01 15:30", "WORK", 1800, 1500);
    std::string early = focus("2024-05-01 09:00", "2024-05-01 09:25", "READ", 1500, 1500);
    std::string failed = focus("2024-05-01 11:00", "2024-05-01 11:10", "WORK", 600, 1500);
    // Ends on May 1 but starts on April 30, so it is outside the May 1 day: membership goes by
    // start, not by overlap.
    focus("2024-04-30 23:50", "2024-05-01 00:20", "WORK");  // starts the day before
    // Soft-deleted, so it is missing from every result below, the unbounded ones included.
    markDeleted<dorvane::Focus>(focus("2024-05-01 12:00", "2024-05-01 12:30", "WORK"));

    // One day around 13:00, which, by the interval checked in the failing-store test, runs from
    // midnight to a millisecond before the next midnight.
    Focuses day = Focuses::ofDays(at("2024-05-01 13:00"), 1);
    EXPECT_EQ(ids(day), (std::vector<std::string>{early, failed, late}));
    EXPECT_EQ(day.totalTime(), 1800 + 1500 + 600);
    EXPECT_EQ(day.failedTimes(), 1);
    EXPECT_EQ(ids(Focuses::ofDays(at("2024-05-01 13:00"), 1, std::string("WORK"))),
              (std::vector<std::string>{failed, late}));
    // Three hours from 09:00 take the focus starting exactly at 09:00 and the one at 11:00, but
    // not the 15:00 one.
    EXPECT_EQ(ids(Focuses::ofHours(at("2024-05-01 09:00"), 3)), (std::vector<std::string>{early, failed}));
    // Without an interval every live focus counts: the four not deleted, the April 30 one
    // included; with the READ tag only one.
    EXPECT_EQ(Focuses(std::nullopt).focuses->size(), 4u);
    EXPECT_EQ(Focuses(std::nullopt, std::string("READ")).focuses->size(), 1u);

    // A day with no focuses gives an empty list but no figures: the total is nullopt, not 0.
    Focuses calm = Focuses::ofDays(at("2024-05-02 13:00"), 1);
    ASSERT_TRUE(calm.focuses);
    EXPECT_TRUE(calm.focuses->empty());
    EXPECT_EQ(calm.totalTime(), std::nullopt);
    EXPECT_EQ(calm.failedTimes(), std::nullopt);
    // The failed count is 0 rather than nullopt once the list is not empty, here the single READ
    // focus that met its goal.
    EXPECT_EQ(Focuses::ofDays(at("2024-05-01 13:00"), 1, std::string("READ")).failedTimes(), 0);
}

TEST_F(StatisticsFocusesTests, AFailingStoreGivesNoListAndNoFigures) {
    // With the default configuration emptied, the list is nullopt rather than empty and no total
    // is given; the interval is still computed from the date alone.
    platform::ObjectStoreConfiguration::setDefaultConfiguration({});
    Focuses day = Focuses::ofDays(at("2024-05-01 13:00"), 1);
    EXPECT_FALSE(day.focuses);
    EXPECT_EQ(day.totalTime(), std::nullopt);
    EXPECT_EQ(day.interval, DateInterval(at("2024-05-01 00:00"), at("2024-05-01 00:00") + 86400 - 0.001));
}

// A focus starting exactly on a bucket's start belongs to that bucket; the strict
// "after the start" rule would leave it in none.
TEST_F(StatisticsFocusesTests, BucketsTakeTheFocusesStartingInThemStartIncluded) {
    Date hour = at("2024-05-01 10:00");
    struct Case {
        const char* name;
        DateInterval focus;
        bool kept;
    };
    // Kept means the start lies in [hour, hour + 3600) and the focus has length: 10:00:01 and
    // 10:00 are in, 09:59 reaching in and 11:00 are out, and a zero-length focus at 10:00 is out
    // too.
    for (const Case& c : {
             Case{"one second after the start", DateInterval(hour + 1, 600.0), true},
             Case{"exactly at the start", DateInterval(hour, 600.0), true},
             Case{"before the start, reaching in", DateInterval(hour - 60, 600.0), false},
             Case{"exactly at the end", DateInterval(hour + 3600, 600.0), false},
             Case{"ending at the start", DateInterval(hour - 600, 600.0), false},
             Case{"no length at the start", DateInterval(hour, 0.0), false},
         }) {
        // A single focus with the case's interval and progress equal to its duration, passed in as
        // the list to cut.
        std::vector<FocusData> focuses{FocusData("F", std::nullopt, c.focus, c.focus.duration(), false)};
        Focuses bucket = Focuses::getFocusesStartsIn(hour, hour + 3600, focuses);
        EXPECT_EQ(bucket.focuses->size(), c.kept ? 1u : 0u) << c.name;
    }
    EXPECT_FALSE(Focuses::getFocusesStartsIn(hour, hour + 3600, std::nullopt).focuses);
}

// The 10:00 focus starts on a bucket boundary and the 10:59:59 one runs into the next hour; all 24
// hourly buckets summing to exactly 3 shows that none is lost or counted twice.
TEST_F(StatisticsFocusesTests, HourlyBucketsOfADayHoldEveryFocusOnce) {
    focus("2024-05-01 09:00", "2024-05-01 09:25");
    focus("2024-05-01 10:00", "2024-05-01 10:50");
    focus("2024-05-01 10:59:59", "2024-05-01 11:30");
    Focuses day = Focuses::ofDays(at("2024-05-01 12:00"), 1);
    std::size_t bucketed = 0;
    for (int hour = 0; hour < 24; ++hour) {
        Date start = at("2024-05-01 00:00") + hour * 3600.0;
        bucketed += Focuses::getFocusesStartsIn(start, start + 3600, day.focuses).focuses->size();
    }
    EXPECT_EQ(bucketed, 3u);
}

// A few fixed seeds: each draws another sample, the same seed the same one.
TEST_F(StatisticsFocusesTests, SampleFocusesFallInWakingHoursWithTheLiveTags) {
    // Adds a tag before the tag list is read, so the list read below includes it.
    Database::addTag("Deep work", "🧠", platform::Color(), dorvane::FocusType::addTime(), std::nullopt, std::nullopt,
                     false, std::nullopt);
    std::vector<std::string> tags = Database::getTags(false, false);
    Date start = at("2024-04-01 00:00");
    Date end = at("2024-05-01 00:00");
    auto waking = [](Date moment) { return dorvane::hour(moment) >= 7 && dorvane::hour(moment) < 23; };
    for (std::uint64_t seed : {1u, 7u, 42u, 2024u, 65537u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 random(seed);
        Focuses demo = Focuses::generateFocusesDemo(start, end, random);
        ASSERT_TRUE(demo.focuses);
        ASSERT_FALSE(demo.focuses->empty());
        std::optional<Date> previousEnd;
        for (const auto& focus : *demo.focuses) {
            // Sample focuses are unsaved and never failed, last 1500 to 7200 s, and report
            // progress equal to their whole length.
            EXPECT_FALSE(focus.id());
            EXPECT_FALSE(focus.failed());
            EXPECT_GE(focus.interval().duration(), 1500);
            EXPECT_LE(focus.interval().duration(), 7200);
            EXPECT_EQ(focus.progress(), focus.interval().duration());
            ASSERT_TRUE(focus.tagId());
            EXPECT_NE(std::find(tags.begin(), tags.end(), *focus.tagId()), tags.end());
            // Drawn 300 to 7200 s after a moment at least as late as the previous end, never overlapping.
            if (previousEnd) {
                EXPECT_GE(focus.interval().start() - *previousEnd, 300);
                EXPECT_LT(*previousEnd, end);  // the generator went on from it
            }
            previousEnd = focus.interval().end();
            // That moment lay between 07:00 and 23:00 and before `end`, so the session may
            // start up to 7200 s after `end`.
            EXPECT_TRUE(waking(focus.interval().start() - 300) || waking(focus.interval().start() - 7200))
                << text(focus.interval().start());
            EXPECT_LT(focus.interval().start() - 7200, end);
        }
        // A new engine with the same seed must reproduce every interval in order, so the
        // generator's output depends only on the engine passed in.
        std::mt19937_64 again(seed);
        auto repeated = Focuses::generateFocusesDemo(start, end, again).focuses;
        ASSERT_EQ(repeated->size(), demo.focuses->size());
        for (std::size_t index = 0; index < repeated->size(); ++index)
            EXPECT_EQ((*repeated)[index].interval(), (*demo.focuses)[index].interval());
    }
}
