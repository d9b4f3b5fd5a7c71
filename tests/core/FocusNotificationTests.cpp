/*
 * Checks the weekday type, the grapheme splitting helper, and the reminder record, which holds a
 * list of weekdays and a time. A default reminder takes its weekday and time from the fixture
 * clock, so tests set the clock, and the region if needed, before constructing one. The summary
 * and time texts follow the current locale. The JSON form stores weekdays by raw number and is
 * checked in both directions, including the inputs it must refuse.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/FocusNotification.hpp"
#include "core/Modules/Database/GraphemeClusters.hpp"

using dorvane::FocusNotification;
using Weekday = dorvane::FocusNotification::Weekday;

namespace {

class FocusNotificationTests : public databasetest::DatabaseTest {};

// Turns weekdays into raw numbers so lists compare and print as plain integers.
std::vector<std::int64_t> numbers(const std::vector<Weekday>& days) {
    std::vector<std::int64_t> raw;
    for (Weekday day : days) raw.push_back(day.rawValue());
    return raw;
}

}  // namespace

TEST_F(FocusNotificationTests, ANewReminderIsTodaysWeekdayAtNow) {
    struct Case {
        platform::Date now;
        Weekday expected;
    };
    const Case cases[] = {
        {local(2024, 5, 1, 8, 30), Weekday::wednesday},
        {local(2024, 5, 5, 0, 0), Weekday::sunday},
        {local(2024, 5, 4, 23, 59, 59), Weekday::saturday},
    };
    for (const auto& c : cases) {
        clock->set(c.now);
        // A new reminder holds only today's weekday and the clock's current time. Midnight Sunday
        // and 23:59:59 Saturday test both ends of a day.
        FocusNotification reminder;
        EXPECT_EQ(numbers(reminder.notificationDays), std::vector<std::int64_t>{c.expected.rawValue()});
        EXPECT_EQ(reminder.notificationTime, c.now);
    }
    // The weekday is the region's, not UTC's.
    useRegion("Asia/Tokyo", "en_US");
    clock->set(platform::Date::fromUnix(1714867200));  // Sunday 00:00 UTC, Sunday 09:00 in Tokyo
    EXPECT_EQ(Weekday::today(), Weekday::sunday);
    clock->set(platform::Date::fromUnix(1714867200 - 3600 * 10));  // Saturday 14:00 UTC, Saturday 23:00 in Tokyo
    EXPECT_EQ(Weekday::today(), Weekday::saturday);
}

TEST_F(FocusNotificationTests, WeekdaysAreTheCalendarsNumbers) {
    // Raw values run 1 to 7 starting at Sunday, and 0 and 8 give no weekday.
    EXPECT_FALSE(Weekday::fromRawValue(0));
    EXPECT_FALSE(Weekday::fromRawValue(8));
    EXPECT_EQ(Weekday::fromRawValue(1), Weekday::sunday);
    EXPECT_EQ(Weekday::fromRawValue(7), Weekday::saturday);
    EXPECT_EQ(numbers(Weekday::allCases()), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Weekday(Weekday::monday).shortSymbol(), "Mon");
    std::string initials;
    for (Weekday day : Weekday::oneWeek()) initials += day.veryShortSymbol();
    EXPECT_EQ(initials, "SMTWTFS");
}

TEST_F(FocusNotificationTests, CharactersAreUserPerceivedOnes) {
    // A decomposed accent, a family emoji with joiners, a flag, CR LF: one character each.
    auto characters =
        dorvane::graphemeClusters("e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E9\U0001F1EA\r\nx");
    EXPECT_EQ(characters, (std::vector<std::string>{"e\u0301", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                                    "\U0001F1E9\U0001F1EA", "\r\n", "x"}));
    EXPECT_TRUE(dorvane::graphemeClusters("").empty());
}

TEST_F(FocusNotificationTests, SummaryNamesEveryDayWorkdaysOrTheDaysInTheirOrder) {
    using W = Weekday;
    struct Case {
        std::vector<Weekday> days;
        const char* expected;
    };
    // Six days, or five that include Saturday, are named one by one in the order given, so Wed
    // stays before Mon. An empty list leaves the time followed by the separator.
    const Case cases[] = {
        {{W::sunday, W::monday, W::tuesday, W::wednesday, W::thursday, W::friday, W::saturday},
         "9:05\u202FAM, Every day"},
        // Only the count decides: a duplicate instead of Sunday still reads as every day.
        {{W::monday, W::monday, W::tuesday, W::wednesday, W::thursday, W::friday, W::saturday},
         "9:05\u202FAM, Every day"},
        {{W::monday, W::tuesday, W::wednesday, W::thursday, W::friday}, "9:05\u202FAM, Weekdays"},
        {{W::monday, W::monday, W::tuesday, W::wednesday, W::thursday}, "9:05\u202FAM, Weekdays"},
        {{W::monday, W::tuesday, W::wednesday, W::thursday, W::saturday}, "9:05\u202FAM, Mon Tue Wed Thu Sat"},
        {{W::monday, W::tuesday, W::wednesday, W::thursday, W::friday, W::saturday},
         "9:05\u202FAM, Mon Tue Wed Thu Fri Sat"},
        {{W::wednesday, W::monday}, "9:05\u202FAM, Wed Mon"},
        {{}, "9:05\u202FAM, "},
    };
    for (const auto& c : cases) {
        // Every case uses 9:05, so only the day part of the text varies.
        FocusNotification reminder(c.days, local(2024, 5, 1, 9, 5));
        EXPECT_EQ(reminder.localizedDescription(), c.expected);
    }
    // The clock style follows the locale.
    EXPECT_EQ(FocusNotification({}, local(2024, 5, 1, 21, 5)).localizedTime(), "9:05\u202FPM");
    // Worked locale cases: en_US adds AM or PM, en_GB gives 21:05, and de_DE pads the hour to
    // 09:05.
    useRegion("UTC", "en_GB");
    EXPECT_EQ(FocusNotification({}, local(2024, 5, 1, 21, 5)).localizedTime(), "21:05");
    useRegion("UTC", "de_DE");
    EXPECT_EQ(FocusNotification({}, local(2024, 5, 1, 9, 5)).localizedTime(), "09:05");
}

TEST_F(FocusNotificationTests, CodesBothKeysAndRefusesWhatIsNoWeekday) {
    // Days encode as raw numbers in the given order with duplicates kept, and the time as a number
    // keeping its fraction, so the decoded record compares equal.
    FocusNotification reminder({Weekday::wednesday, Weekday::monday, Weekday::monday}, platform::Date(757382400.5));
    auto json = platform::encodeToJSON(reminder);
    EXPECT_EQ(json.dump(), R"({"notificationDays":[4,2,2],"notificationTime":757382400.5})");
    EXPECT_EQ(platform::decodeFromJSON<FocusNotification>(json), reminder);

    auto decoded =
        platform::decodeFromJSONString<FocusNotification>(R"({"notificationDays":[1,7],"notificationTime":0})");
    EXPECT_EQ(numbers(decoded.notificationDays), (std::vector<std::int64_t>{1, 7}));
    // A weekday number outside 1 to 7, a missing key, a string instead of an array, or null each
    // throws a decoding error.
    for (const char* broken : {R"({"notificationDays":[0],"notificationTime":0})",
                               R"({"notificationDays":[8],"notificationTime":0})", R"({"notificationDays":[1]})",
                               R"({"notificationTime":0})", R"({"notificationDays":"1","notificationTime":0})", "null"})
        EXPECT_THROW(platform::decodeFromJSONString<FocusNotification>(broken), platform::DecodingError) << broken;
}
