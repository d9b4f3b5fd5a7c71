#include "widgets/focus/FocusTodayWidget.hpp"

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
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
using platform::View;
using platform::WidgetFamily;

namespace {

// An image of the extension's asset catalogue, whatever bundle the host draws with.
View assetImage(const std::string& name) {
    if (auto image = platform::Image::named(name, WidgetAssets::bundle())) return ui::BitmapImage(*image);
    return ui::Image(name);
}

}  // namespace

platform::WidgetConfiguration FocusTodayWidget::body() const {
    auto configuration = platform::IntentConfiguration(
        kind, FocusSummaryConfigurationIntent::intentClassName, [] { return FocusSummaryConfigurationIntent(); },
        std::make_shared<const Provider>(), &FocusTodayWidget::content);
    return contentMarginsDisabledFromIOS17(configuration.configurationDisplayName("FocusToday.Widget.Title")
                                               .description("FocusToday.Widget.Description")
                                               .supportedFamilies({WidgetFamily::systemSmall}));
}

View FocusTodayWidget::content(const FocusTodayEntry& entry) {
    return privacySensitiveIfAvailable(
        liveEntryView(entry, [](const FocusTodayEntry& live) { return EntryView{live}.view(); }));
}

FocusTodayEntry FocusTodayWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return FocusTodayEntry{platform::Date::now(), WidgetTheme::system, static_cast<FocusSummaryContent>(1)};
}

void FocusTodayWidget::Provider::getSnapshot(const FocusSummaryConfigurationIntent& configuration,
                                             const platform::TimelineProviderContext&,
                                             std::function<void(FocusTodayEntry)> completion) const {
    completion(FocusTodayEntry{platform::Date::now(), configuration.theme(), configuration.content()});
}

void FocusTodayWidget::Provider::getTimeline(
    const FocusSummaryConfigurationIntent& configuration, const platform::TimelineProviderContext&,
    std::function<void(platform::Timeline<FocusTodayEntry>)> completion) const {
    platform::Timeline<FocusTodayEntry> timeline;
    // Now plus 0 minutes: the entry is shown from now and the system asks again after it.
    timeline.entries.push_back(FocusTodayEntry{platform::Date::now(), configuration.theme(), configuration.content()});
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(std::move(timeline));
}

View FocusTodayWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    const bool standBy = entry.widgetEnvironment.isStandBy;
    const WidgetTheme theme = entry.configurationTheme;
    const std::string suffix = standBy ? "-dark" : WidgetAssets::themeSuffix(theme);
    const bool followsSystem = theme != WidgetTheme::light && theme != WidgetTheme::dark;
    const bool dimIcon =
        theme == WidgetTheme::dark || (followsSystem && env.colorScheme == platform::ColorScheme::dark);
    const auto textColor = WidgetAssets::color("text" + suffix);
    const auto item = entry.contentItem();

    std::vector<View> children;
    View icon = assetImage(item.icon);
    if (standBy) {
        children.push_back(
            ui::resizable(icon).aspectRatio(std::nullopt, platform::ContentMode::fit).frame(std::nullopt, 69));
        children.push_back(ui::Spacer());
    } else {
        children.push_back(dvWidgetAccentableFullColor(icon).opacity(dimIcon ? 0.7 : 1));
    }
    children.push_back(
        WidgetAssets::text(item.titleKey)
            .font(standBy ? Font::systemFont(18, Font::Weight::semibold) : Font::systemFont(15, Font::Weight::medium))
            .foregroundColor(textColor)
            .lineLimit(1)
            .minimumScaleFactor(0.8)
            .padding(platform::Edges::bottom, standBy ? 0 : 4));
    const Font numberFont = Font::systemFont(25, Font::Weight::bold);
    const Font unitFont = Font::systemFont(15, Font::Weight::bold);
    platform::Text figure = item.value.isCount()
                                ? timesText(item.value.countValue(), numberFont, unitFont)
                                : durationText(item.value.durationValue(), numberFont, unitFont, false);
    children.push_back(figure.foregroundColor(textColor).view().identifier("value"));

    auto family = env.widgetFamily.value_or(WidgetFamily::systemSmall);
    auto link =
        URLScheme::viewFocus(std::nullopt, std::nullopt, URLScheme::WidgetContext("FocusTodayWidget", family, standBy))
            .url();
    View content =
        ui::VStack(HorizontalAlignment::leading, standBy ? std::optional<double>(7) : std::nullopt, std::move(children))
            .padding(platform::Edges::leading, standBy ? 0 : 15)
            .frame({.maxWidth = ui::inf, .maxHeight = ui::inf, .alignment = platform::Alignment::leading})
            .padding(standBy ? 7 : 0)
            .widgetURL(link);
    return dvContainerBackground(content, GradientView{theme}.view());
}

View FocusTodayWidget::EntryView::view() const {
    return ui::Component("FocusTodayWidget.EntryView", *this);
}

}  // namespace dorvane
