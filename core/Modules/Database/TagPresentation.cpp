#include "core/Modules/Database/TagPresentation.hpp"

#include <map>
#include <mutex>
#include <tuple>

#include "core/Extensions/AttributedNumberText.hpp"
#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Modules/Database/GraphemeClusters.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using platform::Font;
using platform::Image;
using platform::Size;

namespace {

// The title every title operation shows for a tag that is not the no-tag entry.
std::string ownTitle(const FocusTagObject& tag) {
    auto title = tag.title();
    if (!title || title->empty()) return localized("Focus.NoTag");
    return *title;
}

bool isASCII(const std::string& character) {
    if (character == "\r\n") return true;
    return character.size() == 1 && static_cast<unsigned char>(character[0]) < 128;
}

std::optional<Image> frameworkImage(const char* name) {
    const auto& bundle = Bundle::framework();
    if (!bundle) return std::nullopt;
    return Image::named(name, *bundle);
}

std::optional<Image> emojiImage(const FocusTagObject& tag, double fontSize, Size canvas, const char* fallback) {
    if (auto emoji = tag.emoji()) {
        if (auto drawn = image(*emoji, canvas, fontSize)) return drawn;
    }
    return frameworkImage(fallback);
}

struct Composition {
    Font font;
    std::optional<std::string> prefix;
    Size imageSize;
    double emojiSize;
    double spacing;
};

TagAttributedTitle::Run kernedBlank(double kern) {
    return {" ", {}, kern};
}

TagAttributedTitle compose(const FocusTagObject& tag, const Composition& how) {
    const platform::TextAttributes text{how.font, Colors::text().resolvedColor()};
    TagAttributedTitle title;
    if (how.prefix && !how.prefix->empty()) {
        title.pieces.push_back(TagAttributedTitle::Run{*how.prefix, text, std::nullopt});
        title.pieces.push_back(kernedBlank(how.spacing - 4));
    }
    TagAttributedTitle::Attachment attachment;
    attachment.image = emojiImage(tag, how.emojiSize, how.imageSize, "focusSmallIcon");
    attachment.bounds =
        platform::Rect(0, (capHeight(how.font) - how.imageSize.height) / 2, how.imageSize.width, how.imageSize.height);
    title.pieces.push_back(std::move(attachment));
    title.pieces.push_back(kernedBlank(how.spacing - 4));
    title.pieces.push_back(TagAttributedTitle::Run{displayTitle(tag), text, std::nullopt});
    return title;
}

Font bold(double size) {
    return Font::systemFont(size, Font::Weight::bold);
}

}  // namespace

std::string displayTitle(const FocusTagObject& tag) {
    return tag.isDefault() ? localized("Focus.NoTag") : ownTitle(tag);
}

std::string shortDisplayTitle(const FocusTagObject& tag) {
    const std::string full = displayTitle(tag);
    std::string kept;
    int width = 0;
    for (const std::string& character : graphemeClusters(full)) {
        width += isASCII(character) ? 1 : 2;
        if (width >= 10) break;
        kept += character;
    }
    return kept == full ? kept : kept + "\u2026";
}

std::string typeButtonTitle(const FocusTagObject& tag) {
    return tag.isDefault() ? localized("Focus.SelectTag") : ownTitle(tag);
}

std::string typeButtonTitleWithPrefix(const FocusTagObject& tag) {
    if (tag.isDefault()) return localized("Focus.SelectTag");
    return localized("Focus.FocusOn") + tag.emoji().value_or("") + ownTitle(tag);
}

std::optional<Image> icon(const FocusTagObject& tag) {
    return emojiImage(tag, 50, {60, 60}, "focus");
}
std::optional<Image> listIcon(const FocusTagObject& tag) {
    return emojiImage(tag, 28, {32, 32}, "focusSmallIcon");
}
std::optional<Image> optionIcon(const FocusTagObject& tag) {
    return emojiImage(tag, 24, {30, 30}, "focusSmallIcon");
}
std::optional<Image> pieChartIcon(const FocusTagObject& tag) {
    return emojiImage(tag, 24, {28, 28}, "focusSmallIcon");
}
std::optional<Image> smallIcon(const FocusTagObject& tag) {
    return emojiImage(tag, 16, {20, 20}, "focusSmallIcon");
}

std::string TagAttributedTitle::string() const {
    std::string characters;
    for (const auto& piece : pieces) {
        if (const Run* run = std::get_if<Run>(&piece)) {
            characters += run->text;
        } else {
            characters += "\uFFFC";
        }
    }
    return characters;
}

TagAttributedTitle typeButtonAttributedTitle(const FocusTagObject& tag) {
    if (tag.isDefault()) {
        TagAttributedTitle title;
        title.pieces.push_back(TagAttributedTitle::Run{
            localized("Focus.SelectTag"), {bold(16), Colors::text().resolvedColor()}, std::nullopt});
        return title;
    }
    return compose(tag, {bold(16), localized("Focus.FocusOn"), {22, 20}, 16, 4});
}

TagAttributedTitle typeButtonAttributedTitleWithoutPrefix(const FocusTagObject& tag) {
    return compose(tag, {bold(16), std::nullopt, {20, 20}, 16, 4});
}

TagAttributedTitle cardAttributedTitle(const FocusTagObject& tag) {
    return compose(tag, {bold(14), std::nullopt, {20, 20}, 16, 4});
}

TagAttributedTitle menuItemAttributedTitle(const FocusTagObject& tag) {
    return compose(tag, {Font::systemFont(15, Font::Weight::medium), std::nullopt, {22, 22}, 16, 8});
}

std::vector<platform::StateOfMind::Association> stateOfMindAssociations(const FocusTagObject& tag) {
    std::vector<platform::StateOfMind::Association> associations;
    for (std::int64_t raw : tag.stateOfMindAssociationsRawValue())
        associations.push_back(static_cast<platform::StateOfMind::Association>(raw));
    return associations;
}

double capHeight(const Font& font) {
    static std::mutex mutex;
    // Measured with the fonts the process registered: a process reset lets them go.
    static std::map<std::string, double> measured;
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(mutex);
                                                         measured.clear();
                                                     }),
                                                     true);
    const std::string key = font.description();
    {
        std::lock_guard lock(mutex);
        if (auto found = measured.find(key); found != measured.end()) return found->second;
    }
    // Draw "H" with its line's top at one point below the top edge, then find the
    // first row with ink: the cap height is the baseline's depth minus that row's.
    constexpr double margin = 1;
    constexpr double scale = 4;
    const platform::AttributedString letter("H", {font, platform::Color::black()});
    const platform::Rect line = letter.boundingRect({});
    const double baseline = margin - line.origin.y;
    double height = 0;
    auto drawn = platform::ImageContext::render({line.width() + 2 * margin, line.height() + 2 * margin}, false, scale,
                                                [&](platform::ImageContext& context) {
                                                    context.draw(letter, platform::Point{margin, margin});
                                                });
    if (drawn) {
        for (int row = 0; row < drawn->pixelHeight() && height == 0; ++row) {
            for (int column = 0; column < drawn->pixelWidth(); ++column) {
                if ((drawn->pixel(column, row) >> 24) != 0) {
                    height = baseline - row / scale;
                    break;
                }
            }
        }
    }
    std::lock_guard lock(mutex);
    measured.emplace(key, height);
    return height;
}

}  // namespace dorvane
