#pragma once
// Helpers of the intent tests, phone and watch builds alike: tags as the store
// publishes them, and a region fixed for date components.
#include <string>
#include <vector>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/intents/DateComponents.hpp"
#include "shared/FocusType.hpp"
#include "shared/WidgetTag.hpp"
#include "support/TestSupport.hpp"

namespace testsupport {

inline dorvane::WidgetTag tag(const std::string& id, const std::string& title, bool isDefault = false) {
    return dorvane::WidgetTag(id, title, std::string("\U0001F4DA"), std::nullopt, dorvane::FocusType::addTime(),
                              isDefault);
}

// Berlin time, English, the system's default version: what every intent test starts from.
class IntentTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::reset();
        platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }

    // Components of a local clock time in Berlin, with their calendar.
    static platform::DateComponents local(int year, int month, int day, int hour, int minute, int second = 0) {
        platform::DateComponents components;
        components.calendar = platform::Calendar(platform::TimeZone("Europe/Berlin"), platform::Locale("en_US"));
        components.year = year;
        components.month = month;
        components.day = day;
        components.hour = hour;
        components.minute = minute;
        components.second = second;
        return components;
    }
};

}  // namespace testsupport
