#include "widgets/quellane/LSQuellaneWidget.hpp"

#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/TextStyles.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using LSEntry = LSQuellaneWidget::Entry;
using LSEntryView = LSQuellaneWidget::EntryView;

LSEntry LSQuellaneWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return LSEntry{platform::Date::now(), QuellaneWidgetState::current()};
}

void LSQuellaneWidget::Provider::getSnapshot(const LSQuellaneConfigurationIntent&,
                                             const platform::TimelineProviderContext&,
                                             std::function<void(LSEntry)> completion) const {
    completion(LSEntry{platform::Date::now(), QuellaneWidgetState::current()});
}

void LSQuellaneWidget::Provider::getTimeline(const LSQuellaneConfigurationIntent&,
                                             const platform::TimelineProviderContext&,
                                             std::function<void(platform::Timeline<LSEntry>)> completion) const {
    const platform::Date now = platform::Date::now();
    LSEntry entry{now, QuellaneWidgetState::current()};
    const platform::Date reload = entry.state.nextReloadDate(now);
    completion({{std::move(entry)}, platform::TimelineReloadPolicy::after(reload)});
}

std::string LSEntryView::titleKey() const {
    if (const auto* onGoing = entry.state.onGoingValue())
        return onGoing->breakInterval ? "QuellaneWidget.TakingABreak" : "QuellaneWidget.TimeToOff";
    if (entry.state.nextQuellaneValue()) return "QuellaneWidget.Off.Title";
    return "LockScreen.QuellaneWidget.NoQuellane";
}

platform::DateInterval LSEntryView::countdownInterval(const QuellaneWidgetState::OnGoing& state) {
    return state.breakInterval.value_or(platform::DateInterval(state.start, state.end));
}

bool LSEntryView::showsRing(const platform::EnvironmentValues& env) const {
    const auto* onGoing = entry.state.onGoingValue();
    return onGoing && !onGoing->breakInterval && env.systemVersion.isAtLeast(16, 1, 0);
}

View LSEntryView::titleRow(const View& image, const Font& font) const {
    // The title before the spacer: an equal share with it cuts "Apps are free" on the rectangular face.
    return ui::HStack(
        VerticalAlignment::center, 4,
        {image,
         WidgetAssets::text(titleKey()).view().font(font).monospacedDigit().layoutPriority(1).identifier("title"),
         ui::Spacer(0)});
}

View LSEntryView::inlineView() const {
    return titleRow(lockscreen::inlineImage("lockscreen.quellane.icon.22"), textstyle::title());
}

View LSEntryView::circularView(const platform::EnvironmentValues& env) const {
    if (showsRing(env)) {
        const auto& onGoing = *entry.state.onGoingValue();
        return ui::ZStack({ui::ProgressView(platform::DateInterval(onGoing.start, onGoing.end), false,
                                            platform::nodes::ProgressLeaf::Style::circular)
                               .identifier("ring"),
                           lockscreen::image("lockscreen.quellane.icon.22")});
    }
    return ui::ZStack({ui::AccessoryWidgetBackground(), lockscreen::image("lockscreen.quellane.icon.22")});
}

View LSEntryView::rectangularView() const {
    std::vector<View> rows{
        titleRow(lockscreen::image("lockscreen.quellane.icon.14"), Font::systemFont(14, Font::Weight::semibold))
            .lineLimit(1)};
    if (const auto* next = entry.state.nextQuellaneValue()) {
        rows.push_back(quellane::beginAtText(next->at)
                           .view()
                           .font(Font::systemFont(14))
                           .lineLimit(3)
                           .minimumScaleFactor(0.8)
                           .opacity(0.8)
                           .identifier("beginAt"));
    } else if (const auto* onGoing = entry.state.onGoingValue()) {
        const platform::DateInterval interval = countdownInterval(*onGoing);
        rows.push_back(
            (Text::timerInterval(interval, std::nullopt, true, true) + WidgetAssets::text("QuellaneWidget.ToGo"))
                .view()
                .font(Font::systemFont(14))
                .lineLimit(1)
                .opacity(0.8)
                .identifier("countdown"));
        const View bar = ui::GeometryReader([interval](platform::Size size) {
            return ui::ProgressView(interval, false)
                .frame(size.width * 0.5, std::nullopt)
                .position(size.width * 0.5, size.height * 0.5)
                .scaleEffect(2);
        });
        rows.push_back(
            ui::ZStack({bar}).frame({.minWidth = 0, .maxWidth = platform::infinity, .minHeight = 8}).identifier("bar"));
    }
    rows.push_back(ui::Spacer(0));
    return ui::VStack(HorizontalAlignment::leading, 4, std::move(rows));
}

URLScheme LSEntryView::link(const platform::EnvironmentValues& env) const {
    return URLScheme::scheduleList(lockscreen::widgetContext("LSQuellaneWidget", env));
}

View LSEntryView::body(const platform::EnvironmentValues& env) const {
    View family;
    switch (env.widgetFamily.value_or(WidgetFamily::accessoryCircular)) {
        case WidgetFamily::accessoryInline:
            family = inlineView();
            break;
        case WidgetFamily::accessoryRectangular:
            family = rectangularView();
            break;
        default:
            family = circularView(env);
            break;
    }
    return family.widgetURL(link(env).url());
}

View LSQuellaneWidget::content(const LSEntry& entry) {
    return lockscreen::content(
        ui::Component("LSQuellaneWidget.EntryView", LSEntryView{entry}, {{"title", LSEntryView{entry}.titleKey()}}));
}

platform::WidgetConfiguration LSQuellaneWidget::body() const {
    return platform::IntentConfiguration(
               kind, "LSQuellaneConfigurationIntent", [] { return LSQuellaneConfigurationIntent(); },
               std::make_shared<const Provider>(), [](const LSEntry& entry) { return content(entry); })
        .configurationDisplayName("LockScreen.QuellaneWidget.Name")
        .description("LockScreen.QuellaneWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
