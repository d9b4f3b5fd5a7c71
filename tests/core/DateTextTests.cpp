#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Extensions/DateRegion.hpp"
#include "core/Extensions/DateText.hpp"

using platform::Date;

namespace {

class DateTextTests : public testsupport::RegionTest {};

TEST_F(DateTextTests, TextsOfADayInTwoRegions) {
    struct Case {
        const char* zone;
        const char* locale;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"America/New_York",
         "en_US",
         {"07:05", "7:05AM", "07", "07", "05", "09", "May 1", "May 1, 2024", "May 2024", "May 1, Wednesday",
          "May 1, Wed", "May", "1", "Wednesday", "Wed", "2024-05-01T07:05:09-0400"}},
        {"Europe/Berlin",
         "de_DE",
         {"07:05", "7:05AM", "07", "07", "05", "09", "1. Mai", "1. Mai 2024", "Mai 2024", "1. Mai, Mittwoch",
          "1. Mai, Mi.", "Mai", "1", "Mittwoch", "Mi.", "2024-05-01T07:05:09+0200"}},
    };
    for (const Case& c : cases) {
        useRegion(c.zone, c.locale);
        Date date = local(2024, 5, 1, 7, 5, 9);
        std::vector<std::string> texts = {
            dorvane::getTimeString(date, true),
            dorvane::getTimeString(date, false),
            dorvane::getHourString(date, true),
            dorvane::getHourString(date, false),
            dorvane::getMinString(date),
            dorvane::getSecondString(date),
            dorvane::getDateAndMonthString(date),
            dorvane::getDateAndMonthAndYearString(date),
            dorvane::getMonthAbbreviationAndYearString(date),
            dorvane::getDateString(date),
            dorvane::getShortDateString(date),
            dorvane::getMonthAbbreviationString(date),
            dorvane::getDateInMonthString(date),
            dorvane::getWeekdayString(date),
            dorvane::getShortWeekdayString(date),
            dorvane::getDebugString(date),
        };
        EXPECT_EQ(texts, c.texts) << c.locale;
    }
}

TEST_F(DateTextTests, ClockTimesOnTwelveAndTwentyFourHourClocks) {
    struct Case {
        const char* locale;
        int hour, minute;
        const char* twelve;
        const char* twentyFour;
        const char* hour12;
        const char* hour24;
    };
    // Until 05:59 the 12-hour marker is the early-morning text ("DateTime.EarlyAM"), after
    // that the locale's own AM/PM symbol; zh_CN tells them apart.
    const Case cases[] = {
        {"en_US", 0, 0, "12:00AM", "00:00", "12", "00"},   {"en_US", 5, 59, "5:59AM", "05:59", "05", "05"},
        {"en_US", 9, 0, "9:00AM", "09:00", "09", "09"},    {"en_US", 12, 0, "12:00PM", "12:00", "12", "12"},
        {"en_US", 21, 0, "9:00PM", "21:00", "09", "21"},   {"en_US", 23, 40, "11:40PM", "23:40", "11", "23"},
        {"zh_CN", 5, 59, "5:59AM", "05:59", "05", "05"},   {"zh_CN", 6, 0, "6:00上午", "06:00", "06", "06"},
        {"zh_CN", 13, 5, "1:05下午", "13:05", "01", "13"}, {"ar_EG", 9, 0, "٩:٠٠ص", "09:00", "0٩", "٠٩"},
    };
    for (const Case& c : cases) {
        useRegion("Europe/Berlin", c.locale);
        Date date = local(2024, 5, 1, c.hour, c.minute);
        EXPECT_EQ(dorvane::getTimeString(date, false), c.twelve) << c.locale << " " << c.hour;
        EXPECT_EQ(dorvane::getTimeString(date, true), c.twentyFour) << c.locale << " " << c.hour;
        EXPECT_EQ(dorvane::getHourString(date, false), c.hour12) << c.locale << " " << c.hour;
        EXPECT_EQ(dorvane::getHourString(date, true), c.hour24) << c.locale << " " << c.hour;
    }
}

TEST_F(DateTextTests, TodayReadsAsTodayInTheWeekdayAbbreviation) {
    useRegion("America/New_York", "en_US");
    clock->set(local(2024, 5, 1, 23, 59));
    EXPECT_EQ(dorvane::getWeekdayAbbreviationString(local(2024, 5, 1, 0, 0)), "Today");
    EXPECT_EQ(dorvane::getWeekdayAbbreviationString(local(2024, 5, 2, 0, 0)), "Thu");
    EXPECT_EQ(dorvane::getWeekdayAbbreviationString(local(2024, 4, 30, 23, 59)), "Tue");
}

TEST_F(DateTextTests, FormatterKeepsTheCurrentZoneWhenTheRegionIsReplaced) {
    useRegion("America/New_York", "en_US");
    Date date = local(2024, 5, 1, 7, 5);
    dorvane::DateRegion::setDefaultRegion(
        dorvane::DateRegion(platform::Calendar(platform::TimeZone("Asia/Kolkata"), platform::Locale("en_US"))));
    EXPECT_EQ(dorvane::getTimeString(date, true), "16:35");  // hour and minute from the region
    EXPECT_EQ(dorvane::getHourString(date, true), "07");     // the formatter's own zone
    EXPECT_EQ(dorvane::getDebugString(date), "2024-05-01T07:05:00-0400");
}

TEST_F(DateTextTests, SharedFormatterServesThreadsWithTheirOwnPatterns) {
    useRegion("Europe/Berlin", "en_US");
    Date date = local(2024, 5, 1, 7, 5, 9);
    std::vector<std::pair<std::function<std::string(Date)>, std::string>> jobs = {
        {dorvane::getDebugString, "2024-05-01T07:05:09+0200"},
        {dorvane::getWeekdayString, "Wednesday"},
        {dorvane::getMinString, "05"},
        {dorvane::getDateAndMonthString, "May 1"},
        {[](Date d) { return dorvane::getTimeString(d, false); }, "7:05AM"},
    };
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const auto& [text, expected] : jobs) {
        threads.emplace_back([&, text, expected] {
            for (int i = 0; i < 5000; ++i) {
                if (text(date) != expected) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
