/*
 * Tests small shared helpers whose results depend on the running system, which each test sets
 * through SystemInfo before checking. The helpers cover localized lookup and formatting, the
 * luminance flag in the environment, the double-tap wrapper, control and widget kind names, widget
 * reload requests and timer text. The watch build swaps the system name and version thresholds and
 * compiles out the widget and timer tests. The fixture base resets platform state, so each test
 * starts from a fresh system and device.
 */
#include <gtest/gtest.h>

#include "platform/foundation/SystemInfo.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetKind.hpp"
#include "support/TestSupport.hpp"

#ifndef DORVANE_WATCH
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/TimerText.hpp"
#endif

using platform::Date;
using platform::OperatingSystemVersion;
using platform::SystemInfo;

namespace {

class KindsAndHelpersTests : public testsupport::PlatformTest {
protected:
    // Parses a dotted version such as 16.0.3 and installs it as the current system, naming watchOS
    // in the watch build and iOS otherwise. A later call replaces the earlier one, which lets
    // tests step across a version threshold mid-test.
    static void useSystem(const char* version) {
#ifdef DORVANE_WATCH
        SystemInfo::setSystem("watchOS", OperatingSystemVersion::parse(version));
#else
        SystemInfo::setSystem("iOS", OperatingSystemVersion::parse(version));
#endif
    }
};

}  // namespace

// A missing key comes back unchanged, and a known key still resolves when a table lacking it is
// named. localized with one argument fills only the first %@ and leaves the second in place, while
// localizedFormat substitutes a %d from its list.
TEST_F(KindsAndHelpersTests, MissingKeysReadAndFormatAsTheKey) {
    EXPECT_EQ(dorvane::localized("Focus.Paused"), "Paused");
    EXPECT_EQ(dorvane::localized("No.Such.Key"), "No.Such.Key");
    EXPECT_EQ(dorvane::localized("No.Such.Key", std::string("OtherTable")), "No.Such.Key");
    EXPECT_EQ(dorvane::localized("Focus.Paused", std::string("OtherTable")), "Paused");
    EXPECT_EQ(dorvane::localizedFormat("%d minutes left", std::nullopt, {5}), "5 minutes left");
    EXPECT_EQ(dorvane::localized("%@ of %@", std::nullopt, platform::FormatArgument("one")), "one of %@");
}

// Below the threshold (7.4 or 15.7), setting the flag writes nothing, and reading reports false
// even when the environment field is true. From 8.0 or 16.0, reading and writing both go through
// environment.isLuminanceReduced.
TEST_F(KindsAndHelpersTests, LuminanceFlagExistsOnlyWhereTheSystemHasIt) {
#ifdef DORVANE_WATCH
    const char* without = "7.4";
    const char* with = "8.0";
#else
    const char* without = "15.7";
    const char* with = "16.0";
#endif
    platform::EnvironmentValues environment;
    useSystem(without);
    dorvane::setCustomIsLuminanceReduced(environment, true);
    EXPECT_FALSE(environment.isLuminanceReduced);
    environment.isLuminanceReduced = true;
    EXPECT_FALSE(dorvane::customIsLuminanceReduced(environment));
    useSystem(with);
    EXPECT_TRUE(dorvane::customIsLuminanceReduced(environment));
    dorvane::setCustomIsLuminanceReduced(environment, false);
    EXPECT_FALSE(dorvane::customIsLuminanceReduced(environment));
}

// Below the threshold the view comes back as given. From it on, the view is wrapped in a
// HandGestureShortcut node bound to primaryAction, with the original Button as its only child.
TEST_F(KindsAndHelpersTests, DoubleTapIsBoundOnlyWhereOffered) {
#ifdef DORVANE_WATCH
    const char* without = "10.6";
    const char* with = "11.0";
#else
    const char* without = "17.5";
    const char* with = "18.0";
#endif
    auto view = platform::View::make("Button", {{"title", "Break"}});
    useSystem(without);
    EXPECT_EQ(dorvane::supportDoubleTap(view).type(), "Button");
    useSystem(with);
    auto wrapped = dorvane::supportDoubleTap(view);
    EXPECT_EQ(wrapped.type(), "HandGestureShortcut");
    EXPECT_EQ(wrapped.attribute("shortcut"), "primaryAction");
    ASSERT_EQ(wrapped.children().size(), 1u);
    EXPECT_EQ(wrapped.children()[0].type(), "Button");
    EXPECT_EQ(std::string(dorvane::WidgetKind::lockForKind), "LockScreen.LockedForWidget");
}

#ifndef DORVANE_WATCH

// Control kinds are built on the app.dorvane.Control prefix. The set check proves that all five
// kinds, one per focus type plus the two fixed ones, are distinct.
TEST_F(KindsAndHelpersTests, ControlKindsAreFormedFromTheSuiteIdentifier) {
    using dorvane::AbstractFocusType;
    using dorvane::ControlCenterWidgetKind;
    EXPECT_EQ(ControlCenterWidgetKind::focus(AbstractFocusType::countdown), "app.dorvane.Control.countdown");
    EXPECT_EQ(ControlCenterWidgetKind::openApp(), "app.dorvane.Control.OpenApp");
    EXPECT_EQ(ControlCenterWidgetKind::quellane(), "app.dorvane.Control.Quellane");
    std::set<std::string> kinds = {ControlCenterWidgetKind::openApp(), ControlCenterWidgetKind::quellane(),
                                   ControlCenterWidgetKind::focus(AbstractFocusType::pomodoro),
                                   ControlCenterWidgetKind::focus(AbstractFocusType::countdown),
                                   ControlCenterWidgetKind::focus(AbstractFocusType::addTime)};
    EXPECT_EQ(kinds.size(), 5u);
}

// The lambda collects the recorded kinds and then clears them, so each check sees only the
// requests from the call just made. On 15.7 only kinds without a LockScreen prefix are requested:
// two for screen time and four for focus. From 16.0 the LockScreen kinds are added, in the fixed
// order shown.
TEST_F(KindsAndHelpersTests, ReloadsAskForTheKindsOfTheRunningSystem) {
    auto reloadedKinds = [] {
        std::vector<std::string> kinds;
        // Requests without a kind are skipped, so only kind-specific reloads are counted.
        for (const auto& request : platform::WidgetCenter::reloadRequests())
            if (request.kind) kinds.push_back(*request.kind);
        platform::WidgetCenter::clearReloadRequests();
        return kinds;
    };
    useSystem("15.7");
    dorvane::WidgetCenter::refreshScreenTimeWidget();
    EXPECT_EQ(reloadedKinds(), (std::vector<std::string>{"ScreenTimeOfDaysWidget", "ScreenTimeLargerWidget"}));
    dorvane::WidgetCenter::refreshFocusWidget();
    EXPECT_EQ(reloadedKinds().size(), 4u);

    useSystem("16.0");
    dorvane::WidgetCenter::refreshScreenTimeWidget();
    EXPECT_EQ(reloadedKinds(), (std::vector<std::string>{"ScreenTimeOfDaysWidget", "ScreenTimeLargerWidget",
                                                         "LockScreen.ScreenTimeDataWidget"}));
    dorvane::WidgetCenter::refreshFocusWidget();
    EXPECT_EQ(reloadedKinds(),
              (std::vector<std::string>{"FocusWidget", "FocusTodaySummaryWidget", "FocusTimeOfDaysWidget",
                                        "FocusSummaryExtraLargeWidget", "LockScreen.FocusSummaryWidget",
                                        "LockScreen.FocusSpecificTagWidget", "LockScreen.StartFocusWidget"}));
}

// needsFixTimer is true only for an iPhone on 16.0, whatever the patch number, while passing true
// forces it true for every row.
TEST_F(KindsAndHelpersTests, FixTimerIsNeededOnlyOnIPhonesWithIOS16Point0) {
    struct Case {
        const char* version;
        bool isPad;
        bool expected;
    } cases[] = {{"16.0.3", false, true}, {"16.0", false, true}, {"16.0", true, false},
                 {"16.1", false, false},  {"15.7", false, false}, {"17.0", false, false}};
    for (const auto& c : cases) {
        useSystem(c.version);
        SystemInfo::setDevice(c.isPad ? platform::DeviceInfo::iPad() : platform::DeviceInfo::iPhone());
        EXPECT_EQ(dorvane::TimerText::needsFixTimer(), c.expected) << c.version << " pad " << c.isPad;
        EXPECT_TRUE(dorvane::TimerText::needsFixTimer(true));
    }
}

// On a system that needs the fix, fixTimer returns fixed text of elapsed whole seconds as
// hours:minutes:seconds, with hours unpadded, able to grow past 99, and fractions dropped. For
// example, 3725 seconds is 1 h 2 min 5 s, so it shows 1:02:05. A given seconds value replaces the
// seconds field, as 9 gives 1:02:09. On 17.0 it returns a live timer referenced to the start
// unless true is passed.
TEST_F(KindsAndHelpersTests, FixedTimerTextShowsTheElapsedTime) {
    using dorvane::TimerText::fixTimer;
    const Date now = Date::now();
    auto textOf = [](const platform::Text& text) {
        // Fixed text has verbatim content and a live timer has none, so the lambda shows a live
        // timer as a placeholder label.
        return text.verbatimContent() ? *text.verbatimContent() : std::string("<live timer>");
    };
    useSystem("16.0.3");
    EXPECT_EQ(textOf(fixTimer(now - 3725, std::nullopt, false)), "1:02:05");
    EXPECT_EQ(textOf(fixTimer(now - 3725.9, std::nullopt, false)), "1:02:05");
    EXPECT_EQ(textOf(fixTimer(now - 3725, 9, false)), "1:02:09");
    EXPECT_EQ(textOf(fixTimer(now - 36000, std::nullopt, false)), "10:00:00");
    EXPECT_EQ(textOf(fixTimer(now - 360000, std::nullopt, false)), "100:00:00");
    EXPECT_EQ(textOf(fixTimer(now + 3725, std::nullopt, false)), "-1:-2:-5");

    useSystem("17.0");
    auto live = fixTimer(now - 60, std::nullopt, false);
    EXPECT_EQ(live.kind(), platform::Text::Kind::timer);
    EXPECT_EQ(live.timerContent()->reference, now - 60);
    EXPECT_EQ(textOf(fixTimer(now - 3725, std::nullopt, true)), "1:02:05");
}

// interval builds a timer-interval text whose range, pause time and direction the table pins.
// Without a goal it counts up from now minus the duration to ten days (864000 s) ahead. With goal
// 1500 and 600 elapsed it counts down to now plus 900. Pausing sets the pause time to now, ends
// the range at now and never counts down. For goal -100 the end is now − 600 − 100 = now − 700.
TEST_F(KindsAndHelpersTests, IntervalTextFollowsGoalAndPause) {
    using dorvane::TimerText::interval;
    const Date now = Date::now();
    struct Case {
        std::optional<double> goal;
        double duration;
        bool paused;
        double lower, upper;
        bool pausedAtNow, countsDown;
    } cases[] = {
        {std::nullopt, 600, false, -600, 864000, false, false},
        {std::nullopt, 600, true, -600, 0, true, false},
        {1500, 600, false, -600, 900, false, true},
        {1500, 600, true, -900, 0, true, false},
        // A paused countdown past its goal collapses onto now instead of reversing.
        {1500, 1800, true, 0, 0, true, false},
        // A negative goal would end before it starts; the range collapses onto its end.
        {-100, 600, false, -700, -700, false, true},
    };
    for (const auto& c : cases) {
        auto text = interval(now, c.goal, c.duration, c.paused);
        ASSERT_TRUE(text.timerIntervalContent());
        const auto& content = *text.timerIntervalContent();
        EXPECT_EQ(content.range.start(), now + c.lower) << c.duration;
        EXPECT_EQ(content.range.end(), now + c.upper) << c.duration;
        EXPECT_EQ(content.pauseTime.has_value(), c.pausedAtNow);
        if (content.pauseTime) {
            EXPECT_EQ(*content.pauseTime, now);
        }
        EXPECT_EQ(content.countsDown, c.countsDown);
        EXPECT_TRUE(content.showsHours);
    }
    // Paused at 1800 against a goal of 1500, the range collapses onto now, so the rendered text
    // reads 0:00.
    EXPECT_EQ(interval(now, 1500, 1800, true).renderedString(now), "0:00");
}

#endif
