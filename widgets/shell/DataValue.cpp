#include "widgets/shell/DataValue.hpp"

#include <array>
#include <cmath>
#include <string>

#include "core/Extensions/DateText.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {
namespace {

constexpr std::array<double, 3> numberSizes{16, 20, 28};
constexpr std::array<double, 3> unitSizes{12, 12, 14};

platform::Font bold(double size) {
    return platform::Font::systemFont(size, platform::Font::Weight::bold);
}

// The number in plain decimal digits, then the unit key, both bold.
platform::Text piece(std::int64_t number, const char* unit, double numberSize, double unitSize) {
    return platform::Text::verbatim(std::to_string(number)).font(bold(numberSize)) +
           WidgetAssets::text(unit).font(bold(unitSize));
}

}  // namespace

double DataValue::TextSize::numberSize() const {
    return preset_ < 0 ? number_ : numberSizes[static_cast<std::size_t>(preset_)];
}

double DataValue::TextSize::unitSize() const {
    return preset_ < 0 ? unit_ : unitSizes[static_cast<std::size_t>(preset_)];
}

std::optional<double> DataValue::timeIntervalValue() const {
    const auto* value = std::get_if<0>(&value_);
    return value ? *value : std::nullopt;
}

std::optional<std::int64_t> DataValue::timesValue() const {
    const auto* value = std::get_if<1>(&value_);
    return value ? *value : std::nullopt;
}

std::optional<platform::Date> DataValue::dateValue() const {
    const auto* value = std::get_if<2>(&value_);
    return value ? *value : std::nullopt;
}

platform::Text DataValue::text(TextSize size) const {
    const double numberSize = size.numberSize();
    const double unitSize = size.unitSize();
    switch (kind()) {
        case Kind::timeInterval: {
            double value = timeIntervalValue().value_or(0);
            if (!std::isfinite(value) || value < 0) value = 0;
            const std::int64_t seconds = intValue(value);
            const std::int64_t hours = roundToHours(value);
            platform::Text text = platform::Text::verbatim("");
            if (hours >= 1) text = text + piece(hours, "H", numberSize, unitSize);
            const std::int64_t withinHour = (seconds - days(value) * 86400) % 3600;
            if (withinHour < 60) {
                if (hours < 1) text = text + piece(withinHour % 60, "S", numberSize, unitSize);
            } else {
                text = text + piece(withinHour / 60, "M", numberSize, unitSize);
            }
            return text;
        }
        case Kind::times: {
            const std::int64_t count = timesValue().value_or(0);
            return piece(count, count > 1 ? "times" : "time", numberSize, unitSize);
        }
        case Kind::date: {
            const auto date = dateValue();
            const std::string shown = date ? getTimeString(*date, Settings::using24HoursFormat()) : "-";
            return platform::Text::verbatim(shown).font(bold(numberSize));
        }
    }
    return platform::Text::verbatim("");
}

}  // namespace dorvane
