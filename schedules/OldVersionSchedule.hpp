#pragma once
// The older single focus window with its own selection, and the record of the
// legacy schedule list; with the default focus schedule (all day, every day).
// Plain value, copied on every read. Known to callers as
// ScheduleCenter::OldVersionSchedule.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/screentime/DeviceActivitySchedule.hpp"
#include "platform/screentime/FamilyActivitySelection.hpp"
#include "schedules/RepeatingDays.hpp"

namespace dorvane {

struct OldVersionSchedule {
    // Public for the phone application's editor; nothing here reads it.
    static constexpr double minTimeInterval = 900;
    static constexpr const char* focusScheduleID = "Schedule.Focus";

    OldVersionSchedule(std::string id, platform::Date start, platform::Date end,
                       platform::FamilyActivitySelection selectionToDiscourage,
                       std::vector<RepeatingDays> repeatingDays);

    std::string id;
    platform::Date start;                                     // only its hour and minute count
    platform::Date end;                                       // only its hour, minute and second count
    platform::FamilyActivitySelection selectionToDiscourage;  // web domains are never applied
    std::vector<RepeatingDays> repeatingDays;

    platform::DeviceActivityName activityName() const { return platform::DeviceActivityName(id); }
    platform::DeviceActivitySchedule activitySchedule() const;
    bool isScheduled() const;
    // Whether selectionToDiscourage covers the app or the category (containsApp).
    bool containsApp(const platform::Application& app, const std::optional<platform::ActivityCategory>& category) const;

    // "Schedule.Focus" from the start of today to its last second, every day, with
    // an empty selection.
    static OldVersionSchedule defaultFocusSchedule();

    bool operator==(const OldVersionSchedule&) const = default;
    void encode(platform::KeyedEncoder& encoder) const;
    static OldVersionSchedule decode(const platform::KeyedDecoder& decoder);
};

}  // namespace dorvane
