#pragma once
// The library's localised texts. Every key is looked up in the default strings
// table of the library's own bundle for the user's language, whatever table name
// a caller passes; a missing key reads, and is formatted, as the key itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"

namespace dorvane {

// The library's own resource bundle, found once per process.
const platform::Bundle& mirrowelBundle();

std::string localized(std::string_view key);
// The table name is ignored: the library keeps one table.
std::string localized(std::string_view key, const std::optional<std::string>& tableName);
std::string localized(std::string_view key, const std::optional<std::string>& tableName,
                      const platform::FormatArgument& argument);
std::string localizedFormat(std::string_view key, const std::optional<std::string>& tableName,
                            const std::vector<platform::FormatArgument>& arguments);

}  // namespace dorvane
