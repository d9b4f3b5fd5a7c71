#include "core/Extensions/AttributedNumberText.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "core/Extensions/DateText.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "shared/Localization.hpp"

namespace dorvane {
namespace {

using platform::AttributedString;
using platform::Color;
using platform::Font;

// Full Unicode upper-casing without a locale ("ß" becomes "SS").
std::string upperCased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

// The text with its first character upper-cased and the rest as it is.
std::string capitalizedFirst(const std::string& text) {
    if (text.empty()) return text;
    std::int32_t end = 0;
    UChar32 first = 0;
    U8_NEXT(text.data(), end, static_cast<std::int32_t>(text.size()), first);
    return upperCased(std::string_view(text).substr(0, end)) + text.substr(end);
}

}  // namespace

AttributedString getAttributedNumberString(std::string_view text, const Font& numberFont, const Font& textFont,
                                           const Color& textColor) {
    AttributedString result;
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t segmentStart = 0;
    bool segmentIsNumber = false;
    auto flush = [&](std::int32_t segmentEnd) {
        if (segmentEnd == segmentStart) return;
        result.append(AttributedString(text.substr(segmentStart, segmentEnd - segmentStart),
                                       {segmentIsNumber ? numberFont : textFont, textColor}));
        segmentStart = segmentEnd;
    };
    for (std::int32_t index = 0; index < length;) {
        std::int32_t characterStart = index;
        UChar32 character = 0;
        U8_NEXT(text.data(), index, length, character);
        bool isDigit = character >= 0 && u_charType(character) == U_DECIMAL_DIGIT_NUMBER;
        if (isDigit != segmentIsNumber) {
            flush(characterStart);
            segmentIsNumber = isDigit;
        }
    }
    flush(length);
    return result;
}

AttributedString getAttributedTimeIntervalString(double value, const Font& numberFont, const Font& textFont,
                                                 const Color& textColor, bool localized, const std::string& fallback) {
    std::string text = upperCased(getTimeIntervalString(value, localized, false, fallback));
    return getAttributedNumberString(text, numberFont, textFont, textColor);
}

AttributedString getAttributedDateTimeString(double value, const Font& numberFont, const Font& textFont,
                                             const Color& textColor) {
    return getAttributedNumberString(getDateTimeString(value), numberFont, textFont, textColor);
}

AttributedString getAttributedTimeString(platform::Date date, const Font& numberFont, const Font& textFont,
                                         const Color& textColor) {
    return getAttributedNumberString(getTimeString(date, Settings::using24HoursFormat()), numberFont, textFont,
                                     textColor);
}

AttributedString getAttributedTimesString(std::int64_t count, const Font& numberFont, const Font& textFont,
                                          const Color& textColor) {
    std::string unit = localized(count < 2 ? "DateTime.time" : "DateTime.times");
    return getAttributedNumberString(std::to_string(count) + capitalizedFirst(unit), numberFont, textFont, textColor);
}

std::optional<platform::Image> image(std::string_view text, platform::Size size, double fontSize) {
    AttributedString string(text, {Font::systemFont(fontSize), std::nullopt});
    platform::Rect measured = string.boundingRect(size);
    auto context = platform::ImageContext::begin(size, false, 0);
    if (!context) return std::nullopt;
    context->draw(string, {(size.width - measured.width()) * 0.5, (size.height - measured.height()) * 0.5});
    return context->image();
}

}  // namespace dorvane
