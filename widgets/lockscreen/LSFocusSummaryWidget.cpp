#include "widgets/lockscreen/LSFocusSummaryWidget.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/SystemInfo.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/TextStyles.hpp"
#include "widgets/shell/LSWeekChartView.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using Entry = LSFocusSummaryWidget::Entry;
using EntryView = LSFocusSummaryWidget::EntryView;

namespace {

// The drawn widget: the entry view made with the records of the moment it is drawn.
struct Drawn {
    Entry entry;
    View body(const platform::EnvironmentValues& env) const { return EntryView::reading(entry).body(env); }
};

}  // namespace

Entry Entry::make(platform::Date date, const LSFocusSummaryConfigurationIntent& configuration) {
    auto option = configuration.tag();
    return Entry{date, lockscreen::storedTag(option ? option->identifier() : std::nullopt)};
}

Entry LSFocusSummaryWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return Entry::make(platform::Date::now(), LSFocusSummaryConfigurationIntent());
}

void LSFocusSummaryWidget::Provider::getSnapshot(const LSFocusSummaryConfigurationIntent& configuration,
                                                 const platform::TimelineProviderContext&,
                                                 std::function<void(Entry)> completion) const {
    completion(Entry::make(platform::Date::now(), configuration));
}

void LSFocusSummaryWidget::Provider::getTimeline(const LSFocusSummaryConfigurationIntent& configuration,
                                                 const platform::TimelineProviderContext&,
                                                 std::function<void(platform::Timeline<Entry>)> completion) const {
    platform::Timeline<Entry> timeline;
    timeline.entries.push_back(Entry::make(platform::Date::now(), configuration));
    timeline.entries.push_back(Entry::make(platform::Date::now() + 900, configuration));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(timeline);
}

EntryView EntryView::reading(const Entry& entry) {
    return EntryView{entry, WidgetDatabase::focusTimeToday()};
}

double EntryView::todayFocusTime() const {
    if (!focusToday) return 0;
    double seconds = entry.tag ? focusToday->totalTime(entry.tag->id) : focusToday->totalTime();
    return lockscreen::clampedSeconds(seconds);
}

std::string EntryView::hoursText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", todayFocusTime() / 3600);
    return buffer;
}

Text EntryView::todayFocusText() const {
    return durationText(todayFocusTime(), textstyle::headline(textstyle::Weight::medium),
                        textstyle::footnote(textstyle::Weight::medium), true);
}

View EntryView::inlineView() const {
    if (entry.tag)
        return WidgetAssets::text("%@%@ · %@", {ui::Verbatim(entry.tag->emoji.value_or("")),
                                                ui::Verbatim(entry.tag->title), todayFocusText()})
            .view()
            .identifier("inline.text");
    return ui::HStack(VerticalAlignment::center, std::nullopt,
                      {WidgetAssets::text("%@ · %@", {WidgetAssets::text("Focus.Focus"), todayFocusText()})
                           .view()
                           .identifier("inline.text"),
                       lockscreen::inlineImage("lockscreen.focus.29")});
}

View EntryView::circularView() const {
    std::optional<FocusTimeToday::FocusTimeData> record;
    if (entry.tag && focusToday) record = focusToday->getFocusTime(entry.tag->id);
    View hours = ui::Verbatim(hoursText()).view().identifier("hours");
    if (record && record->goal()) {
        double value = todayFocusTime();
        double top = std::max(lockscreen::clampedSeconds(*record->goal()), value);
        // A goal of 0 or below with nothing done yet: an empty ring, never an empty range.
        if (!(top > 0)) top = 1;
        std::optional<View> label;
        if (entry.tag->emoji) label = ui::Verbatim(*entry.tag->emoji).view();
        return ui::LabeledGauge(value, 0, top, platform::nodes::GaugeLeaf::Style::accessoryCircular,
                                hours.minimumScaleFactor(0.8).lineLimit(1), label)
            .identifier("gauge");
    }
    if (record)
        return ui::ZStack({ui::AccessoryWidgetBackground(),
                           ui::VStack(HorizontalAlignment::center, 2,
                                      {ui::Verbatim(entry.tag->emoji.value_or("")).view().identifier("emoji"), hours})})
            .identifier("badge");
    return ui::ZStack({ui::AccessoryWidgetBackground(),
                       ui::VStack(HorizontalAlignment::center, 0,
                                  {lockscreen::image("lockscreen.focus.29").padding(platform::Edges::bottom, -3),
                                   hours.padding(platform::Edges::top, -3)})})
        .identifier("badge");
}

View EntryView::chartHeader() const {
    Text name = entry.tag ? ui::Verbatim(entry.tag->title) : WidgetAssets::text("Focus.Focus");
    View fitting = ui::ViewThatFits({WidgetAssets::text("%@ · %@", {name, todayFocusText()})
                                         .view()
                                         .minimumScaleFactor(0.8)
                                         .identifier("header.long"),
                                     todayFocusText().view().minimumScaleFactor(0.8).identifier("header.short")})
                       .font(textstyle::headline(textstyle::Weight::bold));
    View icon = entry.tag ? ui::Verbatim(entry.tag->emoji.value_or("")).view()
                          : lockscreen::image("lockscreen.focus.20", true).frame(15, 15);
    return ui::HStack(VerticalAlignment::center, 2, {icon, fitting}).identifier("chart.header");
}

EntryView::Week EntryView::week() const {
    std::optional<std::string> tagId;
    if (entry.tag) tagId = entry.tag->id;
    Week week;
    double sum = 0;
    int days = 0;
    for (const auto& day : WidgetDatabase::focusTimeThisWeek()) {
        double seconds = lockscreen::clampedSeconds(day.totalTime(tagId));
        week.points.emplace_back(day.date, seconds);
        if (seconds > 0) {
            sum += seconds;
            ++days;
        }
    }
    week.average = days > 0 ? sum / days : 0;
    return week;
}

View EntryView::rectangularView() const {
    Week days = week();
    std::vector<LSWeekChartData<double>> points;
    for (const auto& [date, seconds] : days.points) points.push_back({date, seconds});
    EntryView self = *this;
    return LSWeekChartView<double>{points, std::nullopt, days.average, [self] { return self.chartHeader(); }}.view();
}

URLScheme EntryView::link(const platform::EnvironmentValues& env) const {
    auto tag = entry.tag ? URLScheme::TagType::tag(entry.tag->id) : URLScheme::TagType::all();
    return URLScheme::viewFocus(tag, StatisticsDateRange::week, lockscreen::widgetContext("LSFocusSummaryWidget", env));
}

View EntryView::body(const platform::EnvironmentValues& env) const {
    if (!env.widgetFamily) return ui::EmptyView();
    View family;
    switch (*env.widgetFamily) {
        case WidgetFamily::accessoryInline:
            family = inlineView();
            break;
        case WidgetFamily::accessoryCircular:
            family = circularView();
            break;
        case WidgetFamily::accessoryRectangular:
            family = rectangularView();
            break;
        default:
            return ui::EmptyView();
    }
    return clearBackgroundForWidget(family).widgetURL(link(env).url());
}

platform::WidgetConfiguration LSFocusSummaryWidget::body() const {
    return platform::IntentConfiguration(
               kind, "LSFocusSummaryConfigurationIntent", [] { return LSFocusSummaryConfigurationIntent(); },
               std::make_shared<const Provider>(),
               [](const Entry& entry) {
                   if (!platform::SystemInfo::isAtLeast(16)) return ui::EmptyView();
                   return ui::Component("LSFocusSummaryWidget.EntryView", Drawn{entry},
                                        {{"tag", entry.tag ? entry.tag->id : "all"}});
               })
        .configurationDisplayName("FocusSummaryWidget.Name")
        .description("FocusSummaryWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
