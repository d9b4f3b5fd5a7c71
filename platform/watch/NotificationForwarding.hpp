#pragma once
// The paired devices' sharing of notifications, as the system does it: on the
// phone, each notification delivered in a category the watch shows is sent over
// the link; on the watch, what arrives is delivered to the watch's notification
// centre (where the notification controller host shows it). It travels as a
// system item of the session, apart from the application's own messages, and
// waits in the counterpart's inbox until the watch runs.
//
// Thread contract: set up on the main thread before the session is activated; the
// forwarding itself runs on the main run loop (phone) and the session's queue (watch).
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/watch/WCSession.hpp"

namespace platform {

class NotificationForwarding {
public:
    static constexpr const char* kChannel = "notification";

    // Phone: from now on forwards what `center` itself delivers (not what the watch
    // forwarded) in one of `categories`.
    // Returns the centre's observer token. A delivery the session cannot store (not
    // activated) is logged and not forwarded. `done`, when given, hears of each
    // notification of those categories and whether it went.
    using Done = std::function<void(const UNNotification&, bool forwarded)>;
    static std::uint64_t forwardToWatch(WCSession& session, UNUserNotificationCenter& center,
                                        std::set<std::string> categories, Done done = nullptr);
    // Watch: delivers what the phone forwards to `center`; an unreadable item is
    // logged and dropped.
    static void receiveFromPhone(WCSession& session, UNUserNotificationCenter& center);
};

}  // namespace platform
