/*
 * Implements FocusDataType's statistics members. The tag kind looks up its Tag record through
 * tag() on each call, and uses it for the title, icon, goal and chart filter. The focus and
 * failedTimes kinds use fixed identifiers, localized strings and framework images. getPoints
 * chooses buckets for the range and loads the span's focuses once with Focuses. For each bucket it
 * then selects the focuses starting there and either sums their time or counts their failures.
 */
#include "core/Statistics/FocusDataType.hpp"

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/DatabaseTags.hpp"
#include "core/Modules/Database/DefaultTagType.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "core/Statistics/Focuses.hpp"
#include "core/Statistics/StatisticsSupport.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;

namespace {

const char* const loudlyCrying = "\U0001F62D";
const char* const sunglasses = "\U0001F60E";

std::optional<platform::Image> frameworkImage(const char* name) {
    const auto& framework = Bundle::framework();
    // Uses the framework bundle when Bundle::framework() provides one, and the main bundle
    // otherwise.
    return platform::Image::named(name, framework ? *framework : platform::Bundle::main());
}

}  // namespace

std::optional<Tag> FocusDataType::tag() const {
    if (kind_ != Kind::tag) return std::nullopt;
    try {
        // tagId_ is dereferenced only for the tag kind. The constructor is private, and tag(id) is
        // the only factory that passes an id, so it is always set here.
        return Database::getTag(*tagId_);
    } catch (const std::exception&) {
        // A store that cannot be opened charts like a missing tag.
        return std::nullopt;
    }
}

bool FocusDataType::isDefaultTag() const {
    return kind_ == Kind::tag && *tagId_ == DefaultTagType(DefaultTagType::theDefault).id();
}

std::string FocusDataType::identifier() const {
    switch (kind_) {
        case Kind::tag:
            return *tagId_;
        case Kind::focus:
            return "focus";
        case Kind::failedTimes:
            return "failedTimes";
    }
    // Reached by none of the three kinds; it gives the function a return after the switch.
    return "focus";
}

std::string FocusDataType::identifierForLog() const {
    // A tag's id is not put in logs; only its kind is.
    return kind_ == Kind::tag ? "tag" : identifier();
}

std::optional<std::string> FocusDataType::title() const {
    switch (kind_) {
        case Kind::tag: {
            auto record = tag();
            if (!record) return std::nullopt;
            // The record must exist even for the default tag; if the default tag's record is
            // missing, the title is none.
            if (isDefaultTag()) return localized("Focus.NoTag");
            return displayTitle(*record);
        }
        case Kind::focus:
            return localized("Focus.Focus");
        case Kind::failedTimes:
            return localized("Focus.FailedTimes");
    }
    return std::nullopt;
}

std::optional<platform::Image> FocusDataType::icon() const {
    switch (kind_) {
        case Kind::tag: {
            auto record = tag();
            if (!record) return std::nullopt;
            return dorvane::icon(*record);
        }
        case Kind::focus:
            return frameworkImage("focus");
        case Kind::failedTimes:
            return frameworkImage("failedTimesIcon");
    }
    return std::nullopt;
}

std::optional<double> FocusDataType::dailyBaseline() const {
    if (kind_ != Kind::tag) return std::nullopt;
    auto record = tag();
    if (!record) return std::nullopt;
    auto goal = record->focusGoal();
    if (!goal) return std::nullopt;
    // An at-most goal also returns its duration here; baselineType() is what tells a limit from a
    // goal.
    return goal->duration();
}

StatisticsBaselineType FocusDataType::baselineType() const {
    if (kind_ == Kind::tag) {
        auto record = tag();
        auto goal = record ? record->focusGoal() : std::nullopt;
        // A missing record, a missing goal and an at-least goal all fall through to goal.
        if (goal && goal->asLessThanOrEqualTo()) return StatisticsBaselineType::limit;
    }
    return StatisticsBaselineType::goal;
}

std::string FocusDataType::maximumDescription() const {
    // For failed times more is worse, so the maximum gets the crying face and the minimum gets the
    // sunglasses; the time kinds reverse this.
    if (kind_ == Kind::failedTimes) return loudlyCrying + localized("Timeline.TheMost");
    return sunglasses + localized("Timeline.TheLongest.Time");
}

std::string FocusDataType::minimumDescription() const {
    if (kind_ == Kind::failedTimes) return sunglasses + localized("Timeline.TheLeast");
    return loudlyCrying + localized("Timeline.TheShortest.Time");
}

StatisticsValueType FocusDataType::valueType() const {
    return kind_ == Kind::failedTimes ? StatisticsValueType::interger : StatisticsValueType::timeInterval;
}

std::vector<StatisticsDataPoint> FocusDataType::getPoints(Date date, StatisticsDateRange range) const {
    std::vector<DateInterval> buckets;
    DateInterval span;
    switch (range.value()) {
        case StatisticsDateRange::day:
            // The clock's hours, 23 or 25 on the days the clocks change, as the
            // screen-time hours.
            span = DateInterval(startOfDay(date), startOfDay(addingDay(date, 1)));
            buckets = statistics::clockHours(span);
            break;
        case StatisticsDateRange::week:
            buckets = dateIntervalsByDayOfThisWeek(date, true);
            span = DateInterval(startOfWeek(date), endOfWeek(date));
            break;
        case StatisticsDateRange::month:
            buckets = dateIntervalsByDayOfThisMonth(date, true);
            span = DateInterval(startOfMonth(date), endOfMonth(date));
            break;
        case StatisticsDateRange::year:
            buckets = dateIntervalsByDayOfThisYear(date, true);
            span = DateInterval(startOfYear(date), endOfYear(date));
            break;
    }
    // A tag whose record is gone charts the focuses of every tag.
    std::optional<std::string> tagFilter;
    // The filter takes the record's id rather than tagId_, so it is set only when tag() finds the
    // record; the focus and failedTimes kinds always leave it empty.
    if (auto record = tag()) tagFilter = record->id;
    // Focuses are loaded once for the whole span. Each bucket then selects from that list instead
    // of querying the store again.
    const Focuses focuses(span, tagFilter);

    std::vector<StatisticsDataPoint> points;
    points.reserve(buckets.size());
    for (const DateInterval& bucket : buckets) {
        const Focuses started = Focuses::getFocusesStartsIn(bucket.start(), bucket.end(), focuses.focuses);
        std::optional<double> value;
        if (kind_ == Kind::failedTimes) {
            // When the count is none, the point has no value rather than zero.
            if (auto count = started.failedTimes()) value = static_cast<double>(*count);
        } else {
            value = started.totalTime();
        }
        // Every bucket yields a point, including an empty one, so the points line up one-to-one
        // with the buckets.
        points.emplace_back(bucket.start(), value);
    }
    return points;
}

}  // namespace dorvane
