#include "shared/Localization.hpp"

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const platform::Bundle& mirrowelBundle() {
    // Thread-safe one-time lookup; the bundle lives as long as the process.
#ifdef DORVANE_WATCH
    static const platform::Bundle bundle(SuiteIdentifier::dotted("Pellitor"), MIRROWEL_RESOURCE_DIR);
#else
    static const platform::Bundle bundle(SuiteIdentifier::dotted("Mirrowel"), MIRROWEL_RESOURCE_DIR);
#endif
    return bundle;
}

std::string localized(std::string_view key) { return mirrowelBundle().localizedString(std::string(key)); }

std::string localized(std::string_view key, const std::optional<std::string>&) { return localized(key); }

std::string localized(std::string_view key, const std::optional<std::string>& tableName,
                      const platform::FormatArgument& argument) {
    return platform::formatChecked(localized(key, tableName), {argument});
}

std::string localizedFormat(std::string_view key, const std::optional<std::string>& tableName,
                            const std::vector<platform::FormatArgument>& arguments) {
    return platform::formatChecked(localized(key, tableName), arguments);
}

}  // namespace dorvane
