#pragma once
// The quotes catalogue's translations: the "QuilmetStrings" bundle inside the
// library's own resources, table "Quote". The bundle is looked up anew on every
// call. Thread-safe.
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"

namespace dorvane::QuilmetStrings {

// "app.dorvane.Quilmet".
const std::string& libraryBundleIdentifier();
// The bundle that holds the library: the one registered under its identifier,
// else the resources it ships with.
platform::Bundle libraryBundle();
// The "QuilmetStrings.bundle" folder of the library's bundle, opened as a bundle;
// none when there is no such folder.
std::optional<platform::Bundle> stringsBundle();
// The key translated from table "Quote" of the strings bundle; the key itself
// when the bundle or the entry is missing.
std::string localized(const std::string& key);

}  // namespace dorvane::QuilmetStrings
