#pragma once
// The blocking-schedule library's own resource bundle (its strings), found once
// per process. Thread-safe.
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"

namespace dorvane {

// "app.dorvane.Vantreth".
const std::string& vantrethBundleIdentifier();
// The bundle registered under the library's identifier, else the resources the
// library ships with (registered then); none when neither exists.
const std::optional<platform::Bundle>& vantrethBundle();
// The text of a key in the library's bundle, else in the main bundle, else the key.
std::string vantrethLocalized(const std::string& key);

}  // namespace dorvane
