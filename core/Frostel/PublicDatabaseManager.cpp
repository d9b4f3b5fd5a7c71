#include "core/Frostel/PublicDatabaseManager.hpp"

#include "core/Frostel/Frostel.hpp"

namespace dorvane {

PublicDatabaseManager::PublicDatabaseManager(std::vector<std::shared_ptr<Syncable>> objects,
                                             platform::CKContainer container)
    : container_(std::move(container)), database_(container_.publicCloudDatabase()), syncObjects_(std::move(objects)) {}

void PublicDatabaseManager::createDatabaseSubscriptionIfHaveNot() {
    using platform::CKSubscription;
    for (const auto& object : syncObjects_) {
        auto subscription = CKSubscription::querySubscription(
            object->recordType(), true,
            FrostelSubscription(FrostelSubscription::cloudKitPublicDatabaseSubscriptionID).rawValue(),
            CKSubscription::firesOnRecordCreation | CKSubscription::firesOnRecordUpdate |
                CKSubscription::firesOnRecordDeletion);
        subscription.notificationInfo.shouldSendContentAvailable = true;
        auto operation = std::make_shared<platform::CKModifySubscriptionsOperation>(
            std::vector<CKSubscription>{subscription}, std::vector<std::string>{});
        operation->qualityOfService = platform::DispatchQoS::utility;
        operation->modifySubscriptionsCompletionBlock = [](const auto&, const auto&, const auto&) {};
        database_.add(operation);
    }
}

}  // namespace dorvane
