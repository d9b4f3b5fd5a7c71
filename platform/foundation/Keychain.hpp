#pragma once
// The device's keychain: small secret items (bytes) keyed by service and account,
// kept by the system outside every application container, so they outlive the
// removal and reinstallation of an application. One SQLite file,
// "<root>/System/Keychain/keychain.sqlite", readable by its owner only (mode 0600),
// shared by every process. Thread-safe; every call opens the file anew, so a
// forked child needs nothing special.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

// The store could not be read or written (a broken file, a full disk, an injected failure).
class KeychainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Keychain {
public:
    // When the item may be read; kept with the item, as the system keeps it.
    enum class Accessibility {
        whenUnlocked,
        afterFirstUnlock,
        whenUnlockedThisDeviceOnly,
        afterFirstUnlockThisDeviceOnly
    };

    // The item's bytes, or none when there is no such item. Throws KeychainError.
    static std::optional<Data> item(const std::string& service, const std::string& account);
    // Adds the item or replaces its bytes and accessibility. Throws KeychainError.
    static void setItem(const std::string& service, const std::string& account, const Data& value,
                        Accessibility accessibility);
    // Removes the item; removing an item that is not there is no error. Throws KeychainError.
    static void removeItem(const std::string& service, const std::string& account);
    // The accessibility the item was written with, or none when there is no such item.
    static std::optional<Accessibility> accessibility(const std::string& service, const std::string& account);

    static std::filesystem::path storePath();

    // For tests: while set, every read (item, accessibility) or every write
    // (setItem, removeItem) of this process throws KeychainError.
    static void setFailing(bool reads, bool writes);
};

}  // namespace platform
