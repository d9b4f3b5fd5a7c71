#pragma once
// The entry of the screen-time-today widget: today's record as the app-group
// suite held it when the entry was built, the figure kinds the configuration
// chose and the list the views take their cells from (the chosen kinds, then the
// remaining default kinds), the configured theme and the environment snapshot;
// with the value of a kind and the ready-made cells. The screen-time-of-days entry
// embeds one. A plain value; built and read on any one thread at a time (the
// placeholder is made once per process under a thread-safe guard).
#include <optional>
#include <vector>

#include "core/Extensions/ColorTheme.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "shared/ScreenTimeToday.hpp"
#include "widgets/shell/DataEntryViews.hpp"
#include "widgets/shell/DataValue.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

struct ScreenTimeEntry {
    platform::Date date;
    std::optional<ScreenTimeToday> data;
    std::optional<std::vector<ScreenTimeDataType>> mainItems;
    std::vector<ScreenTimeDataType> autoFillingItems;
    WidgetTheme configurationTheme = WidgetTheme::unknown;
    WidgetEnvironmentValues widgetEnvironment;

    // `init(date:mainItems:theme:)`: reads today's record from the suite now.
    ScreenTimeEntry(platform::Date date, std::optional<std::vector<ScreenTimeDataType>> mainItems, WidgetTheme theme);
    // `init(date:configuration:)`: the kinds named by the configured items, in their
    // order (items without identifier or naming no kind are dropped, repeats kept).
    static ScreenTimeEntry make(platform::Date date, const ViewScreenTimeLargerWidgetIntent& configuration);
    static ScreenTimeEntry make(platform::Date date, const ScreenTimeOfDaysConfigurationIntent& configuration);
    // The kinds of configured items as above; none when the configuration has no list.
    static std::optional<std::vector<ScreenTimeDataType>> kinds(
        const std::optional<std::vector<ScreenTimeWidgetDataType>>& items);

    // Built once per process from a fresh intent with the handler's default items
    // (screen time and pickups) at the time of the first call.
    static const ScreenTimeEntry& placeholder();

    // The figure of a kind from today's record; its payload is absent without a record.
    DataValue value(ScreenTimeDataType type) const;
    // Dark in StandBy, else system for themes 0 and 1, light for 2, dark for 3.
    ColorTheme iconColorTheme() const;
    // Dark (3) in StandBy, else the configured theme.
    WidgetTheme cellTheme() const;

    // A progress cell of the kind, of the type the caller asks for: the kind's icon,
    // title and value, the goal from the settings as total for screen time and
    // pickups, orange tints in StandBy. Goals are read each time.
    template <typename Cell>
    Cell progressCell(ScreenTimeDataType type) const {
        return Cell(icon(type), type.title(), value(type), goal(type), std::nullopt, tints(), cellTheme());
    }
    DataEntryView dataCell(ScreenTimeDataType type, DataEntryView::Direction direction) const;

private:
    std::optional<platform::Image> icon(ScreenTimeDataType type) const;
    std::optional<DataValue> goal(ScreenTimeDataType type) const;
    std::optional<ProgressTintColors> tints() const;
};

}  // namespace dorvane
