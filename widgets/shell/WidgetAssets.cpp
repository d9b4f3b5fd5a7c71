#include "widgets/shell/WidgetAssets.hpp"

#include <mutex>
#include <set>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/graphics/ColorAsset.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const std::string& WidgetAssets::bundleIdentifier() {
    static const std::string identifier = SuiteIdentifier::dotted("Parlowen");
    return identifier;
}

const platform::Bundle& WidgetAssets::bundle() {
    static auto* bundle = new platform::PerProcess<platform::Bundle>([] {
        if (auto registered = platform::Bundle::forIdentifier(bundleIdentifier())) return *registered;
        platform::Bundle shipped(bundleIdentifier(), platform::Bundle::shippedResourcePath(bundleIdentifier()));
        platform::Bundle::registerBundle(shipped);
        return shipped;
    });
    return bundle->get();
}

std::string WidgetAssets::themeSuffix(WidgetTheme theme) {
    switch (static_cast<std::int64_t>(theme)) {
        case 2:
            return "-light";
        case 3:
            return "-dark";
        default:
            return "";
    }
}

std::string WidgetAssets::themedName(std::string_view base, WidgetTheme theme) {
    return std::string(base) + themeSuffix(theme);
}

platform::DynamicColor WidgetAssets::color(std::string_view name) {
    if (auto found = platform::ColorAsset::named(name, bundle())) return *found;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    // Each process reports a missing colour once.
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(mutex);
                                                         reported.clear();
                                                     }),
                                                     true);
    std::lock_guard lock(mutex);
    if (reported.insert(std::string(name)).second)
        platform::SystemLog::write(platform::LogLevel::warning, "Parlowen: no colour asset named " + std::string(name));
    return platform::Color::clear();
}

platform::DynamicColor WidgetAssets::themedColor(std::string_view base, WidgetTheme theme) {
    return color(themedName(base, theme));
}

platform::Text WidgetAssets::text(std::string key, std::vector<platform::Text> arguments) {
    bundle();  // registered before any view looks the key up
    return platform::Text::localized(std::move(key), std::move(arguments), bundleIdentifier());
}

std::string WidgetAssets::string(const std::string& key) {
    return bundle().localizedString(key);
}

}  // namespace dorvane
