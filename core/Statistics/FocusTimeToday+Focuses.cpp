#include "core/Statistics/FocusTimeToday+Focuses.hpp"

#include <exception>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

FocusTimeToday::FocusTimeData entry(const Tag& tag, const std::vector<FocusData>& focuses) {
    double total = 0;
    for (const auto& focus : focuses)
        if (focus.tagId() == tag.id) total += focus.progress();
    std::optional<double> goal;
    if (auto focusGoal = tag.focusGoal()) goal = focusGoal->duration();
    // Normalised through the colour, so the record always holds "#" and six lower-case digits.
    return FocusTimeToday::FocusTimeData(*tag.id, tag.emoji, displayTitle(tag), total, goal,
                                         hex(colorFromHex(tag.colorHex), false));
}

}  // namespace

std::vector<Tag> liveTagsForFocusDays() {
    std::vector<std::string> ids;
    try {
        ids = Database::getTags(false, false);
    } catch (const std::exception&) {
        return {};
    }
    std::vector<Tag> tags;
    for (const auto& id : ids) {
        try {
            if (auto tag = Database::getTag(id); tag && tag->id) tags.push_back(std::move(*tag));
        } catch (const std::exception&) {
            // A tag that cannot be read has no entry.
        }
    }
    return tags;
}

FocusTimeToday focusTimeToday(platform::Date date, const std::vector<FocusData>& focuses, std::int64_t failedCount) {
    return focusTimeToday(date, focuses, failedCount, liveTagsForFocusDays());
}

FocusTimeToday focusTimeToday(platform::Date date, const std::vector<FocusData>& focuses, std::int64_t failedCount,
                              const std::vector<Tag>& liveTags) {
    FocusTimeToday day;
    day.date = date;
    for (const auto& tag : liveTags) day.focusTimes.push_back(entry(tag, focuses));
    day.failedCount = failedCount;
    day.lastFocusTime = focuses.empty() ? 0 : focuses.back().progress();
    return day;
}

FocusTimeOfDays focusTimeOfDays(const std::optional<std::string>& tagId, const std::vector<FocusTimeToday>& days) {
    std::vector<FocusTimeOfDays::FocusTimeOfDay> series;
    series.reserve(days.size());
    for (const auto& day : days) series.emplace_back(day.date, day.totalTime(tagId));
    if (!tagId) {
        std::optional<platform::Image> icon;
        if (const auto& framework = Bundle::framework()) icon = platform::Image::named("focus-total-tag", *framework);
        return FocusTimeOfDays(std::nullopt, std::move(icon), std::nullopt, std::move(series));
    }
    std::optional<platform::Image> icon;
    std::optional<FocusTimeOfDays::Goal> goal;
    if (auto tag = IntentDatabase::tag(*tagId)) {
        icon = tag->icon();
        if (tag->focusGoal) goal = FocusTimeOfDays::Goal{tag->focusGoal->duration, tag->focusGoal->isGoal};
    }
    return FocusTimeOfDays(tagId, std::move(icon), goal, std::move(series));
}

}  // namespace dorvane
