#pragma once
// Where the app catalogue finds its resources: the bundle that holds the
// library, and inside it the "CorvennaStrings" (table "Corvenna") and
// "CorvennaAssets" (icons and named colours) bundles, each looked up anew on
// every use. Internal to the catalogue. Thread-safe.
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"

namespace dorvane::MyBundle {

// "app.dorvane.Corvenna".
const std::string& libraryBundleIdentifier();
// The bundle registered under the library's identifier, else the resources the
// library ships with.
platform::Bundle libraryBundle();
// "<library resources>/CorvennaStrings.bundle" opened as a bundle; none when absent.
std::optional<platform::Bundle> stringsBundle();
// "<library resources>/CorvennaAssets.bundle" opened as a bundle; none when absent.
std::optional<platform::Bundle> assetsBundle();

}  // namespace dorvane::MyBundle
