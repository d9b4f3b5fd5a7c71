// `dorvane demo` as people run it: the real program on a fresh container root, run
// twice, its summary read against the widget records that `dorvane defaults read`
// prints and against the store file it left.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostProgram.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class DemoCommandTests : public testsupport::PlatformTest {
protected:
    // Runs the real program against this test's container root, in UTC, with the
    // environment given before it.
    ProgramRun runHost(const std::string& arguments, const std::string& prefix = "") {
        std::string command = prefix + "TZ=UTC LANG=en_US.UTF-8 " + std::string(DORVANE_BINARY) + " --home '" +
                              root().string() + "' " + arguments;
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

    // The focus sessions the store holds from a watch (they carry its name).
    std::vector<dorvane::Focus> watchSessions() {
        dorvane::Database::configureStore();
        std::vector<dorvane::Focus> sessions;
        auto store = platform::ObjectStore::open();
        for (const auto& focus : store->objects<dorvane::Focus>().filter("isDeleted != true").records<dorvane::Focus>())
            if (focus.watchName) sessions.push_back(focus);
        return sessions;
    }

    // The paths listed in the summary's section that starts with the title.
    static std::vector<std::string> listedPaths(const std::string& output, const std::string& title) {
        std::vector<std::string> paths;
        auto start = output.find("\n" + title);
        if (start == std::string::npos) return paths;
        std::istringstream lines(output.substr(start + 1 + title.size()));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && !line.empty())
            if (line.rfind("  /", 0) == 0) paths.push_back(line.substr(2));
        return paths;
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
    auto first = runHost(demoAtEvening, hosttest::demoWithoutPictures);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("added 28 days of records"), std::string::npos) << first.output;
    auto counts = storeCounts();
    // Four weeks of a person's days: dozens of pickups a day, walks, some focus.
    EXPECT_GT(counts["Pickup"], 28u * 30);
    EXPECT_GE(counts["Alive"], 28u * 3);
    EXPECT_GE(counts["Walk"], 28u);
    EXPECT_GT(counts["Focus"], 10u);

    // The watch's minute of focus through its screens reached the store, once.
    auto sessions = watchSessions();
    ASSERT_EQ(sessions.size(), 1u) << first.output;
    EXPECT_EQ(sessions[0].tagId, "working");
    EXPECT_EQ(sessions[0].progress, 60);
    EXPECT_EQ(sessions[0].watchName, "Apple Watch");
    EXPECT_NE(first.output.find("watch: completion shows 1m"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("in the phone's store: " + *sessions[0].id), std::string::npos) << first.output;
    // The figures count it: it ended at the demo's now.
    EXPECT_NE(first.output.find("Work 2h41m; 1 given up"), std::string::npos) << first.output;

    auto second = runHost(demoAtEvening, hosttest::demoWithoutPictures);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("nothing added"), std::string::npos) << second.output;
    EXPECT_NE(
        second.output.find("a focus from the watch is in the store already, from an earlier run: " + *sessions[0].id),
        std::string::npos)
        << second.output;
    EXPECT_EQ(watchSessions().size(), 1u);
    EXPECT_EQ(storeCounts(), counts);
    // The same store gives the same figures.
    // Up to the leak checker's closing report, whose counts of suppressed leaks in the font
    // library vary from run to run, and without the system log's lines ("[info] ..."), which
    // the watch host writes on its own stream and so fall among the summary's at random.
    auto today = [](const std::string& output) {
        const auto from = output.find("Today,");
        auto to = output.find("\nSuppressions used:", from);
        if (to != std::string::npos) to = output.rfind('\n', to - 1);
        std::istringstream lines(output.substr(from, to == std::string::npos ? std::string::npos : to - from));
        std::string summary;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[info] ", 0) != 0) summary += line + "\n";
        return summary;
    };
    EXPECT_EQ(today(second.output), today(first.output));
}

TEST_F(DemoCommandTests, TheDemoDrawsEveryWidgetOfTheBundleAndTheWatchsScreensAndComplications) {
    // The gallery, a third of the pictures, is the gallery case's to draw and look at.
    auto run = runHost(demoAtEvening, "DORVANE_TEST_DEMO_WITHOUT_WIDGETS=gallery ");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nWidgets ("), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nWidget gallery\n  left out"), std::string::npos) << run.output;
    for (const char* picture : {"ScreenTimeLargerWidget-small-1.png", "FocusTimeOfDaysWidget-extraLarge-1.png",
                                "Quellane.Widget-medium-1.png", "LockScreen.StartFocusWidget-accessoryInline-1.png"}) {
        EXPECT_TRUE(std::filesystem::exists(root() / "widgets" / picture)) << picture;
        EXPECT_NE(run.output.find(picture), std::string::npos) << picture;
    }

    // Every watch screen once, at one size, and every complication, each printed path a PNG.
    const auto pictures = listedPaths(run.output, "Watch screens and complications");
    const auto pages = hosttest::runCommand(
        (std::filesystem::path(DORVANE_BINARY).parent_path() / "dorvane-watch").string() + " render --list");
    const auto count = [&](const std::string& folder) {
        return std::count_if(pictures.begin(), pictures.end(), [&](const std::string& path) {
            return path.rfind((root() / folder).string() + "/", 0) == 0;
        });
    };
    EXPECT_EQ(count("watch-screens"), std::count(pages.output.begin(), pages.output.end(), '\n')) << run.output;
    // Seven kinds (two tags besides the default) in twelve families, the recent focus in two of
    // them, and the two focus kinds of the first tag running, paused and in a break.
    EXPECT_EQ(count("watch-complications"), 7 * 12 - 10 + 3 * 2 * 12) << run.output;
    for (const auto& path : pictures) {
        std::ifstream file(path, std::ios::binary);
        std::array<char, 8> signature{};
        file.read(signature.data(), signature.size());
        EXPECT_EQ(std::string(signature.data(), 8), "\x89PNG\r\n\x1a\n") << path;
    }
    // The watch's own screen-time tab at the demo's moment, and the last focus the phone sent
    // back: the watch's minute, which ended at the demo's now.
    auto tab = platform::Image::fromPNGFile(root() / "watch-screens" / "screentime" / "tab.0-small-os10.png");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->pixelWidth(), 352);
    std::ifstream recent(root() / "watch-complications" / "recentFocus.graphicRectangular.json");
    auto texts = nlohmann::json::parse(recent).at("texts");
    EXPECT_EQ(texts.at("body1TextProvider").at("shown"), "Work · 1m");
    EXPECT_EQ(texts.at("body2TextProvider").at("shown"), "6:29PM-6:30PM");
}

TEST_F(DemoCommandTests, TheWidgetRecordsHoldTheFiguresOfTheSummary) {
    auto run = runHost(demoAtEvening, hosttest::demoWithoutPictures);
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
    auto run = runHost(demoAtEvening, hosttest::demoWithoutPictures);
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
    auto run = runHost(demoAtEvening, hosttest::demoWithoutPictures);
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
