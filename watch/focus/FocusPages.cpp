#include "watch/focus/FocusPages.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/watch/WatchApplication.hpp"
#include "watch/focus/CountdownConfigView.hpp"
#include "watch/focus/FocusCompletionView.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/focus/FocusTabView.hpp"
#include "watch/focus/FocusTagListView.hpp"
#include "watch/focus/FocusTagPickerView.hpp"
#include "watch/focus/FocusThisWeekView.hpp"
#include "watch/focus/FocusTimerPickerView.hpp"
#include "watch/focus/PomodoroConfigView.hpp"

namespace dorvane {

using platform::View;

namespace {

const std::vector<std::string> kNames{
    "focus/tab",       "focus/tag-list",          "focus/tag-picker",      "focus/timer-picker",
    "focus/countdown", "focus/pomodoro",          "focus/running",         "focus/running.0",
    "focus/running.1", "focus/running.countdown", "focus/running.addTime", "focus/completion",
    "focus/week"};

WatchFocusTag fixtureTag(const std::string& id) {
    for (const auto& tag : focusFixtureTags())
        if (tag.tagID == id) return tag;
    return WatchFocusTag::noTag();
}

FocusNavigation fixtureNavigation(const std::string& tagID) {
    FocusNavigation navigation{std::make_shared<FocusContext>(), std::make_shared<FocusTagListViewModel>(), {}};
    navigation.viewModel->tags = focusFixtureTags();
    navigation.context->tag = fixtureTag(tagID);
    navigation.context->focusType = navigation.context->tag.focusType();
    return navigation;
}

// How long the session of a running screen has run when it is drawn.
double runningSeconds(const std::string& name) {
    if (name == "focus/running.countdown") return 600;
    if (name == "focus/running.addTime") return 61;
    // The second session of the pomodoro half done, past the first break.
    return 1500 + 300 + 750;
}

// The focus page of each system: from watchOS 10 the focus tab; before, the root
// shows the tag list in a navigation container titled "Focus.Title".
struct Page {
    FocusNavigation navigation;
    View body(const platform::EnvironmentValues& env) const {
        if (env.isSystemAtLeast(10)) return FocusTabView{navigation}.view();
        return platform::ui::navigationTitle(FocusTagListView{navigation}.view(), platform::ui::Key("Focus.Title"));
    }
};

}  // namespace

std::vector<WatchFocusTag> focusFixtureTags() {
    return {
        WatchFocusTag("work", "Work", std::string("💼"), false, FocusType::pomodoro(1500, 300, 4, 900, true), 3000.0,
                      36000.0),
        WatchFocusTag("read", "Reading", std::string("📚"), false, FocusType::countdown(2400), std::nullopt, 7200.0),
        WatchFocusTag("walk", "Walk", std::nullopt, false, FocusType::addTime(), 1260.0, 5400.0),
        WatchFocusTag("default", "Focus", std::nullopt, true, FocusType::defaultType(), std::nullopt, std::nullopt),
    };
}

std::vector<WatchFocus> focusFixtureWeek() {
    platform::Calendar calendar = platform::Calendar::current();
    const platform::Date start = FocusThisWeekViewModel::startOfThisWeek();
    const platform::Date now = platform::Clock::current().now();
    std::vector<WatchFocus> week;
    struct Entry {
        int day;
        double hour, minutes;
        const char* tag;
    };
    const Entry entries[] = {{0, 9, 50, "work"}, {0, 14, 25, "read"},  {1, 10, 75, "work"},
                             {3, 8, 40, "walk"}, {4, 16, 100, "work"}, {5, 11, 30, "read"}};
    for (const auto& entry : entries) {
        auto day = calendar.dateByAdding(platform::Calendar::Component::day, entry.day, start);
        if (!day) continue;
        const platform::Date from = *day + entry.hour * 3600, to = from + entry.minutes * 60;
        if (from > now) continue;  // the week so far
        week.emplace_back(std::nullopt, entry.tag, fixtureTag(entry.tag).focusType().abstractType(), from, to,
                          entry.minutes * 60, 1500, std::string("Apple Watch"));
    }
    return week;
}

std::vector<std::string> focusPageNames() {
    return kNames;
}

bool isFocusPageName(const std::string& name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::function<View()> focusPage(const std::string& name) {
    if (!isFocusPageName(name)) throw std::invalid_argument("unknown page \"" + name + "\"");
    if (name == "focus/tab") {
        auto navigation = fixtureNavigation("work");
        return [navigation] { return platform::ui::Component("FocusPage", Page{navigation}); };
    }
    if (name == "focus/tag-list") {
        auto navigation = fixtureNavigation("work");
        return [navigation] { return FocusTagListView{navigation}.view(); };
    }
    if (name == "focus/tag-picker") {
        auto navigation = fixtureNavigation("default");
        return [navigation] { return FocusTagPickerView{navigation.context, navigation.viewModel}.view(); };
    }
    if (name == "focus/timer-picker") {
        auto navigation = fixtureNavigation("read");
        return [navigation] {
            return FocusTimerPickerView{navigation.context, "read", navigation.context->focusType, true, false}.view();
        };
    }
    if (name == "focus/countdown") {
        auto navigation = fixtureNavigation("read");
        return [navigation] { return CountdownConfigView{navigation.context, true, 0, 5, false}.view(); };
    }
    if (name == "focus/pomodoro") {
        auto navigation = fixtureNavigation("work");
        return [navigation] { return PomodoroConfigView{navigation.context, true, 5, 1, 2, 3, true, false}.view(); };
    }
    if (name == "focus/completion") {
        auto navigation = fixtureNavigation("work");
        const platform::Date end = platform::Clock::current().now();
        WatchFocus record(std::nullopt, "work", AbstractFocusType::pomodoro, end + -1560.0, end, 1500, 1500,
                          std::string("Apple Watch"));
        return [navigation, record] { return FocusCompletionView{navigation.context, record}.view(); };
    }
    if (name == "focus/week") {
        auto model = std::make_shared<FocusThisWeekViewModel>();
        model->focuses = focusFixtureWeek();
        return [model] { return FocusThisWeekView{model}.view(); };
    }
    const std::string tag = name == "focus/running.countdown" ? "read"
                            : name == "focus/running.addTime" ? "walk"
                                                              : "work";
    auto navigation = fixtureNavigation(tag);
    return [navigation] { return FocusProgressView{navigation.context}.view(); };
}

void prepareFocusPage(const std::string& name, platform::ViewHost& host) {
    host.update();
    if (name == "focus/tab" && host.environment().isSystemAtLeast(10)) host.swipe(1);  // to the tag list
    if (name.rfind("focus/running", 0) == 0) {
        platform::WatchApplication::shared().run(runningSeconds(name));
        host.update();
        if (name == "focus/running.0") host.swipe(-1);
    }
}

}  // namespace dorvane
