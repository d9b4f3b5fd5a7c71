#pragma once
// The sync engine's small vocabulary: the keys of the values it keeps in the
// standard user defaults, the ids of its cloud subscriptions, the notification
// that tells it of remote changes, and its settings object. Plain values;
// Frostel::shared() is safe from any thread.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

class FrostelKey {
public:
    enum Value {
        databaseChangesTokenKey,
        zoneChangesTokenKey,
        subscriptionIsLocallyCachedKey,
        hasCustomZoneCreatedKey
    };

    constexpr FrostelKey(Value value) : value_(value) {}
    // Exactly the four case names; none otherwise.
    static std::optional<FrostelKey> fromRawValue(std::string_view rawValue);
    // The case name.
    const char* rawValue() const;
    // "frostel.keys." and the raw value, with the record class name in front for
    // the two per-type keys ("Tagfrostel.keys.zoneChangesTokenKey").
    std::string userDefaultsKey(const std::string& recordClassName = {}) const;

    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

class FrostelSubscription {
public:
    enum Value { cloudKitPrivateDatabaseSubscriptionID, cloudKitPublicDatabaseSubscriptionID };

    constexpr FrostelSubscription(Value value) : value_(value) {}
    static std::optional<FrostelSubscription> fromRawValue(std::string_view rawValue);
    // "private_changes", "cloudKitPublicDatabaseSubcriptionID" (spelled so in the cloud).
    const char* rawValue() const;
    static const std::vector<FrostelSubscription>& allCases();
    // The raw values in case order.
    static std::vector<std::string> allIDs();

    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

// The notifications of the engine; the name of each is its raw value.
class Notifications {
public:
    enum Value { cloudKitDataDidChangeRemotely };

    constexpr Notifications(Value value) : value_(value) {}
    static std::optional<Notifications> fromRawValue(std::string_view rawValue);
    const char* rawValue() const { return "cloudKitDataDidChangeRemotely"; }
    std::string name() const { return rawValue(); }

    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

// The engine's settings. Nothing in the engine reads them.
class Frostel {
public:
    static Frostel& shared();
    bool enableLogging() const { return enableLogging_; }
    void setEnableLogging(bool value) { enableLogging_ = value; }

private:
    Frostel() = default;
    std::atomic<bool> enableLogging_{true};
};

}  // namespace dorvane
