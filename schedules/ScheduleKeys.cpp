#include "schedules/ScheduleKeys.hpp"

#include <memory>
#include <mutex>

#include "platform/foundation/ProcessReset.hpp"
#include "shared/AppGroupKeys.hpp"

namespace dorvane {

using platform::Date;

const ScheduleKeys::Key<std::vector<ScheduleGroup>>& ScheduleKeys::scheduleGroups() {
    static const Key<std::vector<ScheduleGroup>> key("Dorvane.scheduleGroups", {}, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<ScheduleKeys::ScheduleTable>& ScheduleKeys::childSchedules() {
    static const Key<ScheduleTable> key("Dorvane.childSchedules", {}, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<OldVersionSchedule>& ScheduleKeys::focusSchedule() {
    static const Key<OldVersionSchedule> key("Dorvane.focusSchedule", OldVersionSchedule::defaultFocusSchedule(),
                                             appGroupSuite());
    return key;
}

const ScheduleKeys::Key<std::vector<OldVersionSchedule>>& ScheduleKeys::screenTimeSchedules() {
    static const Key<std::vector<OldVersionSchedule>> key("Dorvane.screenTimeSchedules", {}, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<double>& ScheduleKeys::totalBreakDuration() {
    static const Key<double> key("Dorvane.quellaneTotalBreakDuration", 1800, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<Date>& ScheduleKeys::latestBreakDate() {
    static const Key<Date> key("Dorvane.quellaneLatestBreakDate", Date::fromUnix(0), appGroupSuite());
    return key;
}

const ScheduleKeys::Key<Date>& ScheduleKeys::latestBreakEndDate() {
    // Its default is fixed from the stored start when the key is first made, in
    // each process (so again after a process reset).
    static std::mutex mutex;
    static auto* slot = [] {
        auto* made = new std::unique_ptr<const Key<Date>>;
        platform::ProcessReset::add([made] {
            std::lock_guard lock(mutex);
            made->reset();
        });
        return made;
    }();
    std::lock_guard lock(mutex);
    if (!*slot)
        *slot = std::make_unique<const Key<Date>>("Dorvane.quellaneLatestBreakDate.EndDate",
                                                  latestBreakDate().get() + 60, appGroupSuite());
    return **slot;
}

const ScheduleKeys::Key<double>& ScheduleKeys::todayBreakDuration() {
    static const Key<double> key("Dorvane.quellaneTodayBreakDuration", 0, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<double>& ScheduleKeys::lastestBreakDuration() {
    static const Key<double> key("Dorvane.quellaneLastestBreakDuration", 60, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<bool>& ScheduleKeys::isBreaking() {
    static const Key<bool> key("Dorvane.quellaneIsBreaking", false, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<std::vector<std::string>>& ScheduleKeys::selectedQuotesCategories() {
    static const Key<std::vector<std::string>> key("Dorvane.quellaneSelectedQuotesCategories",
                                                   {"inspiration", "productive", "life"}, appGroupSuite());
    return key;
}

const ScheduleKeys::Key<std::vector<std::string>>& ScheduleKeys::customQuotes() {
    static const Key<std::vector<std::string>> key("Dorvane.quellaneCustomQuotes", {}, appGroupSuite());
    return key;
}

}  // namespace dorvane
