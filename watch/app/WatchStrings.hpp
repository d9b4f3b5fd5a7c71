#pragma once
// The watch application's own texts: its bundle and the default strings table,
// the key itself as fallback. Thread-safe.
#include <string>
#include <string_view>

#include "platform/foundation/Bundle.hpp"

namespace dorvane {

const platform::Bundle& ostrevinBundle();
std::string watchLocalized(std::string_view key);

}  // namespace dorvane
