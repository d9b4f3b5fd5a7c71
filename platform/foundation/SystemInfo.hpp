#pragma once
// Facts about the running system that code branches on: system name and version,
// the device, the user's preferred languages. Process-wide and thread-safe.
// Defaults come from the environment on first use (DORVANE_SYSTEM_VERSION such as
// "iOS 16.0.3" or "watchOS 10.1", DORVANE_DEVICE "iPhone"/"iPad"/"Watch", LANG);
// tests and the host set them explicitly.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/UUID.hpp"

namespace platform {

struct OperatingSystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    // "16", "16.1" or "16.0.3"; anything else throws std::invalid_argument.
    static OperatingSystemVersion parse(std::string_view text);
    // "16.0.3": always three numbers.
    std::string description() const;
    bool isAtLeast(int major, int minor = 0, int patch = 0) const;

    auto operator<=>(const OperatingSystemVersion&) const = default;
};

struct DeviceInfo {
    std::string name = "iPhone";
    std::string modelIdentifier = "iPhone15,2";
    bool isPad = false;
    double screenWidth = 393;  // points
    double screenScale = 3;

    static DeviceInfo iPhone() { return {}; }
    static DeviceInfo iPad();
    static DeviceInfo appleWatch();

    bool operator==(const DeviceInfo&) const = default;
};

class SystemInfo {
public:
    // "iOS" or "watchOS".
    static std::string systemName();
    static OperatingSystemVersion systemVersion();
    static bool isAtLeast(int major, int minor = 0, int patch = 0);
    // name is "iOS" or "watchOS" (std::invalid_argument otherwise); without a version
    // the system's default applies (iOS 17.0.0, watchOS 10.0.0).
    static void setSystem(const std::string& name, std::optional<OperatingSystemVersion> version = std::nullopt);

    static DeviceInfo device();
    static void setDevice(DeviceInfo device);

    // BCP-47 tags, most preferred first ("de-DE", "en"); never empty.
    static std::vector<std::string> preferredLanguages();
    // An empty list stands for ["en"].
    static void setPreferredLanguages(std::vector<std::string> languages);

    // The identifier the system gives this vendor's applications on this device, the
    // same in each of their processes: kept in "<root>/System/Device/identifierForVendor",
    // made on first use. None when set so (the system gives none before the device's
    // first unlock).
    static std::optional<UUID> identifierForVendor();
    // Overrides the stored identifier for this process; none makes it absent.
    static void setIdentifierForVendor(std::optional<UUID> identifier);

    // Back to the defaults, reading the environment again.
    static void reset();

    // "de_DE.UTF-8" -> "de-DE"; "C", "POSIX", empty or unreadable -> "en".
    static std::string languageFromPosixLocale(std::string_view locale);
};

}  // namespace platform
