#include "schedules/ScheduleGroup.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/foundation/Log.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleWindow.hpp"
#include "schedules/SelectionTest.hpp"
#include "schedules/VantrethBundle.hpp"

namespace dorvane {

using platform::Date;

ScheduleGroup::Schedule::Schedule(std::string id, Date start, Date end, std::vector<RepeatingDays> repeatingDays,
                                  std::string groupID)
    : id(std::move(id)), start(start), end(end), repeatingDays(std::move(repeatingDays)), groupID(std::move(groupID)) {}

platform::DeviceActivitySchedule ScheduleGroup::Schedule::activitySchedule() const {
    return ScheduleWindow::activitySchedule(start, end, repeatingDays);
}

bool ScheduleGroup::Schedule::isScheduled() const {
    return ScheduleWindow::isScheduled(id);
}

std::optional<platform::DateInterval> ScheduleGroup::Schedule::nextInterval(bool includeOngoing) const {
    return ScheduleWindow::nextInterval(id, start, end, repeatingDays, includeOngoing);
}

ScheduleGroup::Schedule ScheduleGroup::Schedule::breakSchedule(double duration) {
    const Date now = Date::now();
    const Date windowEnd = now + duration;
    const Date windowStart = duration > 900 ? now : windowEnd - 900;
    return Schedule(breakScheduleID, windowStart, windowEnd, RepeatingDays::allCases(), "");
}

void ScheduleGroup::Schedule::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("start", start);
    encoder.encode("end", end);
    encoder.encode("repeatingDays", repeatingDays);
    encoder.encode("groupID", groupID);
}

ScheduleGroup::Schedule ScheduleGroup::Schedule::decode(const platform::KeyedDecoder& decoder) {
    return Schedule(decoder.decode<std::string>("id"), decoder.decode<Date>("start"), decoder.decode<Date>("end"),
                    decoder.decode<std::vector<RepeatingDays>>("repeatingDays"),
                    decoder.decode<std::string>("groupID"));
}

ScheduleGroup::ScheduleGroup(std::string id, std::optional<std::string> name,
                             platform::FamilyActivitySelection selection, std::vector<std::string> scheduleIds)
    : id(std::move(id)), selection(std::move(selection)), scheduleIds(std::move(scheduleIds)) {
    if (name) {
        this->name = std::move(*name);
    } else {
        std::vector<std::string> existing;
        for (const auto& group : ScheduleCenter::shared().scheduleGroups()) existing.push_back(group.name);
        this->name = numberedName(defaultName(), existing);
    }
}

std::vector<ScheduleGroup::Schedule> ScheduleGroup::schedules() const {
    std::vector<Schedule> found;
    for (const auto& scheduleId : scheduleIds) {
        const auto& table = ScheduleCenter::shared().childSchedules();
        if (auto entry = table.find(scheduleId); entry != table.end()) found.push_back(entry->second);
    }
    return found;
}

std::vector<ScheduleGroup::Schedule> ScheduleGroup::ongoingSchedules() const {
    return ongoingSchedules(ScheduleWindow::Moment::now());
}

std::vector<ScheduleGroup::Schedule> ScheduleGroup::ongoingSchedules(const ScheduleWindow::Moment& moment) const {
    std::vector<Schedule> ongoing;
    for (const auto& schedule : schedules()) {
        if (!schedule.isScheduled(moment)) continue;
        auto window = schedule.nextInterval(moment, true);
        if (window && window->contains(moment.date())) ongoing.push_back(schedule);
    }
    return ongoing;
}

bool ScheduleGroup::containsApp(const platform::Application& app,
                                const std::optional<platform::ActivityCategory>& category) const {
    return dorvane::containsApp(selection, app, category);
}

const std::string& ScheduleGroup::defaultName() {
    static const std::string name = vantrethLocalized("Schedule.Group.DefaultName");
    return name;
}

namespace {
// The number a name carries after the default name, if it carries one.
std::optional<std::int64_t> numberIn(const std::string& defaultName, const std::string& name) {
    if (name.rfind(defaultName, 0) != 0) return std::nullopt;
    std::string rest = name.substr(defaultName.size());
    platform::SystemLog::write(platform::LogLevel::debug, rest);
    if (rest.empty()) return 0;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= rest.size()) {
        std::size_t space = rest.find(' ', from);
        if (space == std::string::npos) space = rest.size();
        if (space > from) pieces.push_back(rest.substr(from, space - from));
        from = space + 1;
    }
    if (pieces.size() != 1) return std::nullopt;
    std::string_view digits = pieces[0];
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    if (pieces[0][0] == '+' && !digits.empty() && digits[0] == '-') return std::nullopt;
    return number;
}
}  // namespace

std::string ScheduleGroup::numberedName(const std::string& defaultName, const std::vector<std::string>& existingNames) {
    std::optional<std::int64_t> largest;
    for (const auto& name : existingNames)
        if (auto number = numberIn(defaultName, name)) largest = std::max(largest.value_or(*number), *number);
    if (!largest) return defaultName;
    // The largest number cannot grow: keep it rather than wrap around.
    std::int64_t next = *largest == std::numeric_limits<std::int64_t>::max() ? *largest : *largest + 1;
    return defaultName + " " + std::to_string(next);
}

void ScheduleGroup::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("name", name);
    encoder.encode("selection", selection);
    encoder.encode("scheduleIds", scheduleIds);
}

ScheduleGroup ScheduleGroup::decode(const platform::KeyedDecoder& decoder) {
    ScheduleGroup group;
    group.id = decoder.decode<std::string>("id");
    group.name = decoder.decode<std::string>("name");
    group.selection = decoder.decode<platform::FamilyActivitySelection>("selection");
    group.scheduleIds = decoder.decode<std::vector<std::string>>("scheduleIds");
    return group;
}

}  // namespace dorvane
