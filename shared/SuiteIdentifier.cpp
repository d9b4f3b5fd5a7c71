/*
 * Builds every shared name from one function-local static identifier, which is constructed once,
 * on the first call.
 */
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const std::string& SuiteIdentifier::value() {
    static const std::string identifier = "app.dorvane";
    return identifier;
}

std::string SuiteIdentifier::appGroup() { return "group." + value(); }
std::string SuiteIdentifier::cloudContainer() { return "iCloud." + value(); }
std::string SuiteIdentifier::dotted(const std::string& suffix) { return value() + "." + suffix; }

}  // namespace dorvane
