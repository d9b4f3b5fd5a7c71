#include "platform/screentime/DeviceActivityCenter.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/DeviceActivityRegistration.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace platform {
namespace {

const char* codeName(DeviceActivityCenter::MonitoringError::Code code) {
    using Code = DeviceActivityCenter::MonitoringError::Code;
    switch (code) {
        case Code::excessiveActivities:
            return "excessiveActivities";
        case Code::intervalTooLong:
            return "intervalTooLong";
        case Code::intervalTooShort:
            return "intervalTooShort";
        case Code::invalidDateComponents:
            return "invalidDateComponents";
        case Code::unauthorized:
            return "unauthorized";
    }
    return "unauthorized";
}

std::optional<DeviceActivityCenter::MonitoringError::Code> monitoringCodeNamed(const std::string& name) {
    using Code = DeviceActivityCenter::MonitoringError::Code;
    for (auto code : {Code::excessiveActivities, Code::intervalTooLong, Code::intervalTooShort,
                      Code::invalidDateComponents, Code::unauthorized})
        if (name == codeName(code)) return code;
    return std::nullopt;
}

constexpr const char* knobs = "deviceActivityKnobs";

}  // namespace

DeviceActivityCenter::MonitoringError::MonitoringError(Code code)
    : std::runtime_error(std::string("DeviceActivity monitoring error: ") + codeName(code)), code_(code) {}

std::string DeviceActivityCenter::MonitoringError::recoverySuggestion() const {
    switch (code_) {
        case Code::excessiveActivities:
            return "Stop monitoring some activities before starting new ones.";
        case Code::intervalTooLong:
            return "Choose a warning time shorter than the interval.";
        case Code::intervalTooShort:
            return "Choose an interval of at least 15 minutes.";
        case Code::invalidDateComponents:
            return "Give the interval's start and end as valid times of day.";
        case Code::unauthorized:
            return "Allow Screen Time access for this app in Settings, then try again.";
    }
    return {};
}

void DeviceActivityCenter::startMonitoring(const DeviceActivityName& name, const DeviceActivitySchedule& schedule) {
    if (AuthorizationCenter::shared().authorizationStatus() != AuthorizationStatus::approved)
        throw MonitoringError(MonitoringError::Code::unauthorized);
    auto injected = ScreenTimeState::read(knobs, "injectedError");
    if (injected && injected->is_string())
        if (auto code = monitoringCodeNamed(injected->get<std::string>())) throw MonitoringError(*code);
    if (!schedule.intervalStart().isValidTimeOfDay() || !schedule.intervalEnd().isValidTimeOfDay())
        throw MonitoringError(MonitoringError::Code::invalidDateComponents);
    Date now = Date::now();
    auto window = schedule.occurrence(now, Calendar::current());
    if (!window) throw MonitoringError(MonitoringError::Code::invalidDateComponents);
    if (window->duration() < minimumIntervalLength) throw MonitoringError(MonitoringError::Code::intervalTooShort);
    if (schedule.warningTime()) {
        auto warning = schedule.warningTime()->asDuration();
        if (!warning) throw MonitoringError(MonitoringError::Code::invalidDateComponents);
        if (*warning >= window->duration()) throw MonitoringError(MonitoringError::Code::intervalTooLong);
    }
    ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
        auto registered = state.all(DeviceActivityRegistration::area);
        bool known = false;
        for (const auto& [key, value] : registered) known = known || key == name.rawValue;
        if (!known && registered.size() >= maximumActivities)
            throw MonitoringError(MonitoringError::Code::excessiveActivities);
        state.write(DeviceActivityRegistration::area, name.rawValue,
                    encodeToJSON(DeviceActivityRegistration{schedule, now, std::nullopt}));
    });
}

void DeviceActivityCenter::stopMonitoring(const std::vector<DeviceActivityName>& names) {
    try {
        ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
            for (const auto& name : names) state.remove(DeviceActivityRegistration::area, name.rawValue);
        });
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("DeviceActivity: cannot stop monitoring: ") + error.what());
    }
}

void DeviceActivityCenter::stopMonitoring() {
    stopMonitoring(activities());
}

std::vector<DeviceActivityName> DeviceActivityCenter::activities() const {
    std::vector<DeviceActivityName> names;
    for (const auto& [name, registration] : DeviceActivityRegistration::all()) names.emplace_back(name);
    return names;
}

std::optional<DeviceActivitySchedule> DeviceActivityCenter::schedule(const DeviceActivityName& name) const {
    try {
        auto stored = ScreenTimeState::read(DeviceActivityRegistration::area, name.rawValue);
        if (!stored) return std::nullopt;
        return decodeFromJSON<DeviceActivityRegistration>(*stored).schedule;
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "DeviceActivity: cannot read " + name.rawValue + ": " + error.what());
        return std::nullopt;
    }
}

std::optional<Date> DeviceActivityCenter::monitoringStartDate(const DeviceActivityName& name) const {
    try {
        auto stored = ScreenTimeState::read(DeviceActivityRegistration::area, name.rawValue);
        if (!stored) return std::nullopt;
        return decodeFromJSON<DeviceActivityRegistration>(*stored).registeredAt;
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "DeviceActivity: cannot read " + name.rawValue + ": " + error.what());
        return std::nullopt;
    }
}

std::map<std::string, Date> DeviceActivityCenter::monitoringStartDates() const {
    std::map<std::string, Date> dates;
    for (const auto& [name, registration] : DeviceActivityRegistration::all()) dates.emplace(name, registration.registeredAt);
    return dates;
}

void DeviceActivityCenter::setInjectedMonitoringError(std::optional<MonitoringError::Code> code) {
    if (code)
        ScreenTimeState::write(knobs, "injectedError", codeName(*code));
    else
        ScreenTimeState::remove(knobs, "injectedError");
}

}  // namespace platform
