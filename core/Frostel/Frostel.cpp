#include "core/Frostel/Frostel.hpp"

#include <array>

namespace dorvane {
namespace {
constexpr std::array<const char*, 4> keyNames = {"databaseChangesTokenKey", "zoneChangesTokenKey",
                                                 "subscriptionIsLocallyCachedKey", "hasCustomZoneCreatedKey"};
constexpr std::array<const char*, 2> subscriptionIDs = {"private_changes", "cloudKitPublicDatabaseSubcriptionID"};
}  // namespace

std::optional<FrostelKey> FrostelKey::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < keyNames.size(); ++i) {
        if (rawValue == keyNames[i]) return FrostelKey(static_cast<Value>(i));
    }
    return std::nullopt;
}

const char* FrostelKey::rawValue() const {
    return keyNames[static_cast<std::size_t>(value_)];
}

std::string FrostelKey::userDefaultsKey(const std::string& recordClassName) const {
    std::string key = std::string("frostel.keys.") + rawValue();
    if (value_ == zoneChangesTokenKey || value_ == hasCustomZoneCreatedKey) return recordClassName + key;
    return key;
}

std::optional<FrostelSubscription> FrostelSubscription::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < subscriptionIDs.size(); ++i) {
        if (rawValue == subscriptionIDs[i]) return FrostelSubscription(static_cast<Value>(i));
    }
    return std::nullopt;
}

const char* FrostelSubscription::rawValue() const {
    return subscriptionIDs[static_cast<std::size_t>(value_)];
}

const std::vector<FrostelSubscription>& FrostelSubscription::allCases() {
    static const std::vector<FrostelSubscription> cases{cloudKitPrivateDatabaseSubscriptionID,
                                                        cloudKitPublicDatabaseSubscriptionID};
    return cases;
}

std::vector<std::string> FrostelSubscription::allIDs() {
    std::vector<std::string> ids;
    for (auto subscription : allCases()) ids.emplace_back(subscription.rawValue());
    return ids;
}

std::optional<Notifications> Notifications::fromRawValue(std::string_view rawValue) {
    if (rawValue == "cloudKitDataDidChangeRemotely") return Notifications(cloudKitDataDidChangeRemotely);
    return std::nullopt;
}

Frostel& Frostel::shared() {
    static auto* frostel = new Frostel();
    return *frostel;
}

}  // namespace dorvane
