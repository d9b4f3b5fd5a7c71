#include "widgets/screentime/ScreenTimeTodayWidget.hpp"

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Edges;
using platform::HorizontalAlignment;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;

namespace {

// The cell of a slot as a link to its kind's statistics; the empty view past the list's end.
template <typename MakeCell>
std::optional<View> slot(const ScreenTimeEntry& entry, std::size_t position, WidgetFamily family, MakeCell makeCell) {
    if (position >= entry.autoFillingItems.size()) return std::nullopt;
    const ScreenTimeDataType type = entry.autoFillingItems[position];
    View cell = makeCell(type).identifier("slot." + std::to_string(position));
    return widgetLink(cell, ScreenTimeTodayWidget::link(type, family, entry.widgetEnvironment.isStandBy));
}

std::vector<View> slots(const ScreenTimeEntry& entry, std::size_t from, std::size_t to, WidgetFamily family,
                        const std::function<View(ScreenTimeDataType)>& makeCell) {
    std::vector<View> views;
    for (std::size_t position = from; position < to; ++position)
        if (auto view = slot(entry, position, family, makeCell)) views.push_back(*view);
    return views;
}

View progressCell(const ScreenTimeEntry& entry, ScreenTimeDataType type) {
    return entry.progressCell<DataEntryWithProgressView>(type).view();
}

View dataCell(const ScreenTimeEntry& entry, ScreenTimeDataType type, DataEntryView::Direction direction) {
    return entry.dataCell(type, direction).view();
}

// The panel behind the data cells: "background1" of the theme (dark in StandBy),
// nearly transparent in accented rendering, in the container's own shape.
View panelFill(const View& content, const ScreenTimeEntry& entry) {
    const WidgetTheme theme = entry.widgetEnvironment.isStandBy ? WidgetTheme::dark : entry.configurationTheme;
    const auto color = WidgetAssets::themedColor("background1", theme);
    View fill = ui::Fill(platform::Shape::containerRelative(), platform::Paint(color))
                    .opacity(entry.widgetEnvironment.isAccented ? 0.05 : 1);
    return content.background(fill);
}

View withGradient(const View& content, const ScreenTimeEntry& entry) {
    return dvContainerBackground(content, GradientView(entry.cellTheme()).view());
}

}  // namespace

platform::URL ScreenTimeTodayWidget::link(const std::optional<ScreenTimeDataType>& type, WidgetFamily family,
                                          bool isStandBy) {
    return URLScheme::viewScreenTime(type, std::nullopt,
                                     URLScheme::WidgetContext("ScreenTimeTodayWidget", family, isStandBy))
        .url();
}

View ScreenTimeTodayWidget::EntryView::view() const {
    return ui::Component("ScreenTimeTodayWidget.EntryView", *this);
}

View ScreenTimeTodayWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    switch (familyOf(env)) {
        case WidgetFamily::systemSmall:
            return SmallEntryView{entry}.view();
        case WidgetFamily::systemMedium:
            return MediumEntryView{entry}.view();
        default:
            return LargeEntryView{entry, false}.view();
    }
}

View ScreenTimeTodayWidget::SmallEntryView::view() const {
    return ui::Component("ScreenTimeTodayWidget.SmallEntryView", *this);
}

View ScreenTimeTodayWidget::SmallEntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    const bool isStandBy = entry.widgetEnvironment.isStandBy;
    std::vector<View> children;
    if (!entry.mainItems || entry.mainItems->size() < 2) {
        auto single = slot(entry, 0, family, [this](ScreenTimeDataType type) {
            return entry.progressCell<SingleDataEntryWithProgressView>(type).view();
        });
        if (single) children.push_back(*single);
    } else {
        auto cell = [this](ScreenTimeDataType type) { return progressCell(entry, type); };
        auto first = slot(entry, 0, family, cell);
        auto second = slot(entry, 1, family, cell);
        if (isStandBy) {
            std::vector<View> column{ui::Spacer(0)};
            if (first) column.push_back(*first);
            column.push_back(ui::Spacer(0));
            column.push_back(ui::Spacer(0));
            if (second) column.push_back(*second);
            column.push_back(ui::Spacer(0));
            children.push_back(ui::VStack(HorizontalAlignment::center, 0, column).padding(Edges::horizontal, 7));
        } else {
            std::vector<View> column;
            if (first) column.push_back(*first);
            if (second) column.push_back(*second);
            children.push_back(ui::VStack(HorizontalAlignment::center, std::nullopt, column).padding());
        }
    }
    View stack = ui::ZStack(Alignment::center, children).widgetURL(link(std::nullopt, family, isStandBy));
    return withGradient(stack, entry);
}

View ScreenTimeTodayWidget::MediumEntryView::view() const {
    return ui::Component("ScreenTimeTodayWidget.MediumEntryView", *this);
}

View ScreenTimeTodayWidget::MediumEntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    auto progress = [this](ScreenTimeDataType type) { return progressCell(entry, type); };
    auto data = [this](ScreenTimeDataType type) { return dataCell(entry, type, DataEntryView::Direction::horizontal); };
    View top = ui::HStack(VerticalAlignment::center, 10, slots(entry, 0, 2, family, progress)).padding();
    View panel = ui::HStack(VerticalAlignment::center, 10, slots(entry, 2, 5, family, data))
                     .padding()
                     .frame({.maxHeight = ui::inf});
    View column = ui::VStack(HorizontalAlignment::center, 0, {top, panelFill(panel, entry).identifier("panel")});
    return withGradient(ui::ZStack(Alignment::center, {column}), entry);
}

View ScreenTimeTodayWidget::LargeEntryView::view() const {
    return ui::Component("ScreenTimeTodayWidget.LargeEntryView", *this,
                         {{"displayInExtraLargeWidget", displayInExtraLargeWidget ? "true" : "false"}});
}

View ScreenTimeTodayWidget::LargeEntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    auto progress = [this](ScreenTimeDataType type) { return progressCell(entry, type); };
    auto data = [this](ScreenTimeDataType type) { return dataCell(entry, type, DataEntryView::Direction::vertical); };
    View top = ui::HStack(VerticalAlignment::center, 10, slots(entry, 0, 2, family, progress))
                   .frame({.maxHeight = 60})
                   .padding();
    // The rows' cells hold spacers, so rows and the spacer between them are equally
    // flexible; the rows go first, or an equal third would leave their texts no room.
    View rows =
        ui::VStack(HorizontalAlignment::center, std::nullopt,
                   {ui::HStack(VerticalAlignment::center, 10, slots(entry, 2, 6, family, data)).layoutPriority(1),
                    ui::Spacer(0),
                    ui::HStack(VerticalAlignment::center, 10, slots(entry, 6, 10, family, data)).layoutPriority(1)})
            .padding();
    View panel = displayInExtraLargeWidget ? rows : panelFill(rows, entry);
    View column = ui::VStack(HorizontalAlignment::center, 0, {top, panel.identifier("panel")});
    if (displayInExtraLargeWidget) return column;
    return withGradient(column, entry);
}

ScreenTimeEntry ScreenTimeTodayWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return ScreenTimeEntry::placeholder();
}

void ScreenTimeTodayWidget::Provider::getSnapshot(const ViewScreenTimeLargerWidgetIntent& configuration,
                                                  const platform::TimelineProviderContext&,
                                                  std::function<void(ScreenTimeEntry)> completion) const {
    completion(ScreenTimeEntry::make(platform::Date::now(), configuration));
}

void ScreenTimeTodayWidget::Provider::getTimeline(
    const ViewScreenTimeLargerWidgetIntent& configuration, const platform::TimelineProviderContext&,
    std::function<void(platform::Timeline<ScreenTimeEntry>)> completion) const {
    platform::Timeline<ScreenTimeEntry> timeline;
    timeline.entries.push_back(ScreenTimeEntry::make(platform::Date::now(), configuration));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(std::move(timeline));
}

View ScreenTimeTodayWidget::content(const ScreenTimeEntry& entry) {
    return privacySensitiveIfAvailable(
        liveEntryView(entry, [](const ScreenTimeEntry& live) { return EntryView{live}.view(); }));
}

platform::WidgetConfiguration ScreenTimeTodayWidget::body() const {
    auto configuration = platform::IntentConfiguration(
        kind, ViewScreenTimeLargerWidgetIntent::intentClassName,
        std::function<ViewScreenTimeLargerWidgetIntent()>([] { return ViewScreenTimeLargerWidgetIntent(); }),
        std::make_shared<const Provider>(), &content);
    return contentMarginsDisabledFromIOS17(
        configuration.configurationDisplayName("Screen Time Larger Widget")
            .description("Display screen time data, and other items.")
            .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}));
}

}  // namespace dorvane
