#include "catalogues/apps/CorvennaText.hpp"

#include "catalogues/apps/CorvennaBundle.hpp"
#include "platform/graphics/ColorAsset.hpp"

namespace dorvane::CorvennaText {

std::string localized(std::string_view key) {
    const std::string text(key);
    auto strings = MyBundle::stringsBundle();
    const platform::Bundle& bundle = strings ? *strings : platform::Bundle::main();
    return bundle.localizedString(text, text, std::string("Corvenna"));
}

std::optional<platform::Image> image(std::string_view name) {
    auto assets = MyBundle::assetsBundle();
    if (!assets) return std::nullopt;
    return platform::Image::named(name, *assets);
}

platform::DynamicColor color(std::string_view name) {
    if (auto assets = MyBundle::assetsBundle())
        if (auto found = platform::ColorAsset::named(name, *assets)) return *found;
    return platform::DynamicColor(platform::Color::clear());
}

}  // namespace dorvane::CorvennaText
