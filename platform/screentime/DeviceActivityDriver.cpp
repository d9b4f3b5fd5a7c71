#include "platform/screentime/DeviceActivityDriver.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <stdexcept>

#include "platform/foundation/ForkGate.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/screentime/DeviceActivityRegistration.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace platform {
namespace {

using Kind = DeviceActivityCallback::Kind;

// Days looked at when a window was left undriven for long: the callbacks of
// older days are not worth delivering late.
constexpr int maximumCatchUpDays = 400;

// Every callback of one registration due in the span after `from` (from its
// registration on when from is none) up to and including `to`.
std::vector<DeviceActivityCallback> callbacksOf(const std::string& name, const DeviceActivityRegistration& registration,
                                                std::optional<Date> from, Date to) {
    const auto calendar = Calendar::current();
    const auto& schedule = registration.schedule;
    const Date registered = registration.registeredAt;
    std::vector<DateInterval> windows;
    if (!schedule.repeats()) {
        if (auto window = schedule.nextInterval(registered, calendar, registered)) windows.push_back(*window);
    } else {
        Date first = std::max(from.value_or(registered), registered);
        Date lowest = to - maximumCatchUpDays * 86400.0;
        if (first < lowest) first = lowest;
        auto day = calendar.dateByAdding(Calendar::Component::day, -1, calendar.startOfDay(first));
        while (day && *day <= to) {
            if (auto window = schedule.occurrence(*day, calendar)) windows.push_back(*window);
            day = calendar.dateByAdding(Calendar::Component::day, 1, *day);
        }
    }
    double warning = 0;
    if (schedule.warningTime()) warning = schedule.warningTime()->asDuration().value_or(0);

    std::vector<DeviceActivityCallback> callbacks;
    auto add = [&](Kind kind, Date date) {
        if (date < registered) return;
        if (from ? date <= *from : false) return;
        if (date > to) return;
        callbacks.push_back({kind, DeviceActivityName(name), date});
    };
    for (const auto& window : windows) {
        if (window.end() < registered) continue;
        Date start = std::max(window.start(), registered);
        if (warning > 0 && window.start() > registered) add(Kind::intervalWillStartWarning, window.start() - warning);
        add(Kind::intervalDidStart, start);
        if (warning > 0 && window.end() - warning >= start) add(Kind::intervalWillEndWarning, window.end() - warning);
        add(Kind::intervalDidEnd, window.end());
    }
    return callbacks;
}

void sortByTime(std::vector<DeviceActivityCallback>& callbacks) {
    std::stable_sort(callbacks.begin(), callbacks.end(),
                     [](const DeviceActivityCallback& a, const DeviceActivityCallback& b) { return a.date < b.date; });
}

// Whether the window the callback came from is still the one registered.
bool stillRegistered(const DeviceActivityCallback& callback, Date registeredAt) {
    try {
        auto stored = ScreenTimeState::read(DeviceActivityRegistration::area, callback.name.rawValue);
        return stored && decodeFromJSON<DeviceActivityRegistration>(*stored).registeredAt == registeredAt;
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("DeviceActivity: cannot read a registration: ") + error.what());
        return false;
    }
}

struct Due {
    std::vector<DeviceActivityCallback> callbacks;
    std::map<std::string, Date> registeredAt;
};

Due takeDue() {
    Due due;
    const Date now = Date::now();
    try {
        ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
            for (const auto& [name, value] : state.all(DeviceActivityRegistration::area)) {
                DeviceActivityRegistration registration = decodeFromJSON<DeviceActivityRegistration>(value);
                auto callbacks = callbacksOf(name, registration, registration.deliveredThrough, now);
                due.callbacks.insert(due.callbacks.end(), callbacks.begin(), callbacks.end());
                due.registeredAt.emplace(name, registration.registeredAt);
                registration.deliveredThrough = now;
                state.write(DeviceActivityRegistration::area, name, encodeToJSON(registration));
            }
        });
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("DeviceActivity: cannot take due callbacks: ") + error.what());
        return {};
    }
    sortByTime(due.callbacks);
    return due;
}

void call(DeviceActivityMonitor& monitor, const DeviceActivityCallback& callback) {
    switch (callback.kind) {
        case Kind::intervalWillStartWarning:
            monitor.intervalWillStartWarning(callback.name);
            break;
        case Kind::intervalDidStart:
            monitor.intervalDidStart(callback.name);
            break;
        case Kind::intervalWillEndWarning:
            monitor.intervalWillEndWarning(callback.name);
            break;
        case Kind::intervalDidEnd:
            monitor.intervalDidEnd(callback.name);
            break;
    }
}

void deliver(const Due& due, const DeviceActivityDriver::MonitorFactory& makeMonitor) {
    if (due.callbacks.empty()) return;
    auto monitor = makeMonitor();
    for (const auto& callback : due.callbacks)
        if (stillRegistered(callback, due.registeredAt.at(callback.name.rawValue))) call(*monitor, callback);
}

}  // namespace

std::string toString(DeviceActivityCallback::Kind kind) {
    switch (kind) {
        case Kind::intervalWillStartWarning:
            return "intervalWillStartWarning";
        case Kind::intervalDidStart:
            return "intervalDidStart";
        case Kind::intervalWillEndWarning:
            return "intervalWillEndWarning";
        case Kind::intervalDidEnd:
            return "intervalDidEnd";
    }
    return "intervalDidEnd";
}

std::vector<DeviceActivityCallback> DeviceActivityDriver::takeDueCallbacks() {
    return takeDue().callbacks;
}

std::vector<DeviceActivityCallback> DeviceActivityDriver::deliverDueCallbacks(const MonitorFactory& makeMonitor,
                                                                              Process process) {
    Due due = takeDue();
    if (due.callbacks.empty()) return {};
    if (process == Process::current) {
        deliver(due, makeMonitor);
        return due.callbacks;
    }
    pid_t child = forkProcess();
    if (child < 0) throw std::runtime_error("DeviceActivity: cannot start the monitor extension");
    if (child == 0) {
        int status = 0;
        try {
            deliver(due, makeMonitor);
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::error,
                             std::string("DeviceActivity: the monitor extension failed: ") + error.what());
            status = 1;
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("DeviceActivity: lost the monitor extension");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("DeviceActivity: the monitor extension did not end normally");
    return due.callbacks;
}

std::optional<Date> DeviceActivityDriver::nextCallbackDate() {
    const Date horizon = Date::now() + 3 * 86400.0;
    std::optional<Date> next;
    for (const auto& [name, registration] : DeviceActivityRegistration::all())
        for (const auto& callback : callbacksOf(name, registration, registration.deliveredThrough, horizon))
            if (!next || callback.date < *next) next = callback.date;
    return next;
}

}  // namespace platform
