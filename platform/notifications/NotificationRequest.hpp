#pragma once
// The values of a local notification: its content, its trigger, the request that
// pairs them under an identifier, and a delivered notification. Plain values, safe
// to copy between threads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace platform {

// How a notification shows while the application is in front, by the platform's
// bit values (badge, sound, list and banner together are 27).
struct UNNotificationPresentationOptions {
    static constexpr std::uint32_t badge = 1u << 0;
    static constexpr std::uint32_t sound = 1u << 1;
    static constexpr std::uint32_t alert = 1u << 2;
    static constexpr std::uint32_t list = 1u << 3;
    static constexpr std::uint32_t banner = 1u << 4;

    std::uint32_t rawValue = 0;

    bool contains(std::uint32_t option) const { return (rawValue & option) == option; }
    // Whether anything is put in front of the user (a banner, an alert or a list entry).
    bool showsSomething() const { return (rawValue & (alert | list | banner)) != 0; }
    bool operator==(const UNNotificationPresentationOptions&) const = default;
};

struct UNNotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    std::string categoryIdentifier;
    std::string threadIdentifier;
    PlistDictionary userInfo;
    // "default" for the default sound; none for silence.
    std::optional<std::string> sound;
    std::optional<std::int64_t> badge;

    bool operator==(const UNNotificationContent&) const = default;
};

// The platform's mutable content is the same value here.
using UNMutableNotificationContent = UNNotificationContent;

// Fires after a span of clock time from when the request is added. Throws
// std::invalid_argument for a span that is not a positive finite number, or a
// repeating one under 60 seconds, as the platform refuses them.
class UNTimeIntervalNotificationTrigger {
public:
    UNTimeIntervalNotificationTrigger(double timeInterval, bool repeats);

    double timeInterval() const { return timeInterval_; }
    bool repeats() const { return repeats_; }
    bool operator==(const UNTimeIntervalNotificationTrigger&) const = default;

private:
    double timeInterval_;
    bool repeats_;
};

// Without a trigger the notification is delivered at once.
struct UNNotificationRequest {
    std::string identifier;
    UNNotificationContent content;
    std::optional<UNTimeIntervalNotificationTrigger> trigger;

    bool operator==(const UNNotificationRequest&) const = default;
};

struct UNNotification {
    Date date;
    UNNotificationRequest request;

    bool operator==(const UNNotification&) const = default;
};

// The form in which a delivered notification crosses to another process (the
// paired device's copy): the date, the identifier, every field of the content and
// the trigger. Reading gives none for a dictionary without an identifier or a
// date, with a field of the wrong type, or with a trigger the platform refuses.
PlistDictionary propertyList(const UNNotification& notification);
std::optional<UNNotification> notificationFromPropertyList(const PlistDictionary& dictionary);

}  // namespace platform
