// `dorvane demo` as people run it: the real program on a fresh container root, run
// twice, its summary read against the widget records that `dorvane defaults read`
// prints and against the store file it left.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostProgram.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class DemoCommandTests : public testsupport::PlatformTest {
protected:
    // Runs the real program against this test's container root, in UTC.
    ProgramRun runHost(const std::string& arguments) {
        std::string command =
            "TZ=UTC LANG=en_US.UTF-8 " + std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }

    nlohmann::json record(const std::string& key) {
        auto run = runHost("defaults read group.app.dorvane " + key);
        EXPECT_EQ(run.status, 0) << run.output;
        return nlohmann::json::parse(run.output);
    }

    // How many records of each kind the store file holds, deleted ones included.
    std::map<std::string, std::size_t> storeCounts() {
        dorvane::Database::configureStore();
        auto store = platform::ObjectStore::open();
        return {{"Pickup", store->objects("Pickup").count()},
                {"Alive", store->objects("Alive").count()},
                {"Walk", store->objects("Walk").count()},
                {"Focus", store->objects("Focus").count()},
                {"Tag", store->objects("Tag").count()}};
    }

    // The number in the first line of the summary's section that starts with the label.
    static std::optional<std::string> summaryValue(const std::string& output, const std::string& section,
                                                   const std::string& label, const std::string& pattern) {
        auto start = output.find(section);
        if (start == std::string::npos) return std::nullopt;
        auto end = output.find("\n\n", start);
        std::string text = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::smatch match;
        if (!std::regex_search(text, match, std::regex("\\n  " + label + " +" + pattern))) return std::nullopt;
        return match[1].str();
    }
};

constexpr const char* demoAtEvening = "demo --now '2024-05-01 18:30'";

}  // namespace

TEST_F(DemoCommandTests, ASecondRunOnTheSameRootAddsNothing) {
    auto first = runHost(demoAtEvening);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("added 28 days of records"), std::string::npos) << first.output;
    auto counts = storeCounts();
    // Four weeks of a person's days: dozens of pickups a day, walks, some focus.
    EXPECT_GT(counts["Pickup"], 28u * 30);
    EXPECT_GE(counts["Alive"], 28u * 3);
    EXPECT_GE(counts["Walk"], 28u);
    EXPECT_GT(counts["Focus"], 10u);

    auto second = runHost(demoAtEvening);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("nothing added"), std::string::npos) << second.output;
    EXPECT_EQ(storeCounts(), counts);
    // The same store gives the same figures.
    // Up to the leak checker's closing report, whose counts of suppressed leaks in the font
    // library vary from run to run.
    auto today = [](const std::string& output) {
        const auto from = output.find("Today,");
        auto to = output.find("\nSuppressions used:", from);
        if (to != std::string::npos) to = output.rfind('\n', to - 1);
        return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    EXPECT_EQ(today(second.output), today(first.output));
}

TEST_F(DemoCommandTests, TheDemoDrawsEveryWidgetOfTheBundle) {
    auto run = runHost(demoAtEvening);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nWidgets ("), std::string::npos) << run.output;
    for (const char* picture : {"ScreenTimeLargerWidget-small-1.png", "FocusTimeOfDaysWidget-extraLarge-1.png",
                                "Quellane.Widget-medium-1.png", "LockScreen.StartFocusWidget-accessoryInline-1.png"}) {
        EXPECT_TRUE(std::filesystem::exists(root() / "widgets" / picture)) << picture;
        EXPECT_NE(run.output.find(picture), std::string::npos) << picture;
    }
}

TEST_F(DemoCommandTests, TheWidgetRecordsHoldTheFiguresOfTheSummary) {
    auto run = runHost(demoAtEvening);
    ASSERT_EQ(run.status, 0) << run.output;

    auto today = record("WidgetDatabase.ScreenTimeToday");
    // 1 May 2024, the day of --now, in UTC.
    EXPECT_EQ(today["startOfDay"], 736214400.0);
    auto screenTime = summaryValue(run.output, "Today,", "screen time", "\\S+ \\((\\d+) s\\)");
    ASSERT_TRUE(screenTime) << run.output;
    EXPECT_EQ(today["screenTime"].get<double>(), std::stod(*screenTime));
    auto pickups = summaryValue(run.output, "Today,", "pickups", "(\\d+)");
    ASSERT_TRUE(pickups);
    EXPECT_EQ(today["pickupTimes"].get<long>(), std::stol(*pickups));
    EXPECT_GT(today["pickupTimes"].get<long>(), 10);
    auto checking = summaryValue(run.output, "Today,", "checking every", "\\S+ \\((\\d+) s\\)");
    ASSERT_TRUE(checking);
    EXPECT_EQ(today["checkingEvery"].get<double>(), std::stod(*checking));
    auto sleep = summaryValue(run.output, "Today,", "sleep", "\\S+ \\((\\d+) s\\)");
    ASSERT_TRUE(sleep);
    EXPECT_EQ(std::llround(today["sleepTime"].get<double>()), std::stoll(*sleep));

    auto focus = record("WidgetDatabase.FocusTimeToday");
    double focusTotal = 0;
    for (const auto& entry : focus["focusTimes"]) focusTotal += entry["totalTime"].get<double>();
    auto printedFocus = summaryValue(run.output, "Today,", "focus", "\\S+ \\((\\d+) s\\)");
    ASSERT_TRUE(printedFocus);
    EXPECT_EQ(std::llround(focusTotal), std::stoll(*printedFocus));

    // The week the summary averages is the widgets' week.
    auto week = record("WidgetDatabase.ScreenTimeThisWeek")["screenTimeOfDays"];
    ASSERT_EQ(week.size(), 7u);
    long weekPickups = 0;
    for (const auto& day : week) weekPickups += day.value("pickupTimes", 0L);
    auto printedWeek = summaryValue(run.output, "This week", "pickups", "\\S+ a day \\(total (\\d+)\\)");
    ASSERT_TRUE(printedWeek) << run.output;
    EXPECT_EQ(weekPickups, std::stol(*printedWeek));
    EXPECT_EQ(record("WidgetDatabase.ScreenTimeThisMonth")["screenTimeOfDays"].size(), 31u);
    EXPECT_EQ(record("WidgetDatabase.FocusTimeThisWeek").size(), 7u);
    EXPECT_EQ(record("WidgetDatabase.ScreenTimeGoal"), 18000.0);

    // Nothing runs: the focus state says so.
    EXPECT_EQ(record("WidgetDatabase.WidgetFocusState")["state"], 0);
    // The summary says where the files are, and they are there.
    for (const char* label : {"store", "app-group suite"}) {
        auto path = summaryValue(run.output, "Files", label, "(/\\S+)");
        ASSERT_TRUE(path) << label;
        EXPECT_TRUE(std::filesystem::exists(*path)) << *path;
    }
}

TEST_F(DemoCommandTests, BadArgumentsFailWithTheUsage) {
    for (const char* arguments : {"demo --now tomorrow", "demo --now", "demo now"}) {
        auto run = runHost(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("usage: dorvane demo"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "group.app.dorvane"));
}

TEST_F(DemoCommandTests, TheDemoTakesABreakFromTheWidgetAndTheMonitorEndsIt) {
    auto run = runHost(demoAtEvening);
    ASSERT_EQ(run.status, 0) << run.output;
    auto road = run.output.substr(run.output.find("A break taken from the Quellane widget"));
    EXPECT_NE(road.find("in force until 20:00; shield standing over 2 app(s)"), std::string::npos) << road;
    EXPECT_NE(road.find("started a break from 18:30:00 to 18:31:00; shield lifted"), std::string::npos) << road;
    EXPECT_NE(road.find("intervalDidEnd Quellane.BreakSchedule"), std::string::npos) << road;
    EXPECT_NE(road.find("the monitor ended the break after 60 s; shield standing over 2 app(s)"), std::string::npos)
        << road;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "false\n");
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneTodayBreakDuration").output, "60.0\n");
}

TEST_F(DemoCommandTests, ThePhoneSideStoresTheLastUnlockAndLockAndReloadsTheLockedForWidget) {
    auto run = runHost(demoAtEvening);
    ASSERT_EQ(run.status, 0) << run.output;
    // 2024-05-01 18:30 UTC in seconds since 2001.
    const double now = 736214400.0 + 18.5 * 3600;
    double unlock = record("WidgetDatebase.LatestUnlockTime").get<double>();
    EXPECT_LE(unlock, now);
    EXPECT_GT(unlock, now - 86400);
    // At 18:30 the demo person's last pickup has ended: locked after it began, by now.
    double locked = record("WidgetDatabase.LatestLockTime").get<double>();
    EXPECT_GT(locked, unlock);
    EXPECT_LE(locked, now);
    // Its timeline never reloads by itself: each write asks for the kind by name.
    int reloads = 0;
    for (const auto& request : platform::WidgetCenter::reloadRequests())
        if (request.kind == std::optional<std::string>("LockScreen.LockedForWidget")) ++reloads;
    EXPECT_EQ(reloads, 2);
}
