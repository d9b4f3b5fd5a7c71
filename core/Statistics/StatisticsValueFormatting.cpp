#include "core/Statistics/StatisticsValueFormatting.hpp"

#include <optional>

#include "core/Extensions/AttributedNumberText.hpp"
#include "core/Extensions/DurationFormatting.hpp"

namespace dorvane {

StatisticsValueFormatter axisValueFormatter(StatisticsValueType valueType) {
    switch (valueType) {
        case StatisticsValueType::interger:
            return [](double value) { return std::to_string(intValue(value)); };
        case StatisticsValueType::timeInterval:
            return [](double value) { return getTimeIntervalString(value, false, false, std::nullopt); };
        case StatisticsValueType::dateTime:
            break;
    }
    return [](double value) { return getDateTimeString(value); };
}

StatisticsValueFormatter valueFormatter(StatisticsValueType valueType) {
    switch (valueType) {
        case StatisticsValueType::interger:
            return [](double value) { return getTimesString(intValue(value)); };
        case StatisticsValueType::timeInterval:
            return [](double value) { return getTimeIntervalString(value, true, false, std::nullopt); };
        case StatisticsValueType::dateTime:
            break;
    }
    return [](double value) { return getDateTimeString(value); };
}

StatisticsAttributedValueFormatter attributedValueFormatter(StatisticsValueType valueType) {
    using platform::Color;
    using platform::Font;
    switch (valueType) {
        case StatisticsValueType::interger:
            return [](double value, const Font& numberFont, const Font& textFont, const Color& textColor) {
                return getAttributedTimesString(intValue(value), numberFont, textFont, textColor);
            };
        case StatisticsValueType::timeInterval:
            return [](double value, const Font& numberFont, const Font& textFont, const Color& textColor) {
                return getAttributedTimeIntervalString(value, numberFont, textFont, textColor, true, "-");
            };
        case StatisticsValueType::dateTime:
            break;
    }
    return [](double value, const Font& numberFont, const Font& textFont, const Color& textColor) {
        return getAttributedDateTimeString(value, numberFont, textFont, textColor);
    };
}

}  // namespace dorvane
