/*
 * Builds subscriptions of either kind, builds the notification payload the cloud queues for
 * devices, and reads such a payload back. The payload keeps the cloud's fields under "ck" and the
 * push flags under "aps". Reading a payload back needs only a "ck" dictionary with a valid type.
 */
#include "platform/cloudkit/CKSubscription.hpp"

#include "platform/foundation/UUID.hpp"

namespace platform {

CKSubscription CKSubscription::databaseSubscription(std::string subscriptionID) {
    CKSubscription subscription;
    subscription.subscriptionID = std::move(subscriptionID);
    subscription.type = Type::database;
    return subscription;
}

CKSubscription CKSubscription::querySubscription(std::string recordType, bool predicateValue,
                                                 std::string subscriptionID, unsigned options) {
    CKSubscription subscription;
    subscription.subscriptionID = std::move(subscriptionID);
    subscription.type = Type::query;
    subscription.recordType = std::move(recordType);
    subscription.predicateValue = predicateValue;
    subscription.options = options;
    return subscription;
}

PlistDictionary CKNotification::payload(Type type, const std::string& subscriptionID,
                                        const std::string& containerIdentifier, bool contentAvailable) {
    // Each payload gets a fresh UUID under "nid", so two notifications for the same subscription
    // stay distinct.
    PlistDictionary ck{{"nid", UUID::make().uuidString()},
                       {"cid", containerIdentifier},
                       {"ntp", static_cast<std::int64_t>(type)},
                       {"sid", subscriptionID}};
    PlistDictionary aps;
    // When contentAvailable is false, "aps" is still present, as an empty dictionary.
    if (contentAvailable) aps["content-available"] = 1;
    return {{"ck", ck}, {"aps", aps}};
}

std::optional<CKNotification> CKNotification::fromRemoteNotificationDictionary(const PlistDictionary& userInfo) {
    auto ck = userInfo.find("ck");
    if (ck == userInfo.end() || !ck->second.dictionaryValue()) return std::nullopt;
    const PlistDictionary& fields = *ck->second.dictionaryValue();
    CKNotification notification;
    auto type = fields.find("ntp");
    if (type == fields.end()) return std::nullopt;
    auto raw = type->second.integerValue();
    // Only the four Type values, 1 to 4, are accepted. A missing, non-integer or out-of-range
    // "ntp" means the payload is not one of the cloud's.
    if (!raw || *raw < 1 || *raw > 4) return std::nullopt;
    notification.type_ = static_cast<Type>(*raw);
    // A missing or non-string "sid" leaves subscriptionID empty, and a missing or non-string "cid"
    // leaves the container identifier as an empty string; neither fails the whole payload.
    if (auto sid = fields.find("sid"); sid != fields.end() && sid->second.stringValue()) {
        notification.subscriptionID_ = *sid->second.stringValue();
    }
    if (auto cid = fields.find("cid"); cid != fields.end() && cid->second.stringValue()) {
        notification.containerIdentifier_ = *cid->second.stringValue();
    }
    return notification;
}

}  // namespace platform
