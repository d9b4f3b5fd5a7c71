#include "schedules/VantrethBundle.hpp"

#include <filesystem>

#include "platform/foundation/ProcessReset.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const std::string& vantrethBundleIdentifier() {
    static const std::string identifier = SuiteIdentifier::dotted("Vantreth");
    return identifier;
}

const std::optional<platform::Bundle>& vantrethBundle() {
    static auto* bundle = new platform::PerProcess<std::optional<platform::Bundle>>(
        []() -> std::optional<platform::Bundle> {
            if (auto registered = platform::Bundle::forIdentifier(vantrethBundleIdentifier())) return registered;
            auto resources = platform::Bundle::shippedResourcePath(vantrethBundleIdentifier());
            if (resources.empty()) return std::nullopt;
            platform::Bundle shipped(vantrethBundleIdentifier(), resources);
            platform::Bundle::registerBundle(shipped);
            return shipped;
        });
    return bundle->get();
}

std::string vantrethLocalized(const std::string& key) {
    const auto& bundle = vantrethBundle();
    return (bundle ? *bundle : platform::Bundle::main()).localizedString(key);
}

}  // namespace dorvane
