#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class AppIntentCommandTests : public testsupport::PlatformTest {
protected:
    ProgramRun runHost(const std::string& arguments) { return hosttest::runProgram("", root(), arguments); }
    // "HH:MM" of the program's real clock in UTC, shifted by some hours.
    static std::string utcClock(int hoursFromNow) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        now += hoursFromNow * 3600;
        std::tm parts{};
        gmtime_r(&now, &parts);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", parts.tm_hour, parts.tm_min);
        return text;
    }
    static bool says(const ProgramRun& run, const std::string& text) {
        return run.output.find(text) != std::string::npos;
    }
};

}  // namespace

TEST_F(AppIntentCommandTests, TheBreakIntentRunsInTheWidgetExtensionsProcess) {
    ASSERT_EQ(runHost("schedules add Work --from " + utcClock(-2) + " --to " + utcClock(2) +
                      " --apps com.example.mail,com.example.chat")
                  .status,
              0);
    ASSERT_EQ(runHost("defaults write group.app.dorvane Dorvane.quellaneLastestBreakDuration 300").status, 0);
    auto started = runHost("appintent QuellaneAppIntent start=true");
    EXPECT_EQ(started.status, 0) << started.output;
    EXPECT_TRUE(says(started, "start (Bool, \"StartOrStop\") = true")) << started.output;
    EXPECT_TRUE(says(started, "not discoverable")) << started.output;
    EXPECT_TRUE(says(started, "performed in the widget extension's process: empty result")) << started.output;
    EXPECT_TRUE(says(started, "reloads asked for: widget Quellane.Widget, widget LockScreen.Quellane"))
        << started.output;
    EXPECT_TRUE(says(started, "\"ScreenTime\" shield: lifted")) << started.output;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "true\n");

    // Pressed again during the break: it ends.
    auto stopped = runHost("appintent QuellaneAppIntent start=true");
    EXPECT_EQ(stopped.status, 0) << stopped.output;
    EXPECT_TRUE(says(stopped, "break: none running")) << stopped.output;
    EXPECT_TRUE(says(stopped, "\"ScreenTime\" shield: 2 app(s)")) << stopped.output;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "false\n");

    // A control's intent changes nothing in the extension.
    auto control = runHost("appintent ControlCenterQuellaneIntent isRunning=true value=false");
    EXPECT_EQ(control.status, 0) << control.output;
    EXPECT_TRUE(says(control, "(AppIntent, SetValueIntent, LiveActivityIntent, SystemIntent)")) << control.output;
    EXPECT_TRUE(says(control, "reloads asked for: none")) << control.output;
    EXPECT_EQ(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "false\n");
    auto openApp = runHost("appintent ControlCenterOpenAppIntent");
    EXPECT_EQ(openApp.status, 0) << openApp.output;
    EXPECT_TRUE(says(openApp, "the system brings Dorvane to the front")) << openApp.output;
}

TEST_F(AppIntentCommandTests, BadRequestsFailClearly) {
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"appintent", "usage: dorvane appintent"},
        {"appintent Nope", "no App Intent is named 'Nope'"},
        {"appintent QuellaneAppIntent", "needs start=Bool"},
        {"appintent QuellaneAppIntent start=maybe", "\"maybe\" is not a Bool value"},
        {"appintent QuellaneAppIntent stop=true", "has no parameter \"stop\""},
        {"appintent QuellaneAppIntent true", "is not PARAM=VALUE"},
        {"appintent ControlCenterOpenURLIntent url=not-a-url value=true", "is not a URL value"},
        {"shield", "usage: dorvane shield"},
        {"shield window x", "usage: dorvane shield"},
        {"shield app com.example.mail --category", "usage: dorvane shield"},
    };
    for (const auto& c : cases) {
        auto run = runHost(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(says(run, c.says)) << c.arguments << "\n" << run.output;
    }
    // Nothing ran: no break, not even a suite.
    EXPECT_NE(runHost("defaults read group.app.dorvane Dorvane.quellaneIsBreaking").output, "true\n");
}

TEST_F(AppIntentCommandTests, TheShieldExtensionDressesTheShield) {
    ASSERT_EQ(runHost("defaults write group.app.dorvane Dorvane.quellaneSelectedQuotesCategories '[]'").status, 0);
    ASSERT_EQ(
        runHost("defaults write group.app.dorvane Dorvane.quellaneCustomQuotes '[\"Is [app] worth it now?\"]'").status,
        0);
    ASSERT_EQ(runHost("defaults write group.app.dorvane SettingsModule.using24HoursFormat.inSuite true").status, 0);
    // Read once: the shield must name the end the schedule was given, whatever the clock did since.
    const std::string until = utcClock(2);
    ASSERT_EQ(runHost("schedules add Work --from " + utcClock(-2) + " --to " + until +
                      " --apps 'Mail Pro=com.example.mail,com.example.chat'")
                  .status,
              0);
    auto app = runHost("shield app com.example.mail");
    EXPECT_EQ(app.status, 0) << app.output;
    EXPECT_TRUE(says(app, "title: \"Is Mail Pro worth it now?\" in #34314F (light) / #CBDAE5 (dark)")) << app.output;
    EXPECT_TRUE(says(app, "subtitle: \"No Mail Pro until " + until + "\"")) << app.output;
    EXPECT_TRUE(says(app, "button: \"OK\" in #FFFFFF")) << app.output;
    EXPECT_TRUE(says(app, "button colour: #659EF0")) << app.output;
    EXPECT_TRUE(says(app, "over blur style 4")) << app.output;
    EXPECT_TRUE(says(app, "icon: 120 x 120 points")) << app.output;

    // Without a name given, the app goes by its identifier's last component; so does an app
    // that no selection holds, whose name the system knows all the same.
    // A shield without an end (what no stored selection holds) says so in a whole sentence.
    struct Named {
        const char* bundleId;
        const char* name;
        const char* subtitleEnd;
    };
    for (const auto& named :
         {Named{"com.example.chat", "chat", " until "}, Named{"org.example.News", "News", " for now\""}}) {
        auto shield = runHost(std::string("shield app ") + named.bundleId);
        EXPECT_EQ(shield.status, 0) << shield.output;
        EXPECT_TRUE(says(shield, std::string("title: \"Is ") + named.name + " worth it now?\"")) << shield.output;
        EXPECT_TRUE(says(shield, std::string("subtitle: \"No ") + named.name + named.subtitleEnd)) << shield.output;
    }

    auto domain = runHost("shield domain news.example");
    EXPECT_EQ(domain.status, 0) << domain.output;
    EXPECT_TRUE(says(domain, "which no stored selection holds")) << domain.output;
    EXPECT_TRUE(says(domain, "subtitle: \"No news.example for now\"")) << domain.output;
}

TEST_F(AppIntentCommandTests, TheControlsAreDrawnFromIOS18) {
    auto out = root() / "controls";
    auto drawn = runHost("widgets render app.dorvane.Control.Quellane --system 18.0 --out '" + out.string() + "'");
    EXPECT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_TRUE(std::filesystem::exists(out / "app.dorvane.Control.Quellane-control.png")) << drawn.output;
    EXPECT_TRUE(std::filesystem::exists(out / "app.dorvane.Control.Quellane-control-preview.png")) << drawn.output;
    auto all = runHost("widgets render --system 18.0 --out '" + out.string() + "'");
    EXPECT_EQ(all.status, 0) << all.output;
    for (const char* kind : {"OpenApp", "Quellane", "addTime", "countdown", "pomodoro"})
        EXPECT_TRUE(says(all, std::string("app.dorvane.Control.") + kind + " control:")) << all.output;
    auto before = runHost("widgets render app.dorvane.Control.Quellane --system 17.0 --out '" + out.string() + "'");
    EXPECT_EQ(before.status, 1);
    EXPECT_TRUE(says(before, "no widget of kind app.dorvane.Control.Quellane")) << before.output;
}
