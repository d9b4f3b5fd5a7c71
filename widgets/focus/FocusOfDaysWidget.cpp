#include "widgets/focus/FocusOfDaysWidget.hpp"

#include "platform/ui/Builder.hpp"
#include "widgets/focus/StartFocusWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::HorizontalAlignment;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;

namespace {

// Opacity x under accented rendering, 1 otherwise.
double accentOpacity(const FocusOfDaysEntrySignleTag& series, double x) {
    return series.widgetEnvironment.isAccented ? x : 1;
}

// The series' icon in its own colours, `height` points high; none without an icon.
std::optional<View> fullColorIcon(const FocusOfDaysEntrySignleTag& series, double height) {
    const auto& icon = series.focusTimeOfDays.tagIcon();
    if (!icon) return std::nullopt;
    return dvWidgetAccentableRenderingMode(ui::resizable(ui::BitmapImage(*icon)),
                                           DVWidgetAccentedRenderingMode::fullColor)
        .aspectRatio(std::nullopt, platform::ContentMode::fit)
        .frame(std::nullopt, height);
}

platform::DynamicColor named(const FocusOfDaysEntrySignleTag& series, const std::string& base) {
    return WidgetAssets::color(base + series.colorSuffix());
}

std::optional<View> chart(const FocusOfDaysEntrySignleTag& series, bool isSmall, platform::ColorScheme scheme) {
    auto made = series.chartView(isSmall, scheme);
    if (!made) return std::nullopt;
    return made->view().identifier("chart");
}

View panel(const FocusOfDaysEntrySignleTag& series, WidgetFamily family, bool isStandBy, const char* identifier) {
    return widgetLink(FocusOfDaysWidget::MediumEntryView{series, true}.view().clipShape(
                          platform::Shape::roundedRectangle(10, true)),
                      FocusOfDaysWidget::seriesLink(series, family, isStandBy).url())
        .identifier(identifier);
}

}  // namespace

// ---- the widget and its provider ---------------------------------------------------

platform::WidgetConfiguration FocusOfDaysWidget::body() const {
    auto configuration = platform::IntentConfiguration(
        kind, FocusTimeOfDaysConfigurationIntent::intentClassName, [] { return FocusTimeOfDaysConfigurationIntent(); },
        std::make_shared<const Provider>(), &FocusOfDaysWidget::content);
    return contentMarginsDisabledFromIOS17(
        configuration.configurationDisplayName("FocusWeek.Widget.Title")
            .description("FocusWeek.Widget.Description")
            .supportedFamilies(withExtraLargeFromIOS15(
                {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge})));
}

View FocusOfDaysWidget::content(const FocusOfDaysEntry& entry) {
    return privacySensitiveIfAvailable(WidgetEnvironment(
        [entry](const WidgetEnvironmentValues& values) { return EntryView{entry.withEnvironment(values)}.view(); }));
}

FocusOfDaysEntry FocusOfDaysWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return FocusOfDaysEntry(platform::Date::now(), FocusTimeOfDaysConfigurationIntent());
}

void FocusOfDaysWidget::Provider::getSnapshot(const FocusTimeOfDaysConfigurationIntent& configuration,
                                              const platform::TimelineProviderContext&,
                                              std::function<void(FocusOfDaysEntry)> completion) const {
    completion(FocusOfDaysEntry(platform::Date::now(), configuration));
}

void FocusOfDaysWidget::Provider::getTimeline(
    const FocusTimeOfDaysConfigurationIntent& configuration, const platform::TimelineProviderContext&,
    std::function<void(platform::Timeline<FocusOfDaysEntry>)> completion) const {
    platform::Timeline<FocusOfDaysEntry> timeline;
    // Now plus 0 minutes: shown from now, asked again once it has been shown.
    timeline.entries.push_back(FocusOfDaysEntry(platform::Date::now(), configuration));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(std::move(timeline));
}

// ---- shared rules -------------------------------------------------------------------

WidgetTheme FocusOfDaysWidget::displayTheme(const FocusOfDaysEntrySignleTag& series) {
    return series.widgetEnvironment.isStandBy ? WidgetTheme::dark : series.configurationTheme;
}

WidgetTheme FocusOfDaysWidget::displayTheme(const FocusOfDaysEntry& entry) {
    if (entry.widgetEnvironment.isStandBy || entry.focusEntry.widgetEnvironment.isStandBy) return WidgetTheme::dark;
    return entry.focusEntry.configurationTheme;
}

URLScheme::WidgetContext FocusOfDaysWidget::widgetContext(WidgetFamily family, bool isStandBy) {
    return URLScheme::WidgetContext("FocusOfDaysWidget", family, isStandBy);
}

URLScheme FocusOfDaysWidget::seriesLink(const FocusOfDaysEntrySignleTag& series, WidgetFamily family, bool isStandBy) {
    auto tag = series.tagId ? URLScheme::TagType::tag(*series.tagId) : URLScheme::TagType::all();
    auto range = series.isMonth() ? StatisticsDateRange::month : StatisticsDateRange::week;
    return URLScheme::viewFocus(tag, range, widgetContext(family, isStandBy));
}

// ---- the views ----------------------------------------------------------------------

View FocusOfDaysWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    auto family = familyOf(env);
    switch (family) {
        case WidgetFamily::systemSmall:
            return SmallEntryView{entry.weeklyEntry}.view().widgetURL(seriesLink(entry.weeklyEntry, family).url());
        case WidgetFamily::systemMedium:
            return MediumEntryView{entry.weeklyEntry, false}.view().widgetURL(
                seriesLink(entry.weeklyEntry, family).url());
        case WidgetFamily::systemLarge:
            return LargeEntryView{entry}.view();
        case WidgetFamily::systemExtraLarge:
            if (env.isSystemAtLeast(15)) return ExtraLargeEntryView{entry}.view();
            [[fallthrough]];
        default:
            return SmallEntryView{entry.weeklyEntry}.view();
    }
}

View FocusOfDaysWidget::EntryView::view() const {
    return ui::Component("FocusOfDaysWidget.EntryView", *this);
}

View FocusOfDaysWidget::SmallEntryView::body(const platform::EnvironmentValues& env) const {
    const bool standBy = entry.widgetEnvironment.isStandBy;
    std::vector<View> header;
    if (auto icon = fullColorIcon(entry, 23)) header.push_back(*icon);
    header.push_back(ui::Verbatim(entry.focusTag.displayString())
                         .font(Font::systemFont(15, Font::Weight::medium))
                         .foregroundColor(named(entry, "text"))
                         .lineLimit(1));
    std::vector<View> children = {ui::HStack(VerticalAlignment::center, 5, std::move(header)).identifier("title")};
    if (auto drawn = chart(entry, true, env.colorScheme))
        children.push_back(drawn->padding(platform::Edges::vertical, 5));
    children.push_back(durationText(entry.totalFocusTime(), Font::systemFont(standBy ? 27 : 22, Font::Weight::bold),
                                    Font::systemFont(standBy ? 15 : 13, Font::Weight::bold), true)
                           .foregroundColor(named(entry, "text"))
                           .view()
                           .identifier("total"));
    children.push_back(WidgetAssets::text(entry.isMonth() ? "This Month" : "This Week")
                           .font(Font::systemFont(10, Font::Weight::medium))
                           .foregroundColor(named(entry, "subText"))
                           .opacity(accentOpacity(entry, 0.4))
                           .identifier("period"));
    View stack = ui::VStack(HorizontalAlignment::leading, 0, std::move(children)).padding(standBy ? 7 : 15);
    return dvContainerBackground(ui::ZStack({stack}), GradientView{displayTheme(entry)}.view());
}

View FocusOfDaysWidget::SmallEntryView::view() const {
    return ui::Component("FocusOfDaysWidget.SmallEntryView", *this);
}

View FocusOfDaysWidget::MediumEntryView::body(const platform::EnvironmentValues& env) const {
    const auto& goal = entry.focusTimeOfDays.goal();
    const auto text = named(entry, "text");
    const auto subText = named(entry, "subText");
    const Font titleFont = Font::systemFont(10, Font::Weight::medium);

    auto name = ui::Verbatim(entry.focusTag.displayString())
                    .font(Font::systemFont(13, Font::Weight::semibold))
                    .foregroundColor(text);
    auto icon = fullColorIcon(entry, 24);
    View header;
    if (goal) {
        std::vector<View> parts;
        if (icon) parts.push_back(*icon);
        parts.push_back(name.lineLimit(1).minimumScaleFactor(0.7));
        header = ui::HStack(VerticalAlignment::center, 5, std::move(parts));
    } else {
        std::vector<View> parts;
        if (icon) parts.push_back(*icon);
        parts.push_back(name.lineLimit(2));
        header = ui::VStack(HorizontalAlignment::leading, 10, std::move(parts));
    }

    View totals = ui::VStack(HorizontalAlignment::leading, 0,
                             {WidgetAssets::text(entry.isMonth() ? "Monthly Total" : "Weekly Total")
                                  .font(titleFont)
                                  .foregroundColor(subText)
                                  .opacity(accentOpacity(entry, 0.4)),
                              durationText(entry.totalFocusTime(), Font::systemFont(20, Font::Weight::bold),
                                           Font::systemFont(12, Font::Weight::bold), false)
                                  .foregroundColor(text)
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.7)
                                  .identifier("total")});

    std::vector<View> column = {ui::HStack({ui::Spacer()}), header.identifier("title"), ui::Spacer(0), totals};
    if (goal) {
        auto days = platform::Text::verbatim(std::to_string(entry.goalReachedDays()));
        auto figure = (WidgetAssets::text("%lld", {days}).font(Font::systemFont(20, Font::Weight::bold)) +
                       WidgetAssets::text("d").font(Font::systemFont(12, Font::Weight::bold)))
                          .foregroundColor(text);
        column.push_back(ui::Spacer(0));
        column.push_back(
            ui::VStack(HorizontalAlignment::leading, 0,
                       {WidgetAssets::text("FocusOfDays.ReachGoal").font(titleFont).foregroundColor(subText),
                        figure.view().identifier("goalReachedDays")}));
    }
    View left = ui::VStack(HorizontalAlignment::leading, 0, std::move(column))
                    .padding(platform::EdgeInsets{15, 15, 20, 10})
                    .frame(107, std::nullopt);

    std::vector<View> layers;
    const auto background1 = named(entry, "background1");
    if (!displayInExtraLargeWidget)
        layers.push_back(ui::ColorView(background1).opacity(accentOpacity(entry, 0.05)).identifier("chartPanel"));
    if (auto drawn = chart(entry, false, env.colorScheme))
        layers.push_back(drawn->padding(platform::Edges::leading, 9).padding(platform::Edges::vertical, 26));
    View stack = ui::HStack(VerticalAlignment::center, 0, {left, ui::ZStack(std::move(layers))});
    if (displayInExtraLargeWidget)
        return stack.background(ui::ColorView(background1).opacity(accentOpacity(entry, 0.05)).identifier("panel"));
    return dvContainerBackground(stack, GradientView{displayTheme(entry)}.view());
}

View FocusOfDaysWidget::MediumEntryView::view() const {
    return ui::Component("FocusOfDaysWidget.MediumEntryView", *this,
                         {{"displayInExtraLargeWidget", displayInExtraLargeWidget ? "true" : "false"}});
}

View FocusOfDaysWidget::LargeEntryView::body(const platform::EnvironmentValues& env) const {
    auto family = familyOf(env);
    bool standBy = entry.widgetEnvironment.isStandBy;
    View stack = ui::VStack(HorizontalAlignment::center, 10,
                            {panel(entry.weeklyEntry, family, standBy, "panel.first"),
                             panel(entry.monthlyEntry, family, standBy, "panel.second")})
                     .padding(14)
                     .frame({.minWidth = 0, .maxWidth = ui::inf});
    return dvContainerBackground(stack, GradientView{displayTheme(entry)}.view());
}

View FocusOfDaysWidget::LargeEntryView::view() const {
    return ui::Component("FocusOfDaysWidget.LargeEntryView", *this);
}

View FocusOfDaysWidget::ExtraLargeEntryView::body(const platform::EnvironmentValues& env) const {
    auto family = familyOf(env);
    bool standBy = entry.widgetEnvironment.isStandBy;
    View startFocus = StartFocusWidget::LargeEntryView{entry.focusEntry, true}.view().widgetURL(
        URLScheme::viewFocus(std::nullopt, std::nullopt, widgetContext(family, standBy)).url());
    View panels = ui::VStack(HorizontalAlignment::center, 10,
                             {panel(entry.weeklyEntry, family, standBy, "panel.first"),
                              panel(entry.monthlyEntry, family, standBy, "panel.second")})
                      .padding(platform::Edges::vertical, 14)
                      .frame({.minWidth = 0, .maxWidth = ui::inf})
                      .padding(platform::Edges::trailing, 14);
    View stack = ui::HStack(VerticalAlignment::center, 14, {startFocus, panels});
    return dvContainerBackground(stack, GradientView{displayTheme(entry)}.view());
}

View FocusOfDaysWidget::ExtraLargeEntryView::view() const {
    return ui::Component("FocusOfDaysWidget.ExtraLargeEntryView", *this);
}

}  // namespace dorvane
