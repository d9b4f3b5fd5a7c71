#pragma once
// The application's notification centre: local notification requests with
// time-interval triggers on the platform clock (virtual in tests), replaced by a
// later request of the same identifier; an authorisation the host or a test sets
// (a request refused for it is dropped); a delegate asked how to present what is
// delivered while the application is in front; and a record of every delivery and
// how it showed, for the host and for tests.
//
// Thread contract: every call is safe from any thread. Triggers fire on the main
// run loop; deliveries, the delegate and completion handlers run there.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/NotificationRequest.hpp"

namespace platform {

class Timer;
class UNUserNotificationCenter;

enum class UNAuthorizationStatus { notDetermined, denied, authorized, provisional };

// The application's state as the centre sees it: only an active application is
// "in front", where the delegate decides the presentation.
enum class UNApplicationState { active, inactive, background };

class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // A notification delivered while the application is in front. The handler takes
    // how it shows; a delegate that never calls it shows nothing.
    virtual void userNotificationCenterWillPresent(UNUserNotificationCenter& center,
                                                   const UNNotification& notification,
                                                   std::function<void(UNNotificationPresentationOptions)> handler) = 0;
};

class UNUserNotificationCenter {
public:
    // One delivery: the notification, whether the application was in front, and how
    // it showed (in front: what the delegate answered, none without a delegate or an
    // answer; behind: the system shows banner, list and, with one, sound and badge).
    struct Presentation {
        UNNotification notification;
        bool inForeground = false;
        std::optional<UNNotificationPresentationOptions> options;

        bool shown() const { return options && options->showsSomething(); }
    };

    using Completion = std::function<void(const std::optional<std::string>& error)>;

    static UNUserNotificationCenter& current();

    // Not owned; the caller keeps it alive while it is set.
    void setDelegate(UNUserNotificationCenterDelegate* delegate);
    UNUserNotificationCenterDelegate* delegate() const;

    // Asks for authorisation: a status not yet determined becomes authorized (the
    // stand-in's user always agrees); a set status is kept. The handler gets whether
    // notifications are allowed.
    void requestAuthorization(std::function<void(bool granted, const std::optional<std::string>& error)> handler);
    UNAuthorizationStatus authorizationStatus() const;
    // For the host and tests: what the user chose (authorized by default).
    void setAuthorizationStatus(UNAuthorizationStatus status);

    // Schedules the request, replacing a pending one of the same identifier. Refused
    // without authorisation: the completion (if any) gets an error and nothing is
    // kept.
    void add(const UNNotificationRequest& request, Completion completion = nullptr);
    std::vector<UNNotificationRequest> pendingNotificationRequests() const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();

    // Delivered notifications still listed, oldest first; a newer delivery of an
    // identifier replaces the older.
    std::vector<UNNotification> deliveredNotifications() const;
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    UNApplicationState applicationState() const;
    void setApplicationState(UNApplicationState state);

    // A notification the paired device delivered and forwarded here: delivered now,
    // as it came (its date and request kept), like one of this centre's own, without
    // touching what is pending. Any thread; the delivery happens on the main run loop.
    void deliverForwarded(const UNNotification& notification);

    // Told of every delivery after it is recorded, on the main run loop, in the order
    // observers were added, with whether the paired device forwarded it (the system's
    // own use: forwarding to the paired device, which never sends back what came from
    // it; showing a long look). Returns a token for removeDeliveryObserver.
    using DeliveryObserver = std::function<void(const UNNotification&, bool fromPairedDevice)>;
    std::uint64_t addDeliveryObserver(DeliveryObserver observer);
    void removeDeliveryObserver(std::uint64_t token);

    // Every delivery so far, in order, and how many requests were refused.
    std::vector<Presentation> presentations() const;
    std::size_t refusedCount() const;

    // Back to a fresh centre: nothing pending, delivered or recorded, authorised,
    // active, no delegate and no delivery observers (tests).
    void reset();

private:
    UNUserNotificationCenter() = default;
    struct Scheduled {
        UNNotificationRequest request;
        std::shared_ptr<Timer> timer;
        std::uint64_t generation = 0;
    };
    void deliver(const std::string& identifier, std::uint64_t generation);
    // Records a delivery under the lock already taken; returns what to tell afterwards.
    struct Delivered {
        UNUserNotificationCenterDelegate* delegate = nullptr;
        std::size_t index = 0;
        std::uint64_t resets = 0;
        std::vector<DeliveryObserver> observers;
    };
    Delivered record(const UNNotification& notification);
    void announce(const UNNotification& notification, bool fromPairedDevice, Delivered delivered);
    std::uint64_t resetCount() const;
    void cancel(Scheduled& scheduled);

    mutable std::mutex mutex_;
    UNUserNotificationCenterDelegate* delegate_ = nullptr;
    UNAuthorizationStatus authorization_ = UNAuthorizationStatus::authorized;
    UNApplicationState state_ = UNApplicationState::active;
    std::map<std::string, Scheduled> pending_;
    std::vector<UNNotification> delivered_;
    std::vector<Presentation> presentations_;
    std::size_t refused_ = 0;
    std::uint64_t generation_ = 0;  // of the requests added, to tell a replaced one's timer
    std::uint64_t resets_ = 0;      // an answer from before a reset is ignored
    std::vector<std::pair<std::uint64_t, DeliveryObserver>> observers_;
    std::uint64_t nextObserver_ = 0;
};

}  // namespace platform
