// The road of a break taken from the widget: the widget extension runs the break
// intent in its process, the system wakes the monitor extension in another when
// the break's window ends. Each runs in a child process of its own and they meet
// only through the suite, the stores and the system's monitoring.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "widgets/quellane/QuellaneTestSupport.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"
#include "screentime-extensions/monitor/Gorlander.hpp"
#include "widgets/quellane/QuellaneAppIntent.hpp"

namespace {

// Runs body in a forked child; true when it returned true and the child ended normally.
bool inOwnProcess(const std::function<bool()>& body) {
    pid_t child = fork();
    if (child == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

class BreakRoadTests : public testsupport::QuellaneTest {};

TEST_F(BreakRoadTests, TheWidgetsBreakLiftsTheShieldsAndTheMonitorEndsIt) {
    useSystem(18);
    addGroup("work", apps({"mail", "chat"}), {{today(9, 0), today(17, 0)}});
    center().setRecentBreakDuration(300);
    ASSERT_EQ(shieldedApps()->size(), 2u);
    platform::WidgetCenter::clearReloadRequests();

    // The press of the break button.
    ASSERT_TRUE(inOwnProcess([] {
        dorvane::QuellaneAppIntent(true).perform();
        return dorvane::ScheduleCenter::shared().isBreaking();
    }));
    EXPECT_TRUE(center().isBreaking());
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(today(10, 0), today(10, 5)));
    EXPECT_EQ(shieldedApps(), std::nullopt);
    auto recorded = reloads();
    auto expected = quellaneReloads();
    ASSERT_GE(recorded.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.end() - 3));

    // The system: the break window's start at once, its end five minutes on.
    auto makeMonitor = [] { return std::make_unique<dorvane::Gorlander>(); };
    platform::DeviceActivityDriver::deliverDueCallbacks(makeMonitor, platform::DeviceActivityDriver::Process::separate);
    EXPECT_TRUE(center().isBreaking());
    EXPECT_EQ(platform::DeviceActivityDriver::nextCallbackDate(), today(10, 5));
    clock->set(today(10, 5));
    platform::WidgetCenter::clearReloadRequests();
    auto delivered = platform::DeviceActivityDriver::deliverDueCallbacks(
        makeMonitor, platform::DeviceActivityDriver::Process::separate);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].name.rawValue, "Quellane.BreakSchedule");

    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 300);
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(shieldedApps()->size(), 2u);
    recorded = reloads();
    ASSERT_GE(recorded.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.end() - 3));
}
