#include "platform/watch/NotificationForwarding.hpp"

#include "platform/foundation/Log.hpp"

namespace platform {

std::uint64_t NotificationForwarding::forwardToWatch(WCSession& session, UNUserNotificationCenter& center,
                                                     std::set<std::string> categories, Done done) {
    return center.addDeliveryObserver([&session, categories = std::move(categories), done = std::move(done)](
                                          const UNNotification& notification, bool fromPairedDevice) {
        if (fromPairedDevice || !categories.contains(notification.request.content.categoryIdentifier)) return;
        const bool forwarded = session.transferSystemItem(kChannel, propertyList(notification));
        if (!forwarded)
            SystemLog::write(LogLevel::error, "could not forward " + notification.request.identifier + " to the watch");
        if (done) done(notification, forwarded);
    });
}

void NotificationForwarding::receiveFromPhone(WCSession& session, UNUserNotificationCenter& center) {
    session.setSystemItemHandler(kChannel, [&center](const PlistDictionary& item) {
        if (auto notification = notificationFromPropertyList(item))
            center.deliverForwarded(*notification);
        else
            SystemLog::write(LogLevel::error, "dropped an unreadable notification from the phone");
    });
}

}  // namespace platform
