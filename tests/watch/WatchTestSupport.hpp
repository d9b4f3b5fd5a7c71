#pragma once
// The watch suites' fixture: a fresh root and virtual clock, English (US) in UTC.
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "support/TestSupport.hpp"

namespace watchtest {

class WatchTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Locale::setCurrent(platform::Locale("en_US"));
        platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    }
    std::shared_ptr<platform::UserDefaults> preferences() { return platform::UserDefaults::standard(); }
};

// 2024-05-01 (a Wednesday) at hh:mm UTC.
inline platform::Date at(int hour, int minute) {
    return platform::Date::fromUnix(1714521600.0 + hour * 3600.0 + minute * 60.0);
}

}  // namespace watchtest
