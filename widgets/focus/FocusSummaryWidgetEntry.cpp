#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

#include "core/Extensions/Colors.hpp"
#include "platform/foundation/StringComparison.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/FocusTagTimesWalk.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

using FocusOfTagData = FocusSummaryWidgetEntry::FocusOfTagData;

// Focus times merged by tag id, in order of first appearance (the first name and
// colour win), then given their icons, sorted and shared out.
class FocusTagMerge {
public:
    void add(std::string_view tagId, std::string_view tagName, std::string_view tagColorHex, double time) {
        // Also skips not-a-number and infinite times (a damaged record), which
        // would make every share not-a-number.
        if (!(time > 0) || !std::isfinite(time)) return;
        // Days list their tags in much the same order: the tag after the one met
        // last (the first after the last) is tried before the index.
        const std::size_t guess = next_ < tags_.size() ? next_ : 0;
        if (guess < tags_.size() && tags_[guess].tagId == tagId) {
            tags_[guess].totalDuration += time;
            next_ = guess + 1;
            return;
        }
        auto found = indexOfTag_.find(tagId);
        if (found != indexOfTag_.end()) {
            tags_[found->second].totalDuration += time;
            next_ = found->second + 1;
            return;
        }
        indexOfTag_.emplace(tagId, tags_.size());
        tags_.push_back({std::string(tagId), std::nullopt, std::string(tagName), colorFromHex(tagColorHex), time, 0});
        next_ = tags_.size();
    }

    std::vector<FocusOfTagData> finish() {
        addIcons();
        std::stable_sort(tags_.begin(), tags_.end(), [](const FocusOfTagData& a, const FocusOfTagData& b) {
            if (a.totalDuration != b.totalDuration) return a.totalDuration > b.totalDuration;
            return platform::stringLess(a.tagName, b.tagName);
        });
        double sum = 0;
        for (const auto& tag : tags_) sum += tag.totalDuration;
        if (sum > 0)
            for (auto& tag : tags_) tag.percentage = tag.totalDuration / sum;
        return std::move(tags_);
    }

private:
    // Each tag's icon as FocusTimeData::tagIcon() gives it: the intent tag list's
    // tag decides. The list is read once for all tags, and each emoji drawn once.
    void addIcons() {
        if (tags_.empty()) return;
        const auto list = IntentDatabase::tags();
        if (!list) return;
        std::map<std::optional<std::string>, std::optional<platform::Image>> icons;
        for (auto& tag : tags_) {
            auto listed = std::find_if(list->begin(), list->end(),
                                       [&](const WidgetTag& candidate) { return candidate.id == tag.tagId; });
            if (listed == list->end()) continue;
            auto [icon, added] = icons.try_emplace(listed->emoji);
            if (added) icon->second = listed->icon();
            tag.tagIcon = icon->second;
        }
    }

    // Looks up a view without making a string of it.
    struct TagIdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };

    std::vector<FocusOfTagData> tags_;
    std::unordered_map<std::string, std::size_t, TagIdHash, std::equal_to<>> indexOfTag_;
    std::size_t next_ = 0;  // where the next tag is looked for first
};

// The stored list of days a period reads; none for today's single record.
const platform::DefaultsKey<std::vector<FocusTimeToday>>* focusListKey(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek: return &AppGroupKeys::focusTimeThisWeek();
        case RicherDateRange::thisMonth: return &AppGroupKeys::focusTimeThisMonth();
        case RicherDateRange::thisYear: return &AppGroupKeys::focusTimeThisYear();
        default: return nullptr;
    }
}

// A list of days is read from its stored bytes for what the merge needs and no
// more (a year is thousands of records). Whatever that walk does not take (a form
// another writer made, a damaged value) is decoded whole the usual way, which
// decides as every read of the key does.
std::vector<FocusOfTagData> focusOfTagsOfPeriod(RicherDateRange dateRange) {
    if (const auto* key = focusListKey(dateRange)) {
        // Walked where SQLite holds the bytes; the icons (another read of the suite)
        // come after.
        FocusTagMerge merge;
        bool walked = false;
        key->suite()->readRawData(key->name(), [&](std::string_view text) {
            walked = focustagtimes::walkTagTimes(
                text, [&](std::string_view tagId, std::string_view tagName, std::string_view tagColorHex,
                          double totalTime) { merge.add(tagId, tagName, tagColorHex, totalTime); });
        });
        if (walked) return merge.finish();
    }
    return FocusSummaryWidgetEntry::mergedFocusOfTags(FocusSummaryWidgetEntry::series(dateRange));
}

}  // namespace

FocusSummaryWidgetEntry::FocusSummaryWidgetEntry(platform::Date date,
                                                 const FocusSummaryExtraLargeConfigurationIntent& configuration)
    : date(date),
      configurationTheme(configuration.theme()),
      dateRange(configuration.dateRange()),
      focusOfTags(focusOfTagsOfPeriod(dateRange)),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {}

std::vector<FocusTimeToday> FocusSummaryWidgetEntry::series(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek:
            return WidgetDatabase::focusTimeThisWeek();
        case RicherDateRange::thisMonth:
            return WidgetDatabase::focusTimeThisMonth();
        case RicherDateRange::thisYear:
            return WidgetDatabase::focusTimeThisYear();
        default:
            // Today, and the unset period: a widget never configured is labelled, titled
            // and linked as today's, so it shows today's data too.
            if (auto today = WidgetDatabase::focusTimeToday()) return {*today};
            return {};
    }
}

std::vector<FocusSummaryWidgetEntry::FocusOfTagData> FocusSummaryWidgetEntry::mergedFocusOfTags(
    const std::vector<FocusTimeToday>& days) {
    FocusTagMerge merge;
    for (const auto& day : days)
        for (const auto& time : day.focusTimes)
            merge.add(time.tagId(), time.tagName(), time.tagColorHex(), time.totalTime());
    return merge.finish();
}

std::vector<FocusSummaryWidgetEntry::FocusOfTagData> FocusSummaryWidgetEntry::displayFocusOfTags() const {
    if (!widgetEnvironment.isAccented) return focusOfTags;
    std::vector<FocusOfTagData> faded = focusOfTags;
    const double n = static_cast<double>(faded.size());
    for (std::size_t i = 0; i < faded.size(); ++i) {
        auto& color = faded[i].tagColor;
        color = color.withAlpha(color.alpha * (1 - static_cast<double>(i) / n));
    }
    return faded;
}

}  // namespace dorvane
