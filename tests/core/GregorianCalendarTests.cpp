/*
 * Checks that gregorianCalendar takes the current time zone at the moment it is created, so the
 * start of day moves when the zone changes.
 */
#include <gtest/gtest.h>

#include "core/Extensions/GregorianCalendar.hpp"
#include "support/TestSupport.hpp"

namespace {
class GregorianCalendarTests : public testsupport::PlatformTest {};
}  // namespace

// In Berlin in May the offset is two hours, so the reference time lies 10.5 hours after local
// midnight; in UTC it lies 8.5 hours after.
TEST_F(GregorianCalendarTests, NewCalendarInTheCurrentZone) {
    platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
    auto calendar = dorvane::gregorianCalendar();
    // 2024-05-01 08:30 UTC is 10:30 in Berlin.
    auto start = calendar.startOfDay(testsupport::referenceDate());
    EXPECT_EQ(testsupport::referenceDate() - start, 10.5 * 3600);
    platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    EXPECT_EQ(testsupport::referenceDate() - dorvane::gregorianCalendar().startOfDay(testsupport::referenceDate()),
              8.5 * 3600);
}
