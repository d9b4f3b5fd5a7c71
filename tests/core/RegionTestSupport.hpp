#pragma once
// A fresh container and clock per test (PlatformTest) in an explicit time zone and
// locale, with dates written as wall-clock times of that zone.
#include "core/Extensions/DateRegion.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Locale.hpp"
#include "support/TestSupport.hpp"

namespace testsupport {

class RegionTest : public PlatformTest {
protected:
    void useRegion(const char* zone, const char* locale) {
        platform::TimeZone::setCurrent(platform::TimeZone(zone));
        platform::Locale::setCurrent(platform::Locale(locale));
    }
    void TearDown() override {
        dorvane::DateRegion::setDefaultRegion(dorvane::DateRegion::current());
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }
    // The instant the current zone's clocks show this time (a skipped time moves on by the gap).
    static platform::Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        platform::Calendar::DateComponents c;
        c.year = year;
        c.month = month;
        c.day = day;
        c.hour = hour;
        c.minute = minute;
        c.second = second;
        return platform::Calendar::current().dateFrom(c).value();
    }
};

}  // namespace testsupport
