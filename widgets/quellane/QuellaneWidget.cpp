#include "widgets/quellane/QuellaneWidget.hpp"

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/appintents/AppIntent.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "widgets/quellane/QuellaneAppIntent.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;
using Entry = QuellaneWidget::Entry;

bool Entry::isLight() const {
    if (widgetEnvironment.isStandBy) return false;
    if (configurationTheme == WidgetTheme::light) return true;
    if (configurationTheme == WidgetTheme::dark) return false;
    return widgetEnvironment.colorScheme == platform::ColorScheme::light;
}

std::string Entry::textSuffix() const {
    return widgetEnvironment.isStandBy ? "-dark" : WidgetAssets::themeSuffix(configurationTheme);
}

platform::DynamicColor Entry::subTextColor() const {
    if (widgetEnvironment.isAccented) return platform::Color::white(1, 0.5);
    return WidgetAssets::color("subText" + textSuffix());
}

platform::DynamicColor Entry::textColor() const {
    return WidgetAssets::color("text" + textSuffix());
}

std::vector<std::string> Entry::backgroundColorNames() const {
    if (widgetEnvironment.isStandBy) return {};
    const std::string suffix = WidgetAssets::themeSuffix(configurationTheme);
    if (isLight()) return {"gradientBackgroundStart" + suffix, "gradientBackgroundEnd" + suffix};
    return {"gradientBackgroundStart" + suffix};
}

View Entry::background() const {
    const auto names = backgroundColorNames();
    if (names.empty()) return ui::ColorView(platform::Color::clear());
    if (names.size() == 1) return ui::ColorView(WidgetAssets::color(names[0]));
    return ui::Gradient(platform::LinearGradient::evenly({WidgetAssets::color(names[0]), WidgetAssets::color(names[1])},
                                                         platform::UnitPoint::topLeading(),
                                                         platform::UnitPoint::bottomTrailing()));
}

Entry QuellaneWidget::Provider::entry(platform::Date now, const QuellaneConfigurationIntent& configuration) {
    return Entry{now, QuellaneWidgetState::current(),
                 static_cast<WidgetTheme>(static_cast<std::int64_t>(configuration.theme())),
                 WidgetEnvironmentValues::default_()};
}

Entry QuellaneWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return Entry{platform::Date::now(), QuellaneWidgetState::current(), WidgetTheme::system,
                 WidgetEnvironmentValues::default_()};
}

void QuellaneWidget::Provider::getSnapshot(const QuellaneConfigurationIntent& configuration,
                                           const platform::TimelineProviderContext&,
                                           std::function<void(Entry)> completion) const {
    completion(entry(platform::Date::now(), configuration));
}

void QuellaneWidget::Provider::getTimeline(const QuellaneConfigurationIntent& configuration,
                                           const platform::TimelineProviderContext&,
                                           std::function<void(platform::Timeline<Entry>)> completion) const {
    const platform::Date now = platform::Date::now();
    Entry made = entry(now, configuration);
    const platform::Date reload = made.state.nextReloadDate(now);
    completion({{std::move(made)}, platform::TimelineReloadPolicy::after(reload)});
}

namespace quellane {

std::string beginAtTimeText(platform::Date at) {
    const std::string clock = getTimeString(at, Settings::using24HoursFormat());
    if (isTodayInCurrentRegion(at)) return clock;
    return getDateAndMonthString(at) + ", " + clock;
}

platform::Text beginAtText(platform::Date at) {
    return WidgetAssets::text("QuellaneWidget.Off.Subtitle.BeginAt", {platform::Text::verbatim(beginAtTimeText(at))});
}

View breakButton(const Entry& entry, const QuellaneWidgetState::OnGoing& state, double size) {
    const bool breaking = state.breakInterval.has_value();
    QuellaneWidget::BreakActionButton label{
        entry,
        breaking ? QuellaneWidget::BreakActionButton::Action::stop : QuellaneWidget::BreakActionButton::Action::start,
        size, !breaking && state.remainBreakDuration < 1};
    return platform::Button(std::make_shared<QuellaneAppIntent>(!breaking), label.view()).identifier("button.break");
}

}  // namespace quellane

URLScheme QuellaneWidget::EntryView::link(const platform::EnvironmentValues& env) const {
    return URLScheme::scheduleList(
        URLScheme::WidgetContext("QuellaneWidget", env.widgetFamily.value_or(platform::WidgetFamily::systemSmall),
                                 entry.widgetEnvironment.isStandBy));
}

View QuellaneWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    const bool small = env.widgetFamily == platform::WidgetFamily::systemSmall;
    View layout = small ? SmallEntryView{entry}.view() : MediumEntryView{entry}.view();
    return ui::ZStack({layout}).widgetURL(link(env).url());
}

View QuellaneWidget::content(const Entry& entry) {
    if (!platform::SystemInfo::isAtLeast(16, 0, 0)) return ui::EmptyView();
    return liveEntryView(entry, [](const Entry& live) {
        const char* state = live.state.onGoingValue()        ? "onGoing"
                            : live.state.nextQuellaneValue() ? "nextQuellane"
                            : live.state.isNoQuellane()      ? "noQuellane"
                                                             : "noActiveQuellane";
        return ui::Component("QuellaneWidget.EntryView", EntryView{live}, {{"state", state}});
    });
}

platform::WidgetConfiguration QuellaneWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        platform::IntentConfiguration(
            kind, "QuellaneConfigurationIntent", [] { return QuellaneConfigurationIntent(); },
            std::make_shared<const Provider>(), [](const Entry& entry) { return content(entry); })
            .configurationDisplayName("QuellaneWidget.Name")
            .description("QuellaneWidget.Description")
            .supportedFamilies({platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium}));
}

}  // namespace dorvane
