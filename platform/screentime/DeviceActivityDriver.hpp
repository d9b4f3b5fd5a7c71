#pragma once
// The system side of device-activity monitoring: as the clock passes the edges of
// the registered windows, it starts the app's monitor extension and calls its
// callbacks, in time order, once each. A window that had already begun when it
// was registered (every short break's does) starts at its registration and still
// ends at its end. A repeating window recurs every day; one that does not repeat
// runs once. Progress is kept in the shared Screen-Time state, so no callback is
// delivered twice, whichever process drives. Call from one thread at a time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screentime/DeviceActivityMonitor.hpp"

namespace platform {

struct DeviceActivityCallback {
    enum class Kind { intervalWillStartWarning, intervalDidStart, intervalWillEndWarning, intervalDidEnd };
    Kind kind;
    DeviceActivityName name;
    Date date;  // when the system calls it
    bool operator==(const DeviceActivityCallback&) const = default;
};
std::string toString(DeviceActivityCallback::Kind kind);

class DeviceActivityDriver {
public:
    using MonitorFactory = std::function<std::unique_ptr<DeviceActivityMonitor>()>;
    // Where the extension runs: in the calling process, or in a forked child
    // process (as the system runs the extension apart from the app).
    enum class Process { current, separate };

    // The callbacks due up to now that were not delivered yet, oldest first, taken
    // as delivered. Unreadable state is logged and reads as nothing due.
    static std::vector<DeviceActivityCallback> takeDueCallbacks();

    // Takes the due callbacks and calls them on a fresh monitor, one by one; a
    // window removed or registered anew by an earlier callback gets no more of its
    // old callbacks. Returns the callbacks taken. With Process::separate, returns
    // after the child has ended; throws std::runtime_error when it could not run
    // or did not end normally.
    static std::vector<DeviceActivityCallback> deliverDueCallbacks(const MonitorFactory& makeMonitor,
                                                                   Process process = Process::current);

    // When the earliest undelivered callback falls due (now or earlier when some
    // are overdue), for driving the clock; none when nothing falls due within
    // three days.
    static std::optional<Date> nextCallbackDate();
};

}  // namespace platform
