#include "core/Extensions/LocalizedInterpolation.hpp"

#include "core/Extensions/Colors.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/Text.hpp"

namespace dorvane {

void LocalizedStringInterpolation::appendLiteral(const std::string& text) {
    segments_.push_back(platform::Text::verbatim(text).view());
}

void LocalizedStringInterpolation::appendInterpolation(const std::string& key, const platform::Font& font,
                                                       const std::optional<platform::DynamicColor>& color) {
    platform::View text = platform::Text::verbatim(platform::Bundle::main().localizedString(key)).view();
    text = text.modified("font", {{"font", font.description()}});
    if (color) text = text.modified("foregroundColor", {{"color", hex(*color, true)}});
    segments_.push_back(text);
}

platform::View LocalizedStringInterpolation::view() const {
    return platform::View::make("ConcatenatedText", {}, segments_);
}

}  // namespace dorvane
