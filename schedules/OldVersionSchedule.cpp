#include "schedules/OldVersionSchedule.hpp"

#include "platform/foundation/Calendar.hpp"
#include "schedules/ScheduleWindow.hpp"
#include "schedules/SelectionTest.hpp"

namespace dorvane {

using platform::Date;

OldVersionSchedule::OldVersionSchedule(std::string id, Date start, Date end,
                                       platform::FamilyActivitySelection selectionToDiscourage,
                                       std::vector<RepeatingDays> repeatingDays)
    : id(std::move(id)),
      start(start),
      end(end),
      selectionToDiscourage(std::move(selectionToDiscourage)),
      repeatingDays(std::move(repeatingDays)) {}

platform::DeviceActivitySchedule OldVersionSchedule::activitySchedule() const {
    return ScheduleWindow::activitySchedule(start, end, repeatingDays);
}

bool OldVersionSchedule::isScheduled() const {
    return ScheduleWindow::isScheduled(id);
}

bool OldVersionSchedule::containsApp(const platform::Application& app,
                                     const std::optional<platform::ActivityCategory>& category) const {
    return dorvane::containsApp(selectionToDiscourage, app, category);
}

OldVersionSchedule OldVersionSchedule::defaultFocusSchedule() {
    const auto calendar = platform::Calendar::current();
    const Date dayStart = calendar.startOfDay(Date::now());
    auto nextDay = calendar.dateByAdding(platform::Calendar::Component::day, 1, dayStart);
    const Date dayEnd = nextDay ? *nextDay - 1 : dayStart;
    return OldVersionSchedule(focusScheduleID, dayStart, dayEnd, platform::FamilyActivitySelection(false),
                              RepeatingDays::allCases());
}

void OldVersionSchedule::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("start", start);
    encoder.encode("end", end);
    encoder.encode("selectionToDiscourage", selectionToDiscourage);
    encoder.encode("repeatingDays", repeatingDays);
}

OldVersionSchedule OldVersionSchedule::decode(const platform::KeyedDecoder& decoder) {
    return OldVersionSchedule(decoder.decode<std::string>("id"), decoder.decode<Date>("start"),
                              decoder.decode<Date>("end"),
                              decoder.decode<platform::FamilyActivitySelection>("selectionToDiscourage"),
                              decoder.decode<std::vector<RepeatingDays>>("repeatingDays"));
}

}  // namespace dorvane
