#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Edges;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using Data = ScreenTimeOfDaysEntrySingleData;

namespace {

// The appearance of one figure's views: its theme (dark in StandBy) and the colours
// and icon theme that follow from it.
struct Look {
    WidgetTheme theme;
    platform::DynamicColor text;
    platform::DynamicColor label;
    platform::DynamicColor panel;
    ColorTheme iconTheme;
    double labelOpacity;
    double panelOpacity;
};

Look lookOf(const Data& data) {
    const auto& environment = data.widgetEnvironment;
    const WidgetTheme theme = environment.isStandBy ? WidgetTheme::dark : data.configurationTheme;
    ColorTheme iconTheme = ColorTheme::system;
    if (environment.isStandBy || data.configurationTheme == WidgetTheme::dark)
        iconTheme = ColorTheme::dark;
    else if (data.configurationTheme == WidgetTheme::light)
        iconTheme = ColorTheme::light;
    return {theme,
            WidgetAssets::themedColor("text", theme),
            WidgetAssets::themedColor("subText", theme),
            WidgetAssets::themedColor("background1", theme),
            iconTheme,
            environment.isAccented ? 0.4 : 1,
            environment.isAccented ? 0.05 : 1};
}

View labelText(const std::string& key, const Look& look) {
    return WidgetAssets::text(key)
        .font(Font::systemFont(10, Font::Weight::medium))
        .foregroundColor(look.label)
        .opacity(look.labelOpacity);
}

View panelColor(const Look& look) {
    return ui::ColorView(look.panel).opacity(look.panelOpacity);
}

View gradient(const Look& look) {
    return GradientView(look.theme).view();
}

// The icon of the figure's kind, kept in its own colours under accented rendering; nothing without one.
std::optional<View> iconView(const Data& data, const Look& look) {
    auto image = data.screenTimeType.icon(look.iconTheme);
    if (!image) return std::nullopt;
    View view = ui::resizable(ui::BitmapImage(*image));
    return dvWidgetAccentableRenderingMode(view, DVWidgetAccentedRenderingMode::fullColor)
        .aspectRatio(std::nullopt, platform::ContentMode::fit)
        .frame(std::nullopt, 20)
        .identifier("icon");
}

}  // namespace

Text summaryValueText(const ScreenTimeValue& value, const Font& numberFont, const Font& unitFont,
                      const platform::DynamicColor& color) {
    Text text = Text::verbatim("--").font(numberFont);
    if (auto payload = value.realValue()) {
        switch (value.kind()) {
            case ScreenTimeValue::Kind::timeInterval:
                text = durationText(*payload, numberFont, unitFont, true);
                break;
            case ScreenTimeValue::Kind::times:
                text = timesText(*value.countValue(), numberFont, unitFont);
                break;
            case ScreenTimeValue::Kind::dateOffset: {
                // From the seconds themselves: a clock change today must not shift it.
                auto clock = clockTimeText(*payload);
                text = Text::verbatim(clock.time).font(numberFont) + Text::verbatim(clock.period).font(unitFont);
                break;
            }
        }
    }
    return text.foregroundColor(color);
}

platform::URL ScreenTimeOfDaysWidget::link(const Data& data, WidgetFamily family, bool isStandBy) {
    const StatisticsDateRange range =
        data.dateRange == DateRange::monthly ? StatisticsDateRange::month : StatisticsDateRange::week;
    return URLScheme::viewScreenTime(data.screenTimeType, range,
                                     URLScheme::WidgetContext("ScreenTimeOfDaysWidget", family, isStandBy))
        .url();
}

View ScreenTimeOfDaysWidget::EntryView::view() const {
    return ui::Component("ScreenTimeOfDaysWidget.EntryView", *this);
}

View ScreenTimeOfDaysWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    const platform::URL url = link(entry.weeklyEntry, family, entry.weeklyEntry.widgetEnvironment.isStandBy);
    switch (family) {
        case WidgetFamily::systemMedium:
            return MediumEntryView{entry.weeklyEntry, false}.view().widgetURL(url);
        case WidgetFamily::systemLarge:
            return LargeEntryView{entry}.view();
        case WidgetFamily::systemExtraLarge:
            return ExtraLargeEntryView{entry}.view();
        default:
            return SmallEntryView{entry.weeklyEntry}.view().widgetURL(url);
    }
}

View ScreenTimeOfDaysWidget::SmallEntryView::view() const {
    return ui::Component("ScreenTimeOfDaysWidget.SmallEntryView", *this);
}

View ScreenTimeOfDaysWidget::SmallEntryView::body(const platform::EnvironmentValues& env) const {
    const Look look = lookOf(entry);
    const bool isStandBy = entry.widgetEnvironment.isStandBy;
    View title = Text::verbatim(entry.item.displayString())
                     .font(Font::systemFont(15, isStandBy ? Font::Weight::semibold : Font::Weight::medium))
                     .foregroundColor(look.text)
                     .identifier("title");
    View chart = entry.chartView(true, env.colorScheme).view().padding(Edges::top | Edges::bottom, 5);
    View average = summaryValueText(entry.averageValue(entry.screenTimeType),
                                    Font::systemFont(isStandBy ? 27 : 22, Font::Weight::bold),
                                    Font::systemFont(isStandBy ? 15 : 13, Font::Weight::bold), look.text)
                       .view()
                       .identifier("average");
    View stack = ui::VStack(HorizontalAlignment::leading, 0, {title, chart, average, labelText("Daily Avg.", look)})
                     .padding(isStandBy ? 7 : 15);
    return dvContainerBackground(stack, gradient(look));
}

View ScreenTimeOfDaysWidget::MediumEntryView::view() const {
    return ui::Component("ScreenTimeOfDaysWidget.MediumEntryView", *this,
                         {{"displayInExtraLargeWidget", displayInExtraLargeWidget ? "true" : "false"}});
}

View ScreenTimeOfDaysWidget::MediumEntryView::body(const platform::EnvironmentValues& env) const {
    const Look look = lookOf(entry);
    const auto total = entry.totalValue(entry.screenTimeType);
    const auto icon = iconView(entry, look);
    View title = Text::verbatim(entry.item.displayString())
                     .font(Font::systemFont(13, Font::Weight::semibold))
                     .foregroundColor(look.text)
                     .identifier("title");
    auto summary = [&look](const std::string& key, const ScreenTimeValue& value, const std::string& id) {
        View number = summaryValueText(value, Font::systemFont(20, Font::Weight::bold),
                                       Font::systemFont(12, Font::Weight::bold), look.text)
                          .view()
                          .lineLimit(1)
                          .minimumScaleFactor(0.7);
        return ui::VStack(HorizontalAlignment::leading, 0, {labelText(key, look), number}).identifier(id);
    };

    // The title goes before the spacers (as the stacked data cell's texts do): an
    // equal share would leave it one line, cut, where the column has room for two.
    std::vector<View> column{ui::HStack({ui::Spacer()}), ui::Spacer(0)};
    if (!total) {
        if (icon) column.push_back(*icon);
        column.push_back(ui::Spacer(0));
        column.push_back(ui::VStack(HorizontalAlignment::leading, 0, {title.layoutPriority(1), ui::Spacer(0)})
                             .frame({.maxHeight = 36})
                             .padding(Edges::top, -5)
                             .layoutPriority(1));
    } else {
        std::vector<View> row;
        if (icon) row.push_back(*icon);
        row.push_back(title.minimumScaleFactor(0.7));
        // Its height before the spacers' share: an equal share sets "Screen Time" at 0.75 on one line.
        column.push_back(ui::HStack(VerticalAlignment::center, 5, row).layoutPriority(1));
        column.push_back(ui::Spacer(0));
        column.push_back(
            summary(entry.dateRange == DateRange::monthly ? "Monthly Total" : "Weekly Total", *total, "total"));
    }
    column.push_back(ui::Spacer(0));
    View average = summary("Daily Avg.", entry.averageValue(entry.screenTimeType), "average");
    column.push_back(total ? average : average.padding(Edges::bottom, 7));
    column.push_back(ui::Spacer(0));

    View textColumn = ui::VStack(HorizontalAlignment::leading, 0, column)
                          .padding(Edges::leading, 15)
                          .padding(Edges::trailing, 10)
                          .frame(107, std::nullopt);
    std::vector<View> chartSide;
    if (!displayInExtraLargeWidget) chartSide.push_back(panelColor(look));
    chartSide.push_back(entry.chartView(false, env.colorScheme)
                            .view()
                            .padding(Edges::leading, 9)
                            .padding(Edges::top | Edges::bottom, 26));
    View stack =
        ui::ZStack(Alignment::center,
                   {ui::HStack(VerticalAlignment::center, 0, {textColumn, ui::ZStack(Alignment::center, chartSide)})});
    if (displayInExtraLargeWidget) return stack.background(panelColor(look));
    return dvContainerBackground(stack, gradient(look));
}

namespace {

// One figure as a panel of the large and extra-large widgets: a link to its own statistics.
View panel(const Data& data, WidgetFamily family, bool isStandBy, const std::string& id) {
    View medium = ScreenTimeOfDaysWidget::MediumEntryView{data, true}.view().identifier(id);
    return widgetLink(medium, ScreenTimeOfDaysWidget::link(data, family, isStandBy))
        .clipShape(platform::Shape::roundedRectangle(10, true));
}

// Dark in StandBy, else the theme of today's figures.
WidgetTheme largeTheme(const ScreenTimeOfDaysEntry& entry) {
    return entry.widgetEnvironment.isStandBy ? WidgetTheme::dark : entry.screenTimeEntry.cellTheme();
}

View panels(const ScreenTimeOfDaysEntry& entry, WidgetFamily family) {
    const bool isStandBy = entry.widgetEnvironment.isStandBy;
    return ui::VStack(HorizontalAlignment::center, 10,
                      {panel(entry.weeklyEntry, family, isStandBy, "panel.first"),
                       panel(entry.monthlyEntry, family, isStandBy, "panel.second")});
}

}  // namespace

View ScreenTimeOfDaysWidget::LargeEntryView::view() const {
    return ui::Component("ScreenTimeOfDaysWidget.LargeEntryView", *this);
}

View ScreenTimeOfDaysWidget::LargeEntryView::body(const platform::EnvironmentValues& env) const {
    View stack = panels(entry, familyOf(env)).padding(14).frame({.minWidth = 0, .maxWidth = ui::inf});
    return dvContainerBackground(stack, GradientView(largeTheme(entry)).view());
}

View ScreenTimeOfDaysWidget::ExtraLargeEntryView::view() const {
    return ui::Component("ScreenTimeOfDaysWidget.ExtraLargeEntryView", *this);
}

View ScreenTimeOfDaysWidget::ExtraLargeEntryView::body(const platform::EnvironmentValues& env) const {
    View today = ScreenTimeTodayWidget::LargeEntryView{entry.screenTimeEntry, true}.view().frame(
        {.minWidth = 0, .maxWidth = ui::inf});
    View right = panels(entry, familyOf(env))
                     .padding(Edges::top | Edges::bottom, 14)
                     .frame({.minWidth = 0, .maxWidth = ui::inf})
                     .padding(Edges::trailing, 14);
    View stack = ui::HStack(VerticalAlignment::center, 14, {today, right});
    return dvContainerBackground(stack, GradientView(largeTheme(entry)).view());
}

ScreenTimeOfDaysEntry ScreenTimeOfDaysWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return ScreenTimeOfDaysEntry(platform::Date::now(), ScreenTimeOfDaysConfigurationIntent());
}

void ScreenTimeOfDaysWidget::Provider::getSnapshot(const ScreenTimeOfDaysConfigurationIntent& configuration,
                                                   const platform::TimelineProviderContext&,
                                                   std::function<void(ScreenTimeOfDaysEntry)> completion) const {
    completion(ScreenTimeOfDaysEntry(platform::Date::now(), configuration));
}

void ScreenTimeOfDaysWidget::Provider::getTimeline(
    const ScreenTimeOfDaysConfigurationIntent& configuration, const platform::TimelineProviderContext&,
    std::function<void(platform::Timeline<ScreenTimeOfDaysEntry>)> completion) const {
    platform::Timeline<ScreenTimeOfDaysEntry> timeline;
    timeline.entries.push_back(ScreenTimeOfDaysEntry(platform::Date::now(), configuration));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(std::move(timeline));
}

View ScreenTimeOfDaysWidget::content(const ScreenTimeOfDaysEntry& entry) {
    return privacySensitiveIfAvailable(WidgetEnvironment(
        [entry](const WidgetEnvironmentValues& values) { return EntryView{entry.withEnvironment(values)}.view(); }));
}

platform::WidgetConfiguration ScreenTimeOfDaysWidget::body() const {
    auto configuration = platform::IntentConfiguration(
        kind, ScreenTimeOfDaysConfigurationIntent::intentClassName,
        std::function<ScreenTimeOfDaysConfigurationIntent()>([] { return ScreenTimeOfDaysConfigurationIntent(); }),
        std::make_shared<const Provider>(), &content);
    return contentMarginsDisabledFromIOS17(
        configuration.configurationDisplayName("ScreenWeek.Widget.Title")
            .description("ScreenWeek.Widget.Description")
            .supportedFamilies(withExtraLargeFromIOS15(
                {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge})));
}

}  // namespace dorvane
