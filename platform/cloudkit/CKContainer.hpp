#pragma once
// A cloud container: the account status of this device, the private database of
// the signed-in account and the public database, the long-lived requests this
// device left unfinished, and the push notifications that reached this device.
// Cheap to copy; every call is safe from any thread. Completion blocks run on
// the cloud's own thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloudkit/CKError.hpp"
#include "platform/cloudkit/CKOperation.hpp"

namespace platform {

enum class CKAccountStatus {
    couldNotDetermine = 0,
    available = 1,
    restricted = 2,
    noAccount = 3,
    temporarilyUnavailable = 4
};
// Posted on the default centre (no object) when a device's account status changes.
inline const char* const CKAccountChangedNotification = "CKAccountChangedNotification";
// "available", "noAccount", ...
const char* ckAccountStatusName(CKAccountStatus status);

class CKDatabase {
public:
    CKDatabase(std::string containerIdentifier, CKDatabaseScope scope)
        : containerIdentifier_(std::move(containerIdentifier)), scope_(scope) {}

    CKDatabaseScope databaseScope() const { return scope_; }
    const std::string& containerIdentifier() const { return containerIdentifier_; }
    // Runs the operation on the cloud's thread; returns at once.
    void add(const std::shared_ptr<CKOperation>& operation) const;

    bool operator==(const CKDatabase&) const = default;

private:
    std::string containerIdentifier_;
    CKDatabaseScope scope_;
};

class CKContainer {
public:
    // The container of that identifier ("iCloud.app.dorvane").
    explicit CKContainer(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& containerIdentifier() const { return identifier_; }
    CKDatabase privateCloudDatabase() const { return CKDatabase(identifier_, CKDatabaseScope::private_); }
    CKDatabase publicCloudDatabase() const { return CKDatabase(identifier_, CKDatabaseScope::public_); }

    // This device's account status (an error when the cloud cannot be read).
    void accountStatus(std::function<void(CKAccountStatus, const std::optional<CKError>&)> completion) const;
    // Runs an operation on the private database.
    void add(const std::shared_ptr<CKOperation>& operation) const;

    // The ids of the long-lived requests this device added whose completion was
    // not delivered yet (the process ended first).
    void fetchAllLongLivedOperationIDs(
        std::function<void(const std::optional<std::vector<std::string>>&, const std::optional<CKError>&)> completion)
        const;
    // One of them, rebuilt with its records, ids and settings; isFinished tells
    // whether the cloud already ran it. Adding it runs it (or, when finished,
    // delivers the result it had).
    void fetchLongLivedOperation(
        const std::string& operationID,
        std::function<void(const std::shared_ptr<CKOperation>&, const std::optional<CKError>&)> completion) const;

    // The push payloads the cloud sent this device since the last call (oldest
    // first); each is handed out once.
    std::vector<PlistDictionary> takeRemoteNotifications() const;

private:
    std::string identifier_;
};

}  // namespace platform
