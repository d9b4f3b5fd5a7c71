#pragma once
// The focus widgets' fixture suite: seven tags (with and without emoji, goals to
// reach and limits, one with neither), today's record, this week's and this
// month's days, written into a fresh container's app-group suite. Tests and the
// reference pictures draw from it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/RegionTestSupport.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/focus/FocusEntry.hpp"

namespace focustest {

using Times = std::vector<std::pair<std::string, double>>;

inline dorvane::WidgetTag tag(std::string id, std::string title, std::optional<std::string> emoji,
                              std::optional<dorvane::WidgetFocusGoal> goal = std::nullopt) {
    return dorvane::WidgetTag(std::move(id), std::move(title), std::move(emoji), goal, dorvane::FocusType::addTime(),
                              false);
}

inline std::vector<dorvane::WidgetTag> fixtureTags() {
    return {
        tag("work", "Work", "💼", dorvane::WidgetFocusGoal{7200, true}),
        tag("read", "Reading", "📚", dorvane::WidgetFocusGoal{3600, false}),
        tag("study", "Study", std::nullopt),
        tag("gym", "Exercise", "🏃", dorvane::WidgetFocusGoal{1800, true}),
        tag("music", "Music", "🎵"),
        tag("write", "Writing", std::nullopt, dorvane::WidgetFocusGoal{2700, true}),
        tag("games", "Games", "🎮", dorvane::WidgetFocusGoal{1800, false}),
    };
}

inline std::string colorOf(const std::string& id) {
    if (id == "work") return "#659EF0";
    if (id == "read") return "#FE9A6B";
    if (id == "study") return "#3CE0C5";
    if (id == "gym") return "#E85D75";
    if (id == "music") return "#A77BF3";
    if (id == "write") return "#F2C14E";
    return "#7A8B99";
}

// A day with these seconds per tag, in this order; names, emoji and goals of the fixture tags.
inline dorvane::FocusTimeToday day(platform::Date date, const Times& times, std::int64_t failedCount = 0,
                                   double lastFocusTime = 0) {
    dorvane::FocusTimeToday record;
    record.date = date;
    auto tags = fixtureTags();
    for (const auto& [id, seconds] : times) {
        std::optional<std::string> emoji;
        std::string name = id;
        std::optional<double> goal;
        for (const auto& t : tags)
            if (t.id == id) {
                emoji = t.emoji;
                name = t.title;
                if (t.focusGoal) goal = t.focusGoal->duration;
            }
        record.focusTimes.emplace_back(id, emoji, name, seconds, goal, colorOf(id));
    }
    record.failedCount = failedCount;
    record.lastFocusTime = lastFocusTime;
    return record;
}

inline void writeTags(const std::vector<dorvane::WidgetTag>& tags) {
    dorvane::IntentDatabase::setTags(tags);
    dorvane::WidgetDatabase::setTags(tags);
}
inline void writeToday(const dorvane::FocusTimeToday& today) {
    dorvane::AppGroupKeys::focusTimeToday().set(today);
}
inline void writeWeek(const std::vector<dorvane::FocusTimeToday>& days) {
    dorvane::AppGroupKeys::focusTimeThisWeek().set(days);
}
inline void writeMonth(const std::vector<dorvane::FocusTimeToday>& days) {
    dorvane::AppGroupKeys::focusTimeThisMonth().set(days);
}

// Today's record of the fixture: every tag but "music" has a row.
inline Times todayTimes() {
    return {{"work", 5400}, {"read", 4000}, {"study", 1500}, {"gym", 1800}, {"write", 600}, {"games", 300}};
}

// Wednesday 22 May 2024, 12:00 UTC: the fixture's today.
inline platform::Date fixtureToday() {
    return platform::Date(738'072'000);
}
inline platform::Date fixtureDay(int dayOfMay) {
    return platform::Date(738'072'000 - 12 * 3600 + (dayOfMay - 22) * 86400.0);
}

// The fixture suite around fixtureToday(): the tags, today's record (2 failed, the
// last session 25 minutes), the week from Monday the 20th and the 31 days of May,
// the days after today without focus time.
inline void writeFixtureSuite() {
    writeTags(fixtureTags());
    writeToday(day(fixtureToday(), todayTimes(), 2, 1500));
    std::vector<dorvane::FocusTimeToday> week;
    for (int i = 0; i < 7; ++i) {
        double f = i <= 2 ? 1 : 0;
        week.push_back(day(fixtureDay(20 + i), {{"work", f * (3000 + 2400 * i)},
                                                {"read", f * (4200 - 900 * i)},
                                                {"study", f * 1200 * (i % 2)},
                                                {"gym", f * 1800}}));
    }
    writeWeek(week);
    std::vector<dorvane::FocusTimeToday> month;
    for (int d = 1; d <= 31; ++d) {
        double f = d <= 22 ? 1 : 0;
        double work = d % 6 == 0 ? 0 : 1800 + 1200 * ((d * 7) % 5);
        month.push_back(day(fixtureDay(d), {{"work", f * work}, {"read", f * (d % 3) * 1500}, {"gym", f * 1800}}));
    }
    writeMonth(month);
}

}  // namespace focustest
