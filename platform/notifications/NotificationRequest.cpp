#include "platform/notifications/NotificationRequest.hpp"

#include <cmath>
#include <stdexcept>

namespace platform {

UNTimeIntervalNotificationTrigger::UNTimeIntervalNotificationTrigger(double timeInterval, bool repeats)
    : timeInterval_(timeInterval), repeats_(repeats) {
    if (!std::isfinite(timeInterval) || timeInterval <= 0)
        throw std::invalid_argument("a notification trigger's time interval must be greater than 0");
    if (repeats && timeInterval < 60)
        throw std::invalid_argument("a repeating notification trigger's time interval must be at least 60 seconds");
}

namespace {

const PropertyList* entry(const PlistDictionary& dictionary, const char* key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// An absent key reads as the default; a present one must be text.
bool readText(const PlistDictionary& dictionary, const char* key, std::string& into) {
    const PropertyList* value = entry(dictionary, key);
    if (!value) return true;
    if (!value->stringValue()) return false;
    into = *value->stringValue();
    return true;
}

}  // namespace

PlistDictionary propertyList(const UNNotification& notification) {
    const UNNotificationContent& content = notification.request.content;
    PlistDictionary dictionary{{"date", notification.date},
                               {"identifier", notification.request.identifier},
                               {"title", content.title},
                               {"subtitle", content.subtitle},
                               {"body", content.body},
                               {"categoryIdentifier", content.categoryIdentifier},
                               {"threadIdentifier", content.threadIdentifier},
                               {"userInfo", content.userInfo}};
    if (content.sound) dictionary["sound"] = *content.sound;
    if (content.badge) dictionary["badge"] = static_cast<long long>(*content.badge);
    if (const auto& trigger = notification.request.trigger) {
        dictionary["triggerInterval"] = trigger->timeInterval();
        dictionary["triggerRepeats"] = trigger->repeats();
    }
    return dictionary;
}

std::optional<UNNotification> notificationFromPropertyList(const PlistDictionary& dictionary) {
    const PropertyList* date = entry(dictionary, "date");
    const PropertyList* identifier = entry(dictionary, "identifier");
    if (!date || !date->dateValue() || !identifier || !identifier->stringValue()) return std::nullopt;
    UNNotification notification{*date->dateValue(), {*identifier->stringValue(), {}, std::nullopt}};
    UNNotificationContent& content = notification.request.content;
    if (!readText(dictionary, "title", content.title) || !readText(dictionary, "subtitle", content.subtitle) ||
        !readText(dictionary, "body", content.body) ||
        !readText(dictionary, "categoryIdentifier", content.categoryIdentifier) ||
        !readText(dictionary, "threadIdentifier", content.threadIdentifier))
        return std::nullopt;
    if (const PropertyList* userInfo = entry(dictionary, "userInfo")) {
        if (!userInfo->dictionaryValue()) return std::nullopt;
        content.userInfo = *userInfo->dictionaryValue();
    }
    if (const PropertyList* sound = entry(dictionary, "sound")) {
        if (!sound->stringValue()) return std::nullopt;
        content.sound = *sound->stringValue();
    }
    if (const PropertyList* badge = entry(dictionary, "badge")) {
        if (badge->type() == PropertyList::Type::boolean || !badge->integerValue()) return std::nullopt;
        content.badge = *badge->integerValue();
    }
    if (const PropertyList* interval = entry(dictionary, "triggerInterval")) {
        const PropertyList* repeats = entry(dictionary, "triggerRepeats");
        if (!interval->realValue() || !repeats || !repeats->boolValue()) return std::nullopt;
        try {
            notification.request.trigger.emplace(*interval->realValue(), *repeats->boolValue());
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    return notification;
}

}  // namespace platform
