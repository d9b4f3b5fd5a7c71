#include <sys/wait.h>

#include <array>
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.hpp"
#include "shared/AppGroupKeys.hpp"
#include "support/TestSupport.hpp"

namespace {

struct ProgramRun {
    int status;
    std::string output;
};

class DefaultsCommandTests : public testsupport::PlatformTest {
protected:
    // Runs the real program against this test's container root.
    ProgramRun runHost(const std::string& arguments) {
        std::string command = std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        std::array<char, 512> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
        int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }
};

}  // namespace

TEST_F(DefaultsCommandTests, WritesReadAndDeletesValues) {
    EXPECT_EQ(runHost("defaults write group.app.dorvane WidgetDatabase.PickupsGoal 80").status, 0);
    EXPECT_EQ(runHost("defaults write group.app.dorvane Some.Real 1.5").status, 0);
    EXPECT_EQ(runHost("defaults write group.app.dorvane Some.Text '\"hi\"'").status, 0);
    auto one = runHost("defaults read group.app.dorvane WidgetDatabase.PickupsGoal");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.output, "80\n");
    // The program's writes are what the libraries read.
    EXPECT_EQ(dorvane::AppGroupKeys::widgetPickupsGoal().get(), 80);

    EXPECT_EQ(runHost("defaults delete group.app.dorvane WidgetDatabase.PickupsGoal").status, 0);
    EXPECT_FALSE(dorvane::AppGroupKeys::widgetPickupsGoal().get());
    auto missing = runHost("defaults read group.app.dorvane WidgetDatabase.PickupsGoal");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos);
    EXPECT_EQ(runHost("defaults read group.app.dorvane").output,
              "{\n  \"Some.Real\": 1.5,\n  \"Some.Text\": \"hi\"\n}\n");
}

TEST_F(DefaultsCommandTests, RecordsPrintAsTheirJsonAndDatesAsSeconds) {
    dorvane::AppGroupKeys::screenTimeToday().set(dorvane::ScreenTimeToday(
        platform::Date(100), 60.0, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt));
    dorvane::AppGroupKeys::lastestLockTime().set(platform::Date(42.5));
    EXPECT_EQ(runHost("defaults read group.app.dorvane WidgetDatabase.ScreenTimeToday").output,
              "{\n  \"startOfDay\": 100.0,\n  \"screenTime\": 60.0,\n  \"pickupTimes\": 3\n}\n");
    EXPECT_EQ(runHost("defaults read group.app.dorvane WidgetDatabase.LatestLockTime").output, "42.5\n");
    // A record written by hand as JSON reads through the typed keys.
    EXPECT_EQ(runHost("defaults write group.app.dorvane WidgetDatabase.ScreenTimeToday '{\"startOfDay\":5}'").status,
              0);
    EXPECT_EQ(dorvane::AppGroupKeys::screenTimeToday().get()->startOfDay, platform::Date(5));
}

TEST_F(DefaultsCommandTests, BadInvocationsFailClearly) {
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"defaults", 2, "usage"},
        {"defaults read", 2, "usage"},
        {"defaults read group.app.none", 1, "does not exist"},
        {"defaults write group.app.dorvane Key notjson", 2, "not JSON"},
        {"defaults write ../escape Key 1", 1, "not a suite name"},
        {"defaults delete group.app.none", 1, "does not exist"},
        {"frobnicate", 2, "usage"},
    };
    for (const auto& c : cases) {
        auto run = runHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "group.app.none"));
}
