/*
 * Tests DateFormatter patterns, locale templates, how it follows the current zone and locale, and
 * use of one formatter from several threads. Every check formats the same instant, 08:30 UTC. Its
 * local reading depends on the zone: 10:30 in Berlin, 04:30 in New York, 17:30 in Tokyo, 01:30 in
 * Los Angeles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/DateFormatter.hpp"
#include "support/TestSupport.hpp"

using platform::Date;
using platform::DateFormatter;
using platform::Locale;
using platform::TimeZone;

namespace {

// 2024-05-01 08:30:00 UTC.
const Date reference = testsupport::referenceDate();

// Gives the formatter its own locale and zone, so the result does not depend on the current
// settings. The formatter is returned so calls can be chained.
DateFormatter& fixed(DateFormatter& formatter, const char* locale, const char* zone) {
    formatter.setLocale(Locale(locale));
    formatter.setTimeZone(TimeZone(zone));
    return formatter;
}

}  // namespace

TEST(DateFormatterTests, PatternsAreAppliedInTheFormattersZoneAndLocale) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "UTC", "yyyy-MM-dd'T'HH:mm:ssZ", "2024-05-01T08:30:00+0000"},
        {"en_US", "Europe/Berlin", "yyyy-MM-dd'T'HH:mm:ssZ", "2024-05-01T10:30:00+0200"},
        {"en_US", "America/New_York", "h:mm a, EEEE", "4:30 AM, Wednesday"},
        {"de_DE", "Europe/Berlin", "EEEE, d. MMMM", "Mittwoch, 1. Mai"},
        {"fa_IR", "Asia/Tehran", "yyyy-MM", "۲۰۲۴-۰۵"},  // Gregorian year, Persian digits
        {"en_US", "UTC", "", ""},
    };
    for (const Case& c : cases) {
        DateFormatter formatter;
        // string(date, pattern) also stores the pattern, as the next two checks confirm. An empty
        // pattern formats to an empty string.
        EXPECT_EQ(fixed(formatter, c.locale, c.zone).string(reference, c.pattern), c.text) << c.locale << c.pattern;
        EXPECT_EQ(formatter.dateFormat(), c.pattern);
        EXPECT_EQ(formatter.string(reference), c.text);  // the pattern stays set
    }
}

TEST(DateFormatterTests, TemplatesBecomeTheLocalesPattern) {
    DateFormatter formatter;
    EXPECT_EQ(fixed(formatter, "en_US", "UTC").stringFromTemplate(reference, "dMMM"), "May 1");
    EXPECT_EQ(formatter.stringFromTemplate(reference, "MMM d, yyyy"), "May 1, 2024");
    // A template only lists the fields wanted; the locale decides their order and punctuation. So
    // MMM d, yyyy becomes d. MMM yyyy in German.
    fixed(formatter, "de_DE", "UTC").setLocalizedDateFormatFromTemplate("MMM d, yyyy");
    EXPECT_EQ(formatter.dateFormat(), "d. MMM yyyy");
    EXPECT_EQ(formatter.string(reference), "1. Mai 2024");
}

TEST(DateFormatterTests, FollowsTheCurrentZoneAndLocaleUnlessGivenItsOwn) {
    TimeZone::setCurrent(TimeZone("Asia/Tokyo"));
    Locale::setCurrent(Locale("en_US"));
    DateFormatter formatter;
    EXPECT_EQ(formatter.string(reference, "HH:mm EEE"), "17:30 Wed");
    TimeZone::setCurrent(TimeZone("America/Los_Angeles"));
    Locale::setCurrent(Locale("de_DE"));
    // With no zone or locale of its own, the formatter picks up the changed current settings on
    // its next call. After setTimeZone the zone is fixed, while the locale still follows the
    // current one.
    EXPECT_EQ(formatter.string(reference), "01:30 Mi.");
    formatter.setTimeZone(TimeZone("UTC"));
    EXPECT_EQ(formatter.string(reference), "08:30 Mi.");
    TimeZone::setCurrent(std::nullopt);
    Locale::setCurrent(std::nullopt);
}

TEST(DateFormatterTests, EachCallerFormatsWithItsOwnPatternWhenSharedBetweenThreads) {
    DateFormatter formatter;
    fixed(formatter, "en_US", "UTC");
    struct Job {
        const char* pattern;
        const char* text;
    };
    const Job jobs[] = {
        {"yyyy-MM-dd'T'HH:mm:ssZ", "2024-05-01T08:30:00+0000"}, {"EEEE", "Wednesday"}, {"mm", "30"}, {"MMM", "May"}};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const Job& job : jobs) {
        // Four threads share one formatter, each passing its own pattern. Since string with a
        // pattern also updates the stored pattern, each call must still format with the pattern
        // its caller passed.
        threads.emplace_back([&formatter, &wrong, job] {
            for (int i = 0; i < 20000; ++i) {
                if (formatter.string(reference, job.pattern) != job.text) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
