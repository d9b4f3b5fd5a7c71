#pragma once
// The app-group keys of the blocking feature ("Dorvane." keys), each made once
// per process on first use over the app-group suite. The key strings are part of
// the stored format, spelled as stored ("Lastest" included). scheduleGroups and
// childSchedules may be used by name; the rest belong to the schedule centre.
// Thread-safe.
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/DefaultsKey.hpp"
#include "schedules/OldVersionSchedule.hpp"
#include "schedules/ScheduleGroup.hpp"

namespace dorvane {

class ScheduleKeys {
public:
    template <class T>
    using Key = platform::DefaultsKey<T>;
    using ScheduleTable = std::map<std::string, ScheduleGroup::Schedule>;

    static const Key<std::vector<ScheduleGroup>>& scheduleGroups();  // "Dorvane.scheduleGroups"
    static const Key<ScheduleTable>& childSchedules();               // "Dorvane.childSchedules"

private:
    friend class ScheduleCenter;
    friend class QuellaneQuotesCenter;
    static const Key<OldVersionSchedule>& focusSchedule();                     // "Dorvane.focusSchedule"
    static const Key<std::vector<OldVersionSchedule>>& screenTimeSchedules();  // "Dorvane.screenTimeSchedules"
    static const Key<double>& totalBreakDuration();          // "Dorvane.quellaneTotalBreakDuration", 1800
    static const Key<platform::Date>& latestBreakDate();     // "Dorvane.quellaneLatestBreakDate", 1970
    static const Key<platform::Date>& latestBreakEndDate();  // "Dorvane.quellaneLatestBreakDate.EndDate"
    static const Key<double>& todayBreakDuration();          // "Dorvane.quellaneTodayBreakDuration", 0
    static const Key<double>& lastestBreakDuration();        // "Dorvane.quellaneLastestBreakDuration", 60
    static const Key<bool>& isBreaking();                    // "Dorvane.quellaneIsBreaking", false
    // "Dorvane.quellaneSelectedQuotesCategories": raw values; inspiration, productive, life.
    static const Key<std::vector<std::string>>& selectedQuotesCategories();
    static const Key<std::vector<std::string>>& customQuotes();  // "Dorvane.quellaneCustomQuotes", empty
};

}  // namespace dorvane
