#include "core/Extensions/DateRegion.hpp"

#include <mutex>
#include <optional>

#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {
namespace {

using platform::Calendar;
using platform::Date;

std::mutex defaultRegionMutex;

DateRegion& storedDefaultRegion() {  // REQUIRES: defaultRegionMutex held
    // The current region until one is set; after a process reset the current one again.
    static std::optional<DateRegion> region;
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(defaultRegionMutex);
                                                         region.reset();
                                                     }),
                                                     true);
    if (!region) region = DateRegion::current();
    return *region;
}

Calendar::Component unitOf(DateRegion::Period period) {
    switch (period) {
        case DateRegion::Period::day:
            return Calendar::Component::day;
        case DateRegion::Period::week:
            return Calendar::Component::weekOfYear;
        case DateRegion::Period::month:
            return Calendar::Component::month;
        case DateRegion::Period::year:
            return Calendar::Component::year;
    }
    return Calendar::Component::day;
}

}  // namespace

DateRegion::DateRegion(Calendar calendar, platform::TimeZone timeZone, platform::Locale locale)
    : calendar_(std::move(calendar)) {
    calendar_.setTimeZone(std::move(timeZone));
    calendar_.setLocale(std::move(locale));
}

DateRegion DateRegion::current() {
    return DateRegion(Calendar::autoupdatingCurrent());
}

DateRegion DateRegion::defaultRegion() {
    std::lock_guard lock(defaultRegionMutex);
    return storedDefaultRegion();
}

void DateRegion::setDefaultRegion(DateRegion region) {
    std::lock_guard lock(defaultRegionMutex);
    storedDefaultRegion() = std::move(region);
}

void DateRegion::modifyDefaultRegion(const std::function<void(DateRegion&)>& change) {
    std::lock_guard lock(defaultRegionMutex);
    change(storedDefaultRegion());
}

Date DateRegion::dateAtStartOf(Period period, Date date) const {
    auto interval = calendar_.dateInterval(unitOf(period), date);
    return interval ? interval->start() : date;
}

Date DateRegion::dateAtEndOf(Period period, Date date) const {
    auto interval = calendar_.dateInterval(unitOf(period), date);
    return interval ? interval->end() - endOffset : date;
}

Date DateRegion::addingDays(Date date, std::int64_t days) const {
    return calendar_.dateByAdding(Calendar::Component::day, days, date).value_or(date);
}

std::optional<Date> DateRegion::dateBySetting(int hour, int minute, int second, Date date,
                                              Calendar::MatchingPolicy matching,
                                              Calendar::RepeatedTimePolicy repeated) const {
    return calendar_.dateBySettingHour(hour, minute, second, date, matching, repeated);
}

}  // namespace dorvane
