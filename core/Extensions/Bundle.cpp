#include "core/Extensions/Bundle.hpp"

#include "platform/foundation/BundleInfo.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const std::string& Bundle::mainIdentifier() {
    return SuiteIdentifier::value();
}

const std::string& Bundle::groupIdentifier() {
    static const std::string identifier = SuiteIdentifier::appGroup();
    return identifier;
}

const std::string& Bundle::screenTimeTodayExtensionIdentifier() {
    static const std::string identifier = SuiteIdentifier::dotted("ScreenTimeToday");
    return identifier;
}

const std::optional<platform::Bundle>& Bundle::screenTimeTodayExtension() {
    static auto* bundle = new platform::PerProcess<std::optional<platform::Bundle>>(
        [] { return platform::Bundle::forIdentifier(screenTimeTodayExtensionIdentifier()); });
    return bundle->get();
}

const std::string& Bundle::ambriltIdentifier() {
    static const std::string identifier = SuiteIdentifier::dotted("Ambrilt");
    return identifier;
}

const std::optional<platform::Bundle>& Bundle::ambrilt() {
    static auto* bundle = new platform::PerProcess<std::optional<platform::Bundle>>(
        [] { return platform::Bundle::forIdentifier(ambriltIdentifier()); });
    return bundle->get();
}

const std::string& Bundle::frameworkIdentifier() {
    static const std::string identifier = SuiteIdentifier::dotted("Kestrune");
    return identifier;
}

const std::optional<platform::Bundle>& Bundle::framework() {
    static auto* bundle = new platform::PerProcess<std::optional<platform::Bundle>>(
        []() -> std::optional<platform::Bundle> {
            if (auto registered = platform::Bundle::forIdentifier(frameworkIdentifier())) return registered;
            auto resources = platform::Bundle::shippedResourcePath(frameworkIdentifier());
            if (resources.empty()) return std::nullopt;
            platform::Bundle shipped(frameworkIdentifier(), resources);
            platform::Bundle::registerBundle(shipped);
            return shipped;
        });
    return bundle->get();
}

platform::PlistDictionary Bundle::info() {
    return platform::BundleInfo::infoDictionary(platform::Bundle::main());
}

platform::PlistDictionary Bundle::localizedInfo() {
    return platform::BundleInfo::localizedInfoDictionary(platform::Bundle::main());
}

}  // namespace dorvane
