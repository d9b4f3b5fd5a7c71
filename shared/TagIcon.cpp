#include "shared/TagIcon.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

namespace {

constexpr double iconSide = 60;
constexpr double emojiSize = 50;

}  // namespace

std::optional<platform::Image> drawTagEmoji(const std::string& emoji) {
    // The font is the only attribute: the colour stays the default, which emoji ignore.
    platform::AttributedString string(emoji, {platform::Font::systemFont(emojiSize), std::nullopt});
    auto size = string.boundingRect({iconSide, iconSide}).size;
    auto context = platform::ImageContext::begin({iconSide, iconSide}, false, 0);
    if (!context) return std::nullopt;
    context->draw(string, platform::Point{(iconSide - size.width) * 0.5, (iconSide - size.height) * 0.5});
    return context->takeImage();
}

std::optional<platform::Image> focusImage() {
    return platform::Image::named("focus", platform::Bundle::main());
}

std::optional<platform::Image> WidgetTag::icon() const {
    if (emoji) {
        if (auto image = drawTagEmoji(*emoji)) return image;
    }
    return focusImage();
}

std::optional<platform::Image> FocusTimeToday::FocusTimeData::tagIcon() const {
    // The intent list's tag decides, not this entry's own tagEmoji.
    auto tag = IntentDatabase::tag(tagId_);
    if (!tag) return std::nullopt;
    return tag->icon();
}

}  // namespace dorvane
