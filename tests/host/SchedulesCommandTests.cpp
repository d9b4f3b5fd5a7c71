/*
 * Tests the schedules subcommand by running the real program binary as a child process and
 * checking its exit status and printed text. Every run points at this test's container root, so
 * state written by one run is what the next run reads. The fixture builds those command lines and
 * computes UTC clock times around now, so that a window is or is not in force at run time. It also
 * starts several programs at once to exercise concurrent adds, and counts the activities the
 * platform monitors, which must match the group table.
 */
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/DeviceActivityCenter.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

// Every test starts from the empty container root that PlatformTest provides, so the group counts
// below start at zero.
class SchedulesCommandTests : public testsupport::PlatformTest {
protected:
    // Runs the real program against this test's container root, in UTC.
    ProgramRun runHost(const std::string& arguments) {
        // TZ=UTC makes the program read the times from utcClock the same way they were computed,
        // and LANG=C fixes the locale its messages and dates are printed in.
        std::string command =
            "TZ=UTC LANG=C " + std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }
    // "HH:MM" of the program's real clock in UTC, shifted by some hours; a window
    // from two hours ago to two hours ahead holds the moment the program runs.
    static std::string utcClock(int hoursFromNow) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        now += hoursFromNow * 3600;
        std::tm parts{};
        gmtime_r(&now, &parts);
        // "HH:MM" needs six bytes with its terminator, so eight leaves room.
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", parts.tm_hour, parts.tm_min);
        return text;
    }
    // The program names the two apps by the last component of their bundle identifiers, which is
    // why the tests expect "chat, mail".
    std::string addWorkGroup(const std::string& name = "Work") {
        return "schedules add " + name + " --from " + utcClock(-2) + " --to " + utcClock(2) +
               " --apps com.example.mail,com.example.chat";
    }
    // Starts `count` programs adding groups "<prefix>1" ... at the same moment.
    std::vector<ProgramRun> addAtOnce(int count, const std::string& prefix) {
        // Each command's times are computed while the list is built, before any program starts.
        // Each batch keeps its run files apart under "runs.<prefix>".
        std::vector<std::string> adds;
        for (int i = 1; i <= count; ++i)
            adds.push_back("TZ=UTC LANG=C " + std::string(DORVANE_BINARY) + " --home '" + root().string() +
                           "' schedules add " + prefix + std::to_string(i) + " --from " + utcClock(-2) + " --to " +
                           utcClock(2));
        return hosttest::runAtOnce(adds, root() / ("runs." + prefix));
    }
    // The activities the system monitors for groups (the authorisation probe left out).
    static std::size_t monitoredGroupSchedules() {
        std::size_t count = 0;
        // The authorisation probe is left out so that the count equals the number of groups that
        // have monitoring.
        for (const auto& name : platform::DeviceActivityCenter().activities())
            if (name.rawValue != "AuthorizationChecker") ++count;
        return count;
    }
};

}  // namespace

// Starting a break lifts every shield and sets the shared quellaneIsBreaking flag. Stopping it
// puts the group's shields back and clears the flag.
TEST_F(SchedulesCommandTests, AddsAGroupAndTakesABreak) {
    auto added = runHost(addWorkGroup());
    EXPECT_EQ(added.status, 0) << added.output;
    EXPECT_NE(added.output.find("Work  [in force]"), std::string::npos) << added.output;
    EXPECT_NE(added.output.find("applications chat, mail"), std::string::npos) << added.output;

    auto started = runHost("schedules break start 300");
    EXPECT_EQ(started.status, 0) << started.output;
    EXPECT_NE(started.output.find("applications none"), std::string::npos) << started.output;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "true\n");

    auto status = runHost("schedules");
    EXPECT_NE(status.output.find("a break runs until"), std::string::npos) << status.output;
    auto again = runHost("schedules break start 60");
    // Status 1 marks a well-formed request that the current state refuses, as opposed to 2 for
    // malformed arguments.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("already runs"), std::string::npos) << again.output;

    auto stopped = runHost("schedules break stop");
    EXPECT_EQ(stopped.status, 0) << stopped.output;
    EXPECT_NE(stopped.output.find("applications chat, mail"), std::string::npos)
        << stopped.output;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "false\n");

    auto removed = runHost("schedules remove Work");
    EXPECT_EQ(removed.status, 0) << removed.output;
    // 15 is the schedule limit that every listing prints.
    EXPECT_NE(removed.output.find("Schedule groups (0 of 15 schedules):\n  none"), std::string::npos) << removed.output;
}

TEST_F(SchedulesCommandTests, BadRequestsFailClearly) {
    // Status 2 marks arguments that do not parse; status 1 marks well-formed requests refused by
    // the state or the limits.
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"schedules add", 2, "needs a NAME"},
        {"schedules add X --from 25:00 --to 10:00", 2, "time of day"},
        {"schedules add X --from 9:00 --to 10:0", 2, "time of day"},
        {"schedules add X --from 09:00", 2, "--from and --to"},
        {"schedules add X --from 09:00 --to 10:00 --days 1,8", 2, "weekday numbers"},
        {"schedules add X --from 09:00 --to 10:00 --apps a,,b", 2, "bundle identifiers"},
        {"schedules add X --from 09:00 --to 10:00 --apps =com.example.mail", 2, "APP_NAME=BUNDLE_ID"},
        {"schedules add X --from 09:00 --to 10:00 --apps Mail=", 2, "APP_NAME=BUNDLE_ID"},
        {"schedules add X --from 09:00 --to 10:00 --apps Mail=a=b", 2, "APP_NAME=BUNDLE_ID"},
        {"schedules add X --from 09:00 --to 09:05", 1, "at least 15 minutes"},
        {"schedules remove Nobody", 1, "no group is named"},
        {"schedules break start -5", 2, "above 0"},
        {"schedules break start soon", 2, "above 0"},
        {"schedules break start 300", 1, "no group is in force"},
        {"schedules break start 5000", 1, "only 1800 s"},
        {"schedules frobnicate", 2, "unknown subcommand"},
        {"schedules add \"$(printf 'Caf\\351')\" --from 09:00 --to 10:00", 2, "UTF-8"},
    };
    // All cases run against the same root, in order. The break cases see no group, so "only 1800
    // s" for 5000 shows that the length limit is checked before whether any group is in force.
    for (const auto& c : cases) {
        auto run = runHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Nothing half-made was left behind by the refused window and name: no schedule,
    // no monitoring, no shield.
    auto none = runHost("schedules");
    // Checks that the refused adds created no group and no shield.
    EXPECT_NE(none.output.find("(0 of 15 schedules)"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("Shields of \"ScreenTime\": applications none"), std::string::npos) << none.output;
    EXPECT_EQ(monitoredGroupSchedules(), 0u);

    // A second add with the same name must be refused with status 1, leaving the first group in
    // place.
    EXPECT_EQ(runHost(addWorkGroup()).status, 0);
    auto twice = runHost(addWorkGroup());
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("already exists"), std::string::npos) << twice.output;
}

// A window whose start is its end runs a whole day, to the same time the next day: it
// is kept, shown as such and in force at any moment.
TEST_F(SchedulesCommandTests, AWindowThatEndsWhenItStartsRunsAWholeDay) {
    // A start three hours ahead used as both ends still covers now. Example: at 10:00 the window
    // is "13:00-13:00", which runs from 13:00 yesterday to 13:00 today.
    const std::string at = utcClock(3);
    auto added = runHost("schedules add Day --from " + at + " --to " + at);
    ASSERT_EQ(added.status, 0) << added.output;
    EXPECT_NE(added.output.find("Added group 'Day': " + at + "-" + at + " (24 hours) every day"), std::string::npos)
        << added.output;
    EXPECT_NE(added.output.find("    " + at + "-" + at + " (24 hours) every day\n"), std::string::npos) << added.output;
    EXPECT_NE(added.output.find("In force now: Day ("), std::string::npos) << added.output;
}

TEST_F(SchedulesCommandTests, RefusedScreenTimeAccessAddsNothing) {
    // The canceled answer is set before the program runs. The denied status read back here
    // afterwards shows that the program's request was refused.
    platform::AuthorizationCenter::setRequestAnswer(platform::FamilyControlsError::Code::authorizationCanceled);
    auto refused = runHost(addWorkGroup());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("not allowed"), std::string::npos) << refused.output;
    EXPECT_EQ(platform::AuthorizationCenter::shared().authorizationStatus(), platform::AuthorizationStatus::denied);
    EXPECT_NE(runHost("schedules").output.find("(0 of 15 schedules)"), std::string::npos);
}

TEST_F(SchedulesCommandTests, ShowsTheNextScheduleAndTheShieldsQuote) {
    // With no groups, the listing still prints the next-schedule, shield-quote and focus lines,
    // each in its empty form.
    auto empty = runHost("schedules");
    EXPECT_EQ(empty.status, 0) << empty.output;
    EXPECT_NE(empty.output.find("Next schedule: none\n"), std::string::npos) << empty.output;
    EXPECT_NE(empty.output.find("A shield for this app would say: "), std::string::npos) << empty.output;
    EXPECT_NE(empty.output.find("Focus schedule: off\n"), std::string::npos) << empty.output;

    // The person's own quote alone, with the app's name in place of "[app]".
    EXPECT_EQ(runHost("defaults write group.app.dorvane Dorvane.quellaneSelectedQuotesCategories '[]'").status, 0);
    EXPECT_EQ(
        runHost("defaults write group.app.dorvane Dorvane.quellaneCustomQuotes '[\"Is [app] worth it now?\"]'").status,
        0);
    EXPECT_EQ(runHost(addWorkGroup()).status, 0);
    // Later runs from three to four hours ahead, one hour after Work ends, so it is not in force
    // and is reported as the next schedule.
    auto later = runHost("schedules add Later --from " + utcClock(3) + " --to " + utcClock(4));
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_NE(later.output.find("Next schedule: Later from "), std::string::npos) << later.output;
    EXPECT_NE(later.output.find("; blocking 2 apps\n"), std::string::npos) << later.output;
    EXPECT_NE(later.output.find("Shield quote for chat: Is chat worth it now?\n"), std::string::npos) << later.output;

    EXPECT_EQ(runHost("defaults write group.app.dorvane Dorvane.quellaneCustomQuotes '[]'").status, 0);
    auto none = runHost("schedules");
    // With neither categories nor custom quotes, there is nothing to draw from and the listing
    // says so.
    EXPECT_NE(none.output.find("Shield quote for chat: (no quote to draw from)\n"), std::string::npos)
        << none.output;
}

TEST_F(SchedulesCommandTests, AppsGoByTheNamesGivenOrTheirIdentifiersLastComponent) {
    EXPECT_EQ(runHost("defaults write group.app.dorvane Dorvane.quellaneSelectedQuotesCategories '[]'").status, 0);
    EXPECT_EQ(
        runHost("defaults write group.app.dorvane Dorvane.quellaneCustomQuotes '[\"Is [app] worth it now?\"]'").status,
        0);
    // The named entry shows as "Chat Pro", while the unnamed one falls back to the last component
    // of its identifier, "mail".
    auto added = runHost("schedules add Work --from " + utcClock(-2) + " --to " + utcClock(2) +
                         " --apps 'Chat Pro=com.example.chat,com.example.mail'");
    EXPECT_EQ(added.status, 0) << added.output;
    EXPECT_NE(added.output.find("    apps: Chat Pro, mail; categories: 0\n"), std::string::npos) << added.output;
    EXPECT_NE(added.output.find("applications Chat Pro, mail"), std::string::npos) << added.output;
    EXPECT_NE(added.output.find("Shield quote for Chat Pro: Is Chat Pro worth it now?\n"), std::string::npos)
        << added.output;
    // The name is stored with the app, for every process that shows a shield.
    auto stored = runHost("defaults read group.app.dorvane Dorvane.scheduleGroups");
    // The given name must reach the stored group table, not only the printed output.
    EXPECT_NE(stored.output.find("Chat Pro"), std::string::npos) << stored.output;
    // The help text must document the optional APP_NAME= prefix.
    EXPECT_NE(runHost("--help").output.find("[--apps [APP_NAME=]BUNDLE_ID,...]"), std::string::npos);
}

// Each add reads the group table, checks it and writes it back: processes adding at
// once each wrote over the others' groups (leaving their monitoring behind), and
// together passed the limit.
TEST_F(SchedulesCommandTests, GroupsAddedAtOnceAreAllKeptAndTheLimitHolds) {
    // All eight concurrent adds must succeed, each group must be listed as in force, and each must
    // have its own monitored activity.
    auto eight = addAtOnce(8, "Eight");
    for (const auto& run : eight) EXPECT_EQ(run.status, 0) << run.output;
    auto status = runHost("schedules");
    EXPECT_NE(status.output.find("(8 of 15 schedules)"), std::string::npos) << status.output;
    for (int i = 1; i <= 8; ++i)
        EXPECT_NE(status.output.find("  Eight" + std::to_string(i) + "  [in force]"), std::string::npos)
            << status.output;
    EXPECT_EQ(monitoredGroupSchedules(), 8u);

    // Seven more fit under the limit of 15.
    auto twenty = addAtOnce(20, "More");
    int added = 0;
    for (const auto& run : twenty) {
        if (run.status == 0) {
            ++added;
        } else {
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("at most 15 schedules"), std::string::npos) << run.output;
        }
    }
    EXPECT_EQ(added, 7);
    EXPECT_NE(runHost("schedules").output.find("(15 of 15 schedules)"), std::string::npos);
    EXPECT_EQ(monitoredGroupSchedules(), 15u);
}

// Random bytes in the system's Screen-Time file failed every later add for good.
TEST_F(SchedulesCommandTests, ADamagedScreenTimeStateGoesAsideAndAddingWorksAgain) {
    ASSERT_EQ(runHost(addWorkGroup()).status, 0);
    // The state file lives under the root's System/ScreenTime folder. The -wal and -shm companions
    // are removed so that the overwritten main file is the only state the program finds.
    const auto state = root() / "System" / "ScreenTime" / "state.sqlite";
    for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(state.string() + companion);
    // The fixed seed makes the random bytes the same on every run. The string has the file's size,
    // so the file keeps its length.
    std::mt19937 generator(5);
    std::string bytes(std::filesystem::file_size(state), '\0');
    for (auto& byte : bytes) byte = static_cast<char>(generator());
    std::ofstream(state, std::ios::binary | std::ios::trunc) << bytes;

    auto again = runHost(addWorkGroup("Later"));
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("  Later  [in force]"), std::string::npos) << again.output;
    // The damaged file must be moved aside under this name, and a fresh state must let both later
    // adds succeed.
    EXPECT_TRUE(std::filesystem::exists(state.parent_path() / "state.damaged.sqlite"));
    EXPECT_EQ(runHost(addWorkGroup("Third")).status, 0);
}

TEST_F(SchedulesCommandTests, AHomeThatCannotHoldTheSchedulesFailsClearly) {
    // A regular file stands where the home's parent folder should be, so the home cannot be
    // created. The run must fail with a message and print no listing.
    std::ofstream(root() / "file") << "not a folder";
    auto run = hosttest::runCommand("TZ=UTC LANG=C " + std::string(DORVANE_BINARY) + " --home '" +
                                    (root() / "file" / "home").string() + "' schedules");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Schedule groups"), std::string::npos) << run.output;
}
