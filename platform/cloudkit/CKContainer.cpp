#include "platform/cloudkit/CKContainer.hpp"

#include "platform/cloudkit/CloudStore.hpp"
#include "platform/cloudkit/LocalCloud.hpp"

namespace platform {

const char* ckAccountStatusName(CKAccountStatus status) {
    switch (status) {
        case CKAccountStatus::couldNotDetermine:
            return "couldNotDetermine";
        case CKAccountStatus::available:
            return "available";
        case CKAccountStatus::restricted:
            return "restricted";
        case CKAccountStatus::noAccount:
            return "noAccount";
        case CKAccountStatus::temporarilyUnavailable:
            return "temporarilyUnavailable";
    }
    return "couldNotDetermine";
}

void CKDatabase::add(const std::shared_ptr<CKOperation>& operation) const {
    LocalCloud::shared().submit(operation, containerIdentifier_, scope_);
}

void CKContainer::add(const std::shared_ptr<CKOperation>& operation) const {
    privateCloudDatabase().add(operation);
}

void CKContainer::accountStatus(std::function<void(CKAccountStatus, const std::optional<CKError>&)> completion) const {
    LocalCloud::shared().runOnCloudThread([completion = std::move(completion)] {
        try {
            auto status = LocalCloud::shared().accountStatus();
            if (completion) completion(status, std::nullopt);
        } catch (const CKError& error) {
            if (completion) completion(CKAccountStatus::couldNotDetermine, error);
        }
    });
}

void CKContainer::fetchAllLongLivedOperationIDs(
    std::function<void(const std::optional<std::vector<std::string>>&, const std::optional<CKError>&)> completion)
    const {
    LocalCloud::shared().runOnCloudThread([identifier = identifier_, completion = std::move(completion)] {
        try {
            auto ids = LocalCloud::shared().longLivedOperationIDs(identifier);
            if (completion) completion(ids, std::nullopt);
        } catch (const CKError& error) {
            if (completion) completion(std::nullopt, error);
        }
    });
}

void CKContainer::fetchLongLivedOperation(
    const std::string& operationID,
    std::function<void(const std::shared_ptr<CKOperation>&, const std::optional<CKError>&)> completion) const {
    LocalCloud::shared().runOnCloudThread([identifier = identifier_, operationID, completion = std::move(completion)] {
        try {
            auto operation = LocalCloud::shared().longLivedOperation(identifier, operationID);
            if (!completion) return;
            if (operation) {
                completion(operation, std::nullopt);
            } else {
                completion(nullptr, CKError(CKErrorCode::unknownItem, "no long-lived operation " + operationID));
            }
        } catch (const CKError& error) {
            if (completion) completion(nullptr, error);
        }
    });
}

std::vector<PlistDictionary> CKContainer::takeRemoteNotifications() const {
    auto& store = LocalCloud::shared().store();
    store.account(LocalCloud::currentDevice());  // a device that asks is one the cloud sends to
    return store.takeNotifications(LocalCloud::currentDevice(), identifier_);
}

}  // namespace platform
