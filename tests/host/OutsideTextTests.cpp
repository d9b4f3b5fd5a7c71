// Texts that come from outside (a tag from the cloud, a group or app name stored by
// another program) reach the terminal with their control characters escaped: one
// value stays on one line, and no escape sequence or bell reaches the terminal raw.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CloudRecords.hpp"
#include "HostProgram.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "support/TestSupport.hpp"

namespace {

// The raw control bytes of a program's output and errors (a line's own end left out),
// as their codes, so that a failure shows them.
std::string rawControlBytesIn(const std::string& output) {
    std::string found;
    for (unsigned char byte : output)
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) found += std::to_string(byte) + " ";
    return found;
}

// A newline, the escape starting a colour and a bell, in a text from outside and as it is shown.
constexpr const char* kLoudJson = "\\n\\u001b[31m\\u0007";
constexpr const char* kLoudRaw = "\n\x1b[31m\x07";
constexpr const char* kLoudShown = "\\n\\u{1b}[31m\\u{7}";

class OutsideTextTests : public testsupport::PlatformTest {
protected:
    std::filesystem::path home() const { return root() / "phone"; }
    hosttest::ProgramRun runHome(const std::string& arguments, const std::string& prefix = "") {
        return hosttest::runProgram(prefix, home(), arguments);
    }
};

TEST_F(OutsideTextTests, ATagFromTheCloudPrintsEscapedOnOneLine) {
    // The zones are there once a sync made them.
    ASSERT_EQ(runHome("sync").status, 0);
    const double now = static_cast<double>(std::time(nullptr)) - 978307200;  // seconds since 2001
    const std::string common =
        ",\"isDefault\":{\"i\":0},\"isDeleted\":{\"i\":0},\"created\":{\"t\":" + std::to_string(now - 3600) +
        "},\"colorHex\":{\"s\":\"#3366CC\"},\"focusGoalData\":{\"b\":\"" +
        platform::base64Encode(platform::dataFromString(R"({"moreThanOrEqualTo":3600})")) + "\"}}";
    hosttest::putCloudRecords(
        home() / "cloud",
        {
            {"Tag", "LOUD",
             "{\"id\":{\"s\":\"LOUD\"},\"title\":{\"s\":\"Loud" + std::string(kLoudJson) + " tag\"}" + common},
            {"Tag", "ID" + std::string(kLoudRaw),
             "{\"id\":{\"s\":\"ID" + std::string(kLoudJson) + "\"},\"title\":{\"s\":\"Quiet\"}" + common},
        });
    const std::string loudTitle = "\"Loud" + std::string(kLoudShown) + " tag\"";
    struct Case {
        std::string prefix;
        std::string arguments;
        std::vector<std::string> shown;  // each on one line of the output
    };
    const std::vector<Case> cases{
        {"", "sync", {}},
        {hosttest::demoWithoutPictures, "demo", {"Loud" + std::string(kLoudShown) + " tag focus at least"}},
        {"", "watch sync", {}},
        {"", "watch show", {"LOUD " + loudTitle, "ID" + std::string(kLoudShown) + " \"Quiet\""}},
        {"", "watch launch complication startFocusForTagLOUD", {"focus starts: LOUD " + loudTitle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto run = runHome(c.arguments, c.prefix);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(rawControlBytesIn(run.output), "") << run.output;
        for (const auto& text : c.shown)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

TEST_F(OutsideTextTests, GroupAndAppNamesPrintEscapedOnOneLine) {
    // An app's name as --apps takes it, then the group's name as another program stored it.
    auto added = runHome("schedules add Work --from 00:00 --to 00:00 --apps 'Loud" + std::string(kLoudRaw) +
                         " app=com.example.chat'");
    ASSERT_EQ(added.status, 0) << added.output;
    auto stored = runHome("defaults read group.app.dorvane Dorvane.scheduleGroups");
    ASSERT_EQ(stored.status, 0) << stored.output;
    EXPECT_EQ(rawControlBytesIn(stored.output), "") << stored.output;
    auto groups = nlohmann::json::parse(stored.output);
    ASSERT_EQ(groups.size(), 1u) << stored.output;
    groups[0]["name"] = "Work" + std::string(kLoudRaw) + " group";
    auto written = runHome("defaults write group.app.dorvane Dorvane.scheduleGroups '" + groups.dump() + "'");
    ASSERT_EQ(written.status, 0) << written.output;

    const std::string app = "Loud" + std::string(kLoudShown) + " app";
    const std::string group = "Work" + std::string(kLoudShown) + " group";
    struct Case {
        const hosttest::ProgramRun run;
        std::vector<std::string> shown;  // each on one line of the output
    };
    const Case cases[] = {
        {added, {"    apps: " + app + "; categories: 0\n", "applications " + app}},
        {runHome("schedules"), {"  " + group + "  [in force]\n", "In force now: " + group, "    apps: " + app + ";"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawControlBytesIn(c.run.output), "") << c.run.output;
        for (const auto& text : c.shown)
            EXPECT_NE(c.run.output.find(text), std::string::npos) << text << "\n" << c.run.output;
    }
}

}  // namespace
