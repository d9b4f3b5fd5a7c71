#pragma once
// A fresh container root and virtual clock in a fixed zone, with local times,
// for the Screen-Time stand-ins.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Locale.hpp"
#include "support/TestSupport.hpp"

namespace testsupport {

class ScreenTimeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        useZone("Europe/Berlin");
    }
    void TearDown() override {
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }
    static void useZone(const char* zone) {
        platform::TimeZone::setCurrent(platform::TimeZone(zone));
        platform::Locale::setCurrent(platform::Locale("en_US"));
    }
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
    // Runs body in a forked child and expects it to end normally.
    static void inOtherProcess(const std::function<void()>& body) {
        pid_t child = fork();
        if (child == 0) {
            try {
                body();
            } catch (...) {
                _exit(3);
            }
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
    }
};

}  // namespace testsupport
