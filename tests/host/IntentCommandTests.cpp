#include <sys/wait.h>

#include <array>
#include <cstdio>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/IntentTestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class IntentCommandTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dorvane::IntentDatabase::setTags({testsupport::tag("working", "Work"), testsupport::tag("reading", "Reading")});
        dorvane::WidgetDatabase::setTags({testsupport::tag("default", "Focus", true),
                                          testsupport::tag("working", "Work"), testsupport::tag("reading", "Reading")});
    }

    // Runs the real program against this test's container root, in Berlin time.
    ProgramRun runHost(const std::string& arguments) {
        std::string command =
            "TZ=Europe/Berlin " + std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(IntentCommandTests, AnAddFocusRecordRequestContinuesWithTheRecord) {
    auto run = runHost("intent AddFocusRecordIntent tag=working start='2026-11-20 09:00' recordType=2 durating=1500");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(
        contains(run.output, "  tag (2):\n    IntentTag \"working\" (Work)\n    IntentTag \"reading\" (Reading)\n"))
        << run.output;
    EXPECT_TRUE(contains(run.output,
                         "resolve\n"
                         "  tag: success(IntentTag \"working\" (Work))\n"
                         "  start: success(2026-11-20 09:00:00 Europe/Berlin)\n"
                         "  recordType: success(2)\n"
                         "  end: not asked (recordType 2 takes a length)\n"
                         "  durating: success(1500 s)\n"))
        << run.output;
    EXPECT_TRUE(contains(run.output,
                         "handle: AddFocusRecordIntentResponse code 2 (continueInApp)\n"
                         "user activity: app.dorvane.addFocusRecord\n"
                         "  end = 2026-11-20 08:25:00 +0000\n"
                         "  start = 2026-11-20 08:00:00 +0000\n"
                         "  tagId = \"working\"\n"))
        << run.output;
}

TEST_F(IntentCommandTests, ANegativeLengthIsRefused) {
    auto run = runHost("intent AddFocusRecordIntent tag=working start='2026-11-20 09:00' recordType=2 durating=-60");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "  durating: unsupported\nnot handled: the system asks again for durating\n"))
        << run.output;
    EXPECT_FALSE(contains(run.output, "user activity")) << run.output;
}

TEST_F(IntentCommandTests, AConfigurationShowsItsOptionsAndDefaults) {
    auto run = runHost("intent FocusTimeOfDaysConfigurationIntent");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output,
                         "  chartTags (6):\n"
                         "    FocusWidgetTagWithDateRange \"[W]total\" (All (Week))\n"
                         "    FocusWidgetTagWithDateRange \"[M]total\" (All (Month))\n"
                         "    FocusWidgetTagWithDateRange \"[W]working\" (Work (Week))\n"))
        << run.output;
    EXPECT_TRUE(
        contains(run.output, "  mainTags: [FocusWidgetTag \"working\" (Work), FocusWidgetTag \"reading\" (Reading)]\n"))
        << run.output;
    EXPECT_TRUE(contains(run.output, "user activity: app.dorvane.viewFocusWeeklyDataType\n  tagId = \"[W]total\"\n"))
        << run.output;

    auto lockScreen = runHost("intent LSFocusSpecificTagConfigurationIntent tag=reading");
    EXPECT_EQ(lockScreen.status, 0) << lockScreen.output;
    EXPECT_TRUE(contains(lockScreen.output,
                         "intent <LSFocusSpecificTagConfigurationIntent tag=LSFocusTag \"reading\" (Reading)>\n"
                         "handle: none (the intent only configures its widget)\n"))
        << lockScreen.output;
}

TEST_F(IntentCommandTests, StartToFocusPassesItsParametersOn) {
    auto run = runHost("intent StartToFocusIntent tag=working duration=2700 whiteNoise=5");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output,
                         "user activity: app.dorvane.startToFocus\n"
                         "  duration = 2700\n"
                         "  tagId = \"working\"\n"
                         "  whiteNoise = 5\n"))
        << run.output;
}

TEST_F(IntentCommandTests, BadInvocationsFailClearly) {
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"intent", "usage: dorvane intent NAME"},
        {"intent StartFocus", "unknown intent \"StartFocus\"; the intents are: AddFocusRecordIntent"},
        {"intent AddFocusRecordIntent duration=5", "AddFocusRecordIntent has no parameter \"duration\""},
        {"intent StopFocusingIntent tag=working", "StopFocusingIntent has no parameter \"tag\"; it takes none"},
        {"intent AddFocusRecordIntent tag", "\"tag\" is not PARAM=VALUE"},
        {"intent AddFocusRecordIntent recordType=3", "recordType takes a whole number from 0 to 2"},
        {"intent AddFocusRecordIntent durating=long", "durating takes a number of seconds"},
        {"intent AddFocusRecordIntent start=tomorrow", "start takes a local date and time"},
        {"intent AddFocusRecordIntent tag=a tag=b", "tag is given twice"},
        {"intent ViewFocusWidgetIntent tags=a,,b", "tags has an empty identifier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto run = runHost(c.arguments);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_TRUE(contains(run.output, c.says)) << run.output;
        // Nothing is sent when the input is wrong.
        EXPECT_FALSE(contains(run.output, "resolve")) << run.output;
    }
    EXPECT_TRUE(contains(runHost("--help").output, "intent NAME [PARAM=VALUE ...]"));
}
