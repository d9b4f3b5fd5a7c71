#pragma once
// The figure cells of the kit: the data cell (icon, figure, caption, side by side
// or stacked), the progress cell (ring beside caption and figure), the single-
// figure progress cell (ring above caption and figure, larger in StandBy) and the
// "Focus Time Today" panel. Texts keep to one line and shrink to a tenth before
// they truncate; colours follow the theme. Values; any thread.
#include <optional>
#include <string>

#include "core/Intents/IntentEnums.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"
#include "widgets/shell/DataValue.hpp"
#include "widgets/shell/ProgressBar.hpp"

namespace dorvane {

struct DataEntryView {
    enum class Direction { horizontal, vertical };

    std::optional<platform::Image> icon = std::nullopt;  // none: the "photo" symbol
    std::optional<std::string> title = std::nullopt;     // none: "-"
    std::optional<DataValue> value = std::nullopt;       // none: "-"
    Direction direction = Direction::horizontal;
    WidgetTheme theme = WidgetTheme::unknown;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

// The fraction a progress cell hands its ring: value / total for two durations or
// two counts (an absent value counts 0, an absent total 1), capped by
// `maxProgressValue`; none without a total or for figures of different kinds.
std::optional<double> progressFraction(const DataValue& value, const std::optional<DataValue>& totalValue,
                                       std::optional<double> maxProgressValue);

struct DataEntryWithProgressView {
    std::optional<platform::Image> icon = std::nullopt;
    std::optional<std::string> title = std::nullopt;  // none: no caption row
    DataValue value = DataValue::timeInterval(std::nullopt);
    std::optional<DataValue> totalValue = std::nullopt;
    std::optional<double> maxProgressValue = std::nullopt;
    std::optional<ProgressTintColors> progressTintColors = std::nullopt;
    WidgetTheme theme = WidgetTheme::unknown;

    std::optional<double> progress() const { return progressFraction(value, totalValue, maxProgressValue); }
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct SingleDataEntryWithProgressView {
    std::optional<platform::Image> icon = std::nullopt;
    std::optional<std::string> title = std::nullopt;  // none: an empty caption
    DataValue value = DataValue::timeInterval(std::nullopt);
    std::optional<DataValue> totalValue = std::nullopt;
    std::optional<double> maxProgressValue = std::nullopt;
    std::optional<ProgressTintColors> progressTintColors = std::nullopt;
    WidgetTheme theme = WidgetTheme::unknown;
    // Whether the figure is behind a lock; no caller sets it, so it is always false.
    bool locked = false;

    std::optional<double> progress() const { return progressFraction(value, totalValue, maxProgressValue); }
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct TotalTimeView {
    DataValue value = DataValue::timeInterval(std::nullopt);
    WidgetTheme theme = WidgetTheme::unknown;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
