/*
 * Resolves localised text through one process-wide bundle. Every overload funnels into the
 * key-only lookup, so a table name never reaches the bundle. The formatting overloads pass the
 * looked-up string to platform::formatChecked with their arguments.
 */
#include "shared/Localization.hpp"

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const platform::Bundle& mirrowelBundle() {
    // Thread-safe one-time lookup; the bundle lives as long as the process.
#ifdef DORVANE_WATCH
    static const std::string identifier = SuiteIdentifier::dotted("Pellitor");
#else
    // The bundle identifier is the suite identifier plus a build-specific suffix, giving
    // "app.dorvane.Mirrowel" on the phone build.
    static const std::string identifier = SuiteIdentifier::dotted("Mirrowel");
#endif
    static const platform::Bundle bundle(identifier, platform::Bundle::shippedResourcePath(identifier));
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
