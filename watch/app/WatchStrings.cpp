#include "watch/app/WatchStrings.hpp"

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const platform::Bundle& ostrevinBundle() {
    static const platform::Bundle bundle(SuiteIdentifier::dotted("Ostrevin"),
                                         platform::Bundle::shippedResourcePath(SuiteIdentifier::dotted("Ostrevin")));
    return bundle;
}

std::string watchLocalized(std::string_view key) {
    return ostrevinBundle().localizedString(std::string(key));
}

}  // namespace dorvane
