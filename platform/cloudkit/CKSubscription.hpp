#pragma once
// Subscriptions and queries. A database subscription makes the cloud tell the
// account's other devices of every change in a private database; a query
// subscription tells them of records of one type created, updated or deleted in
// the public database. A query asks for the records of one type; the only
// predicate the cloud takes is the constant one (all records, or none), so no
// caller text ever becomes a query. CKNotification reads the payload a device
// receives. Plain values, safe to copy between threads.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

struct CKNotificationInfo {
    bool shouldSendContentAvailable = false;
    bool operator==(const CKNotificationInfo&) const = default;
};

struct CKSubscription {
    enum class Type { database = 1, query = 2 };
    // Options of a query subscription.
    enum Options : unsigned {
        firesOnRecordCreation = 1,
        firesOnRecordUpdate = 2,
        firesOnRecordDeletion = 4,
    };

    static CKSubscription databaseSubscription(std::string subscriptionID);
    static CKSubscription querySubscription(std::string recordType, bool predicateValue, std::string subscriptionID,
                                            unsigned options);

    std::string subscriptionID;
    Type type = Type::database;
    std::string recordType;  // query subscriptions
    bool predicateValue = true;
    unsigned options = 0;
    CKNotificationInfo notificationInfo;

    bool operator==(const CKSubscription&) const = default;
};

// NSPredicate(value:) is the only predicate: true matches every record.
struct CKQuery {
    std::string recordType;
    bool predicateValue = true;
    bool operator==(const CKQuery&) const = default;
};

class CKNotification {
public:
    enum class Type { query = 1, recordZone = 2, readNotification = 3, database = 4 };

    // The notification of a payload a device received; none when the payload is
    // not one of the cloud's.
    static std::optional<CKNotification> fromRemoteNotificationDictionary(const PlistDictionary& userInfo);

    Type notificationType() const { return type_; }
    const std::optional<std::string>& subscriptionID() const { return subscriptionID_; }
    const std::string& containerIdentifier() const { return containerIdentifier_; }

    // For the cloud: the payload of a notification.
    static PlistDictionary payload(Type type, const std::string& subscriptionID, const std::string& containerIdentifier,
                                   bool contentAvailable);

private:
    Type type_ = Type::database;
    std::optional<std::string> subscriptionID_;
    std::string containerIdentifier_;
};

}  // namespace platform
