#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ScreenTimeTestSupport.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/DeviceActivityCenter.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"

using namespace platform;
using Code = DeviceActivityCenter::MonitoringError::Code;
using Kind = DeviceActivityCallback::Kind;

namespace {

DeviceActivitySchedule daily(int fromHour, int fromMinute, int toHour, int toMinute, bool repeats = true) {
    return DeviceActivitySchedule({fromHour, fromMinute, std::nullopt}, {toHour, toMinute, 0}, repeats);
}

class DeviceActivityTests : public testsupport::ScreenTimeTest {
protected:
    void SetUp() override {
        ScreenTimeTest::SetUp();
        AuthorizationCenter::setAuthorizationStatus(AuthorizationStatus::approved);
        clock->set(local(2024, 5, 1, 8, 0));
    }
    std::optional<Code> monitor(const char* name, const DeviceActivitySchedule& schedule) {
        try {
            center.startMonitoring(DeviceActivityName(name), schedule);
            return std::nullopt;
        } catch (const DeviceActivityCenter::MonitoringError& error) {
            return error.code();
        }
    }
    DeviceActivityCenter center;
};

// Writes every callback as a line into a file, so that another process's calls can be read.
class RecordingMonitor : public DeviceActivityMonitor {
public:
    explicit RecordingMonitor(std::filesystem::path file) : file_(std::move(file)) {}
    void intervalDidStart(const DeviceActivityName& name) override { note("start", name); }
    void intervalDidEnd(const DeviceActivityName& name) override { note("end", name); }
    void intervalWillStartWarning(const DeviceActivityName& name) override { note("warnStart", name); }
    void intervalWillEndWarning(const DeviceActivityName& name) override { note("warnEnd", name); }

private:
    void note(const char* what, const DeviceActivityName& name) {
        std::ofstream(file_, std::ios::app) << what << " " << name.rawValue << " " << getpid() << "\n";
    }
    std::filesystem::path file_;
};

std::string lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(DeviceActivityTests, NextIntervalIsTheWindowInForceOrTheNextByCalendarDays) {
    auto calendar = Calendar::current();
    // An overnight window in force after midnight belongs to the day before.
    auto night = DeviceActivitySchedule({22, 0, {}}, {6, 30, 0}, true);
    EXPECT_EQ(night.nextInterval(local(2024, 5, 2, 3, 0), calendar),
              DateInterval(local(2024, 5, 1, 22, 0), local(2024, 5, 2, 6, 30)));
    // Its end counts as inside; a moment later the next night is next.
    EXPECT_EQ(night.nextInterval(local(2024, 5, 2, 6, 30), calendar)->start(), local(2024, 5, 1, 22, 0));
    EXPECT_EQ(night.nextInterval(local(2024, 5, 2, 6, 31), calendar)->start(), local(2024, 5, 2, 22, 0));
    // Across the change to summer time the night is an hour shorter.
    EXPECT_EQ(night.occurrence(local(2024, 3, 30, 12, 0), calendar)->duration(), 7.5 * 3600);
    EXPECT_EQ(night.occurrence(local(2024, 3, 31, 12, 0), calendar)->duration(), 8.5 * 3600);
    // Seconds of the end are kept; an edge that is no time of day gives nothing.
    auto precise = DeviceActivitySchedule({8, 30, {}}, {17, 15, 30}, false);
    EXPECT_EQ(precise.nextInterval(local(2024, 5, 1, 8, 0), calendar)->end(), local(2024, 5, 1, 17, 15, 30));
    EXPECT_FALSE(DeviceActivitySchedule({24, 0, {}}, {1, 0, 0}, true).nextInterval(local(2024, 5, 1), calendar));
    EXPECT_FALSE(DeviceActivitySchedule({{}, 0, {}}, {1, 0, 0}, true).nextInterval(local(2024, 5, 1), calendar));
}

TEST_F(DeviceActivityTests, AWindowThatDoesNotRepeatHappensOnceAfterMonitoringBegan) {
    auto calendar = Calendar::current();
    const Date registered = local(2024, 5, 1, 10, 0);
    auto once = DeviceActivitySchedule({12, 0, {}}, {13, 0, 0}, false);
    const DateInterval first(local(2024, 5, 1, 12, 0), local(2024, 5, 1, 13, 0));
    EXPECT_EQ(once.nextInterval(local(2024, 5, 1, 11, 0), calendar, registered), first);
    EXPECT_EQ(once.nextInterval(local(2024, 5, 1, 13, 0), calendar, registered), first);
    // Once it has ended there is none, not tomorrow's.
    EXPECT_FALSE(once.nextInterval(local(2024, 5, 1, 13, 1), calendar, registered));
    EXPECT_FALSE(once.nextInterval(local(2024, 5, 2, 12, 30), calendar, registered));
    // Registered while it runs: that one; registered after it, tomorrow's is the one.
    EXPECT_EQ(once.nextInterval(local(2024, 5, 1, 12, 45), calendar, local(2024, 5, 1, 12, 30)), first);
    EXPECT_EQ(once.nextInterval(local(2024, 5, 1, 14, 0), calendar, local(2024, 5, 1, 14, 0)),
              DateInterval(local(2024, 5, 2, 12, 0), local(2024, 5, 2, 13, 0)));
    // A repeating window does not look at the anchor.
    auto daily = DeviceActivitySchedule({12, 0, {}}, {13, 0, 0}, true);
    EXPECT_EQ(daily.nextInterval(local(2024, 5, 3, 14, 0), calendar, registered),
              DateInterval(local(2024, 5, 4, 12, 0), local(2024, 5, 4, 13, 0)));
}

TEST_F(DeviceActivityTests, RegistrationRulesAndTheirErrors) {
    AuthorizationCenter::setAuthorizationStatus(AuthorizationStatus::denied);
    try {
        center.startMonitoring(DeviceActivityName("a"), daily(9, 0, 10, 0));
        FAIL() << "an unauthorised app registered a window";
    } catch (const DeviceActivityCenter::MonitoringError& error) {
        EXPECT_EQ(error.code(), Code::unauthorized);
        EXPECT_NE(error.recoverySuggestion().find("Screen Time"), std::string::npos);
    }
    AuthorizationCenter::setAuthorizationStatus(AuthorizationStatus::approved);

    struct Case {
        DeviceActivitySchedule schedule;
        std::optional<Code> error;
    } cases[] = {
        {daily(9, 0, 9, 15), std::nullopt},
        {daily(9, 0, 9, 14), Code::intervalTooShort},
        {daily(23, 50, 0, 5), std::nullopt},  // over midnight, 15 minutes
        {DeviceActivitySchedule({9, 60, {}}, {10, 0, 0}, true), Code::invalidDateComponents},
        {DeviceActivitySchedule({9, 0, {}}, {10, 0, 0}, true, TimeOfDayComponents{1, 0, 0}), Code::intervalTooLong},
        {DeviceActivitySchedule({9, 0, {}}, {10, 0, 0}, true, TimeOfDayComponents{{}, 5, {}}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(monitor("probe", c.schedule), c.error);

    DeviceActivityCenter::setInjectedMonitoringError(Code::excessiveActivities);
    EXPECT_EQ(monitor("other", daily(9, 0, 10, 0)), Code::excessiveActivities);
    DeviceActivityCenter::setInjectedMonitoringError(std::nullopt);

    for (std::size_t i = center.activities().size(); i < DeviceActivityCenter::maximumActivities; ++i)
        EXPECT_EQ(monitor(("n" + std::to_string(i)).c_str(), daily(9, 0, 10, 0)), std::nullopt);
    EXPECT_EQ(monitor("one too many", daily(9, 0, 10, 0)), Code::excessiveActivities);
    // Replacing a registered name is no new activity.
    EXPECT_EQ(monitor("probe", daily(11, 0, 12, 0)), std::nullopt);
    EXPECT_EQ(center.schedule(DeviceActivityName("probe")), daily(11, 0, 12, 0));
}

TEST_F(DeviceActivityTests, RegistrationsBelongToTheSystemNotTheProcess) {
    inOtherProcess([] {
        DeviceActivityCenter().startMonitoring(DeviceActivityName("work"),
                                               DeviceActivitySchedule({9, 0, {}}, {17, 0, 0}, true));
        DeviceActivityCenter().startMonitoring(DeviceActivityName("gym"),
                                               DeviceActivitySchedule({18, 0, {}}, {19, 0, 0}, false));
    });
    ASSERT_EQ(center.activities().size(), 2u);
    EXPECT_EQ(center.activities()[0].rawValue, "gym");
    EXPECT_FALSE(center.schedule(DeviceActivityName("gym"))->repeats());
    center.stopMonitoring({DeviceActivityName("gym"), DeviceActivityName("never registered")});
    EXPECT_FALSE(center.schedule(DeviceActivityName("gym")));
    EXPECT_TRUE(center.schedule(DeviceActivityName("work")));
    center.stopMonitoring();
    EXPECT_TRUE(center.activities().empty());
}

TEST_F(DeviceActivityTests, DriverCallsEachEdgeOnceInTimeOrder) {
    center.startMonitoring(DeviceActivityName("work"),
                           DeviceActivitySchedule({9, 0, {}}, {17, 0, 0}, true, TimeOfDayComponents{{}, 5, {}}));
    center.startMonitoring(DeviceActivityName("lunch"), daily(12, 0, 13, 0, false));
    EXPECT_EQ(DeviceActivityDriver::nextCallbackDate(), local(2024, 5, 1, 8, 55));
    EXPECT_TRUE(DeviceActivityDriver::takeDueCallbacks().empty());

    clock->set(local(2024, 5, 1, 12, 30));
    auto due = DeviceActivityDriver::takeDueCallbacks();
    std::vector<DeviceActivityCallback> expected = {
        {Kind::intervalWillStartWarning, DeviceActivityName("work"), local(2024, 5, 1, 8, 55)},
        {Kind::intervalDidStart, DeviceActivityName("work"), local(2024, 5, 1, 9, 0)},
        {Kind::intervalDidStart, DeviceActivityName("lunch"), local(2024, 5, 1, 12, 0)},
    };
    EXPECT_EQ(due, expected);
    EXPECT_TRUE(DeviceActivityDriver::takeDueCallbacks().empty());

    // The next day: the repeating window again, the one-off window no more.
    clock->set(local(2024, 5, 2, 10, 0));
    due = DeviceActivityDriver::takeDueCallbacks();
    ASSERT_EQ(due.size(), 5u);
    EXPECT_EQ(due[0],
              (DeviceActivityCallback{Kind::intervalDidEnd, DeviceActivityName("lunch"), local(2024, 5, 1, 13, 0)}));
    EXPECT_EQ(due[1].kind, Kind::intervalWillEndWarning);
    EXPECT_EQ(due[2],
              (DeviceActivityCallback{Kind::intervalDidEnd, DeviceActivityName("work"), local(2024, 5, 1, 17, 0)}));
    EXPECT_EQ(due[3].kind, Kind::intervalWillStartWarning);
    EXPECT_EQ(due[4],
              (DeviceActivityCallback{Kind::intervalDidStart, DeviceActivityName("work"), local(2024, 5, 2, 9, 0)}));
}

TEST_F(DeviceActivityTests, AWindowThatBeganBeforeItsRegistrationStillEnds) {
    // A short break's window: it began five minutes ago and ends in ten.
    clock->set(local(2024, 5, 1, 10, 0));
    center.startMonitoring(DeviceActivityName("break"), daily(9, 55, 10, 10));
    clock->set(local(2024, 5, 1, 10, 10));
    auto due = DeviceActivityDriver::takeDueCallbacks();
    std::vector<DeviceActivityCallback> expected = {
        {Kind::intervalDidStart, DeviceActivityName("break"), local(2024, 5, 1, 10, 0)},
        {Kind::intervalDidEnd, DeviceActivityName("break"), local(2024, 5, 1, 10, 10)},
    };
    EXPECT_EQ(due, expected);
}

TEST_F(DeviceActivityTests, MonitorRunsInAnotherProcessAndMissesWindowsRemovedMeanwhile) {
    auto file = root() / "callbacks.txt";
    center.startMonitoring(DeviceActivityName("a"), daily(9, 0, 10, 0));
    center.startMonitoring(DeviceActivityName("b"), daily(9, 30, 11, 0));

    // A monitor whose first callback removes the other window.
    class Removing : public RecordingMonitor {
    public:
        using RecordingMonitor::RecordingMonitor;
        void intervalDidStart(const DeviceActivityName& name) override {
            RecordingMonitor::intervalDidStart(name);
            DeviceActivityCenter().stopMonitoring({DeviceActivityName("b")});
        }
    };
    clock->set(local(2024, 5, 1, 12, 0));
    auto taken = DeviceActivityDriver::deliverDueCallbacks([&] { return std::make_unique<Removing>(file); },
                                                           DeviceActivityDriver::Process::separate);
    EXPECT_EQ(taken.size(), 4u);
    auto text = lines(file);
    EXPECT_EQ(text.find("start a "), 0u) << text;
    EXPECT_NE(text.find("end a "), std::string::npos) << text;
    EXPECT_EQ(text.find(" b "), std::string::npos) << text;
    EXPECT_EQ(text.find(" " + std::to_string(getpid()) + "\n"), std::string::npos) << "ran in the test's own process";

    // In this process, and nothing twice.
    clock->set(local(2024, 5, 2, 9, 0));
    DeviceActivityDriver::deliverDueCallbacks([&] { return std::make_unique<RecordingMonitor>(file); });
    EXPECT_NE(lines(file).find("start a " + std::to_string(getpid())), std::string::npos);
    EXPECT_TRUE(
        DeviceActivityDriver::deliverDueCallbacks([&] { return std::make_unique<RecordingMonitor>(file); }).empty());
}
