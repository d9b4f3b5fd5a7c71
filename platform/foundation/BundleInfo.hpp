#pragma once
// What a bundle says about itself beyond its resources: its information
// dictionary ("<res>/Info.json", one JSON object: "CFBundleShortVersionString",
// "CFBundleVersion", "CFBundleDisplayName", "CFBundleIcons", ...), the localised
// values of it ("<res>/<lang>.lproj/InfoPlist.strings") and the App Store receipt
// the system placed with it ("<res>/StoreKit/<name>"). Files are read on each
// call; thread-safe.
#include <optional>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

class BundleInfo {
public:
    // Empty when the bundle has no information file; an unreadable one is logged
    // and reads as empty.
    static PlistDictionary infoDictionary(const Bundle& bundle);
    // The pairs of the first "InfoPlist.strings" found for the preferred languages
    // (most specific first, then "en", then "Base"), as strings; empty when none.
    static PlistDictionary localizedInfoDictionary(const Bundle& bundle);
    // The file URL of the receipt, none when the bundle carries no receipt. A
    // TestFlight build's receipt is named "sandboxReceipt", an App Store build's "receipt".
    static std::optional<URL> appStoreReceiptURL(const Bundle& bundle);
};

}  // namespace platform
