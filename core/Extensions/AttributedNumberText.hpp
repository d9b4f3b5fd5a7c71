#pragma once
// Figures dressed for display: digit runs in a number font and everything else
// (units, separators, words) in a text font, all in one colour; and a text drawn
// centred into an image. These are the styled members the system adds to the
// platform's numbers, dates and strings (`String.getAttributedNumberString(…)`,
// `Double.getAttributedTimeIntervalString(…)`, `String.image(size:fontSize:)`, …),
// written as free functions named after them. Callable from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

// `String.getAttributedNumberString(numberFont:textFont:textColor:)`: every run of
// decimal digits (of any script: "٣" counts) in numberFont, the rest in textFont.
platform::AttributedString getAttributedNumberString(std::string_view text, const platform::Font& numberFont,
                                                     const platform::Font& textFont, const platform::Color& textColor);

// `Double.getAttributedTimeIntervalString(numberFont:textFont:textColor:localized:fallback:)`:
// the duration text without seconds after minutes or hours, upper-cased as a
// whole ("1H20M", the fallback too), dressed as above.
platform::AttributedString getAttributedTimeIntervalString(double value, const platform::Font& numberFont,
                                                           const platform::Font& textFont,
                                                           const platform::Color& textColor, bool localized,
                                                           const std::string& fallback);
// `Double.getAttributedDateTimeString(numberFont:textFont:textColor:)`: getDateTimeString dressed.
platform::AttributedString getAttributedDateTimeString(double value, const platform::Font& numberFont,
                                                       const platform::Font& textFont,
                                                       const platform::Color& textColor);
// `Date.getAttributedTimeString(numberFont:textFont:textColor:)`: the clock text on the
// clock the settings choose, dressed.
platform::AttributedString getAttributedTimeString(platform::Date date, const platform::Font& numberFont,
                                                   const platform::Font& textFont, const platform::Color& textColor);
// `Int.getAttributedTimesString(numberFont:textFont:textColor:)`: the count followed
// directly by the localized "DateTime.time" (below 2) or "DateTime.times" with its
// first letter upper-cased ("3Times"), dressed.
platform::AttributedString getAttributedTimesString(std::int64_t count, const platform::Font& numberFont,
                                                    const platform::Font& textFont, const platform::Color& textColor);

// `String.image(size:fontSize:)`: the text in the system font of fontSize, centred in
// a transparent image of that size at the screen's scale; none when no image of
// that size can be made.
std::optional<platform::Image> image(std::string_view text, platform::Size size, double fontSize);

}  // namespace dorvane
