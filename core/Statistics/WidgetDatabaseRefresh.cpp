#include "core/Statistics/WidgetDatabaseRefresh.hpp"

#include <exception>
#include <string>
#include <vector>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "core/Modules/Database/WidgetTag+Tag.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane::WidgetDatabaseRefresh {

namespace {

// The bridge never fails its caller: a store that cannot be read leaves the
// widget records as they were.
template <class F>
void reportingFailure(const char* what, F&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        log().error([&] { return std::string(what) + " failed: " + error.what(); });
    }
}

}  // namespace

void refreshScreenTimeToday() {
    AppGroupKeys::widgetScreenTimeGoal().set(Settings::defaultScreenTimeGoal());
    AppGroupKeys::widgetPickupsGoal().set(Settings::defaultPickupGoal());
    AppGroupKeys::widgetSleepTimeGoal().set(Settings::defaultSleepTimeGoal());
    EventsOfDay events = Database::eventsOfToday();
    double screenTime = 0;
    for (const auto& pickup : events.eventsOfInterval.pickups) screenTime += pickup.interval.duration();
    auto pickups = static_cast<std::int64_t>(events.eventsOfInterval.pickups.size());
    AppGroupKeys::screenTimeToday().set(ScreenTimeToday(events.startOfDay, screenTime, pickups, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt));
}

void refreshFocusTimeToday() {
    reportingFailure("refreshFocusTimeToday", [] {
        platform::Date now = platform::Date::now();
        platform::DateInterval today(startOfDay(now), endOfDay(now));
        std::vector<Focus> focuses;
        for (const auto& id : Database::getFocusesStartingBetween(today))
            if (auto focus = Database::getFocus(id)) focuses.push_back(*focus);

        FocusTimeToday record;
        record.date = today.start();
        for (const auto& tagId : Database::getTags(false, false)) {
            auto tag = Database::getTag(tagId);
            if (!tag) continue;
            double total = 0;
            for (const auto& focus : focuses)
                if (focus.tagId == tagId) total += focus.progress;
            std::optional<double> goal;
            if (auto focusGoal = tag->focusGoal()) goal = focusGoal->duration();
            record.focusTimes.emplace_back(tagId, tag->emoji, displayTitle(*tag), total, goal, tag->colorHex);
        }
        for (const auto& focus : focuses)
            if (focus.failed()) ++record.failedCount;
        if (!focuses.empty()) record.lastFocusTime = focuses.back().progress;
        AppGroupKeys::focusTimeToday().set(record);
    });
}

void updateFocusTags() {
    reportingFailure("updateFocusTags", [] {
        std::vector<WidgetTag> tags;
        for (const auto& id : Database::getTags(false, false))
            if (auto tag = Database::getTag(id)) tags.push_back(widgetTag(*tag));
        WidgetDatabase::setTags(tags);
    });
}

}  // namespace dorvane::WidgetDatabaseRefresh
