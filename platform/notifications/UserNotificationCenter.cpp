#include "platform/notifications/UserNotificationCenter.hpp"

#include <algorithm>

#include "platform/foundation/RunLoop.hpp"

namespace platform {

namespace {

// Runs a block on the main run loop without claiming the main thread for the caller.
void onMainLoop(std::function<void()> block) {
    Timer::scheduledTimer(0, false, [block = std::move(block)](Timer&) { block(); });
}

bool allows(UNAuthorizationStatus status) {
    return status == UNAuthorizationStatus::authorized || status == UNAuthorizationStatus::provisional;
}

}  // namespace

UNUserNotificationCenter& UNUserNotificationCenter::current() {
    // Never destroyed: a timer may still reach it while the process exits.
    static auto* center = new UNUserNotificationCenter();
    return *center;
}

void UNUserNotificationCenter::setDelegate(UNUserNotificationCenterDelegate* delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

UNUserNotificationCenterDelegate* UNUserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void UNUserNotificationCenter::requestAuthorization(
    std::function<void(bool granted, const std::optional<std::string>& error)> handler) {
    bool granted;
    {
        std::lock_guard lock(mutex_);
        if (authorization_ == UNAuthorizationStatus::notDetermined) authorization_ = UNAuthorizationStatus::authorized;
        granted = allows(authorization_);
    }
    if (handler) onMainLoop([handler = std::move(handler), granted] { handler(granted, std::nullopt); });
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return authorization_;
}

void UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    authorization_ = status;
}

void UNUserNotificationCenter::cancel(Scheduled& scheduled) {
    if (scheduled.timer) scheduled.timer->invalidate();
    scheduled.timer.reset();
}

void UNUserNotificationCenter::add(const UNNotificationRequest& request, Completion completion) {
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        if (!allows(authorization_)) {
            ++refused_;
            error = "notifications are not allowed";
        } else {
            if (auto found = pending_.find(request.identifier); found != pending_.end()) cancel(found->second);
            Scheduled& scheduled = pending_[request.identifier];
            scheduled.request = request;
            scheduled.generation = ++generation_;
            const double interval = request.trigger ? request.trigger->timeInterval() : 0;
            const bool repeats = request.trigger && request.trigger->repeats();
            // The generation tells a timer of a replaced request from the current one.
            scheduled.timer = Timer::scheduledTimer(
                interval, repeats,
                [this, identifier = request.identifier, generation = scheduled.generation](Timer&) {
                    deliver(identifier, generation);
                });
        }
    }
    if (completion) onMainLoop([completion = std::move(completion), error] { completion(error); });
}

std::vector<UNNotificationRequest> UNUserNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<UNNotificationRequest> requests;
    for (const auto& [identifier, scheduled] : pending_) requests.push_back(scheduled.request);
    return requests;
}

void UNUserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    for (const auto& identifier : identifiers) {
        if (auto found = pending_.find(identifier); found != pending_.end()) {
            cancel(found->second);
            pending_.erase(found);
        }
    }
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests() {
    std::lock_guard lock(mutex_);
    for (auto& [identifier, scheduled] : pending_) cancel(scheduled);
    pending_.clear();
}

std::vector<UNNotification> UNUserNotificationCenter::deliveredNotifications() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void UNUserNotificationCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    std::erase_if(delivered_, [&](const UNNotification& notification) {
        return std::find(identifiers.begin(), identifiers.end(), notification.request.identifier) != identifiers.end();
    });
}

void UNUserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    delivered_.clear();
}

UNApplicationState UNUserNotificationCenter::applicationState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void UNUserNotificationCenter::setApplicationState(UNApplicationState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

std::vector<UNUserNotificationCenter::Presentation> UNUserNotificationCenter::presentations() const {
    std::lock_guard lock(mutex_);
    return presentations_;
}

std::size_t UNUserNotificationCenter::refusedCount() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

void UNUserNotificationCenter::reset() {
    std::lock_guard lock(mutex_);
    for (auto& [identifier, scheduled] : pending_) cancel(scheduled);
    pending_.clear();
    delivered_.clear();
    presentations_.clear();
    refused_ = 0;
    delegate_ = nullptr;
    authorization_ = UNAuthorizationStatus::authorized;
    state_ = UNApplicationState::active;
    observers_.clear();
    ++resets_;
}

void UNUserNotificationCenter::deliver(const std::string& identifier, std::uint64_t generation) {
    UNNotification notification;
    Delivered delivered;
    {
        std::lock_guard lock(mutex_);
        auto found = pending_.find(identifier);
        if (found == pending_.end() || found->second.generation != generation) return;
        notification = UNNotification{Date::now(), found->second.request};
        if (!found->second.request.trigger || !found->second.request.trigger->repeats()) {
            cancel(found->second);
            pending_.erase(found);
        }
        delivered = record(notification);
    }
    announce(notification, false, std::move(delivered));
}

void UNUserNotificationCenter::deliverForwarded(const UNNotification& notification) {
    onMainLoop([this, notification, resets = resetCount()] {
        Delivered delivered;
        {
            std::lock_guard lock(mutex_);
            if (resets != resets_) return;  // forwarded to a centre that has since been reset
            delivered = record(notification);
        }
        announce(notification, true, std::move(delivered));
    });
}

std::uint64_t UNUserNotificationCenter::addDeliveryObserver(DeliveryObserver observer) {
    std::lock_guard lock(mutex_);
    observers_.emplace_back(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void UNUserNotificationCenter::removeDeliveryObserver(std::uint64_t token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

std::uint64_t UNUserNotificationCenter::resetCount() const {
    std::lock_guard lock(mutex_);
    return resets_;
}

UNUserNotificationCenter::Delivered UNUserNotificationCenter::record(const UNNotification& notification) {
    const std::string& identifier = notification.request.identifier;
    std::erase_if(delivered_, [&](const UNNotification& old) { return old.request.identifier == identifier; });
    delivered_.push_back(notification);
    Presentation presentation{notification, state_ == UNApplicationState::active, std::nullopt};
    if (!presentation.inForeground) {
        // Behind the application the system shows it as the content allows.
        UNNotificationPresentationOptions options{UNNotificationPresentationOptions::banner |
                                                  UNNotificationPresentationOptions::list};
        if (notification.request.content.sound) options.rawValue |= UNNotificationPresentationOptions::sound;
        if (notification.request.content.badge) options.rawValue |= UNNotificationPresentationOptions::badge;
        presentation.options = options;
    }
    Delivered delivered;
    delivered.index = presentations_.size();
    delivered.resets = resets_;
    if (presentation.inForeground) delivered.delegate = delegate_;  // in front without a delegate nothing shows
    presentations_.push_back(std::move(presentation));
    for (const auto& [token, observer] : observers_) delivered.observers.push_back(observer);
    return delivered;
}

void UNUserNotificationCenter::announce(const UNNotification& notification, bool fromPairedDevice,
                                        Delivered delivered) {
    if (delivered.delegate) {
        auto answered = std::make_shared<bool>(false);
        delivered.delegate->userNotificationCenterWillPresent(
            *this, notification,
            [this, index = delivered.index, resets = delivered.resets, answered](UNNotificationPresentationOptions options) {
                std::lock_guard lock(mutex_);
                // Only the first answer counts, and none after a reset.
                if (*answered || resets != resets_ || index >= presentations_.size()) return;
                *answered = true;
                presentations_[index].options = options;
            });
    }
    for (const auto& observer : delivered.observers) observer(notification, fromPairedDevice);
}

}  // namespace platform
