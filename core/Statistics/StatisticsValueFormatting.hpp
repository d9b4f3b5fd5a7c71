#pragma once
// How a kind of figure prints its values: short on a chart's y axis, in full in
// labels and captions, and styled with its digits in a font of their own. Each
// depends only on what the values are (StatisticsValueType); the returned
// functions hold what they need and may be kept and applied to many values.
// Stateless; any thread (the texts read the settings and the region on each call).
#include <functional>
#include <string>

#include "core/Statistics/StatisticsTypes.hpp"
#include "platform/graphics/AttributedString.hpp"

namespace dorvane {

using StatisticsValueFormatter = std::function<std::string(double value)>;
using StatisticsAttributedValueFormatter = std::function<platform::AttributedString(
    double value, const platform::Font& numberFont, const platform::Font& textFont, const platform::Color& textColor)>;

// Every value first becomes a whole number as intValue() makes it (truncated,
// 0 when not finite) where the text needs one.
//
// Axis: a count as bare decimal digits ("12" for 12.9); a duration with the plain
// unit letters ("1h20m", "0s"); a time of day as its clock text ("01:00" for 90000).
StatisticsValueFormatter axisValueFormatter(StatisticsValueType valueType);
// Labels: a count as the localized "3 times"; a duration with the localized unit
// letters; a time of day as its clock text.
StatisticsValueFormatter valueFormatter(StatisticsValueType valueType);
// Styled: a count as the number and the localized word; a duration as the
// localized text in upper case, "-" for none; a time of day as its clock text.
StatisticsAttributedValueFormatter attributedValueFormatter(StatisticsValueType valueType);

}  // namespace dorvane
