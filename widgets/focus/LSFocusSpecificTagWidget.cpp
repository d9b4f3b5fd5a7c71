#include "widgets/focus/LSFocusSpecificTagWidget.hpp"

#include "shared/WidgetDatabase.hpp"
#include "widgets/lockscreen/LSFocusProgressWidgetView.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;
using Entry = LSFocusSpecificTagWidget::Entry;

Entry Entry::make(platform::Date date, const LSFocusSpecificTagConfigurationIntent& configuration) {
    auto option = configuration.tag();
    return Entry{date, lockscreen::storedTag(option ? option->identifier() : std::nullopt)};
}

Entry LSFocusSpecificTagWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return Entry::make(platform::Date::now(), LSFocusSpecificTagConfigurationIntent());
}

void LSFocusSpecificTagWidget::Provider::getSnapshot(const LSFocusSpecificTagConfigurationIntent& configuration,
                                                     const platform::TimelineProviderContext&,
                                                     std::function<void(Entry)> completion) const {
    completion(Entry::make(platform::Date::now(), configuration));
}

void LSFocusSpecificTagWidget::Provider::getTimeline(const LSFocusSpecificTagConfigurationIntent& configuration,
                                                     const platform::TimelineProviderContext&,
                                                     std::function<void(platform::Timeline<Entry>)> completion) const {
    completion({{Entry::make(platform::Date::now() + 900, configuration)}, platform::TimelineReloadPolicy::atEnd()});
}

std::shared_ptr<const WidgetFocusState> LSFocusSpecificTagWidget::EntryView::focusState() const {
    if (!entry.tag) return WidgetFocusState::default_();
    auto current = WidgetDatabase::currentFocusState();
    if (current && current->tag && current->tag->id == entry.tag->id)
        return std::make_shared<const WidgetFocusState>(*current);
    return std::make_shared<const WidgetFocusState>(*entry.tag, entry.tag->focusType,
                                                    WidgetFocusState::State::notStarted, false, 0, 0);
}

URLScheme LSFocusSpecificTagWidget::EntryView::link(const WidgetFocusState& state,
                                                    const platform::EnvironmentValues& env) const {
    auto context = lockscreen::widgetContext("LSFocusSpecificTagWidget", env);
    if (state.state == WidgetFocusState::State::notStarted && state.tag && entry.tag && state.tag->id == entry.tag->id)
        return URLScheme::startFocus(entry.tag->id, context);
    return URLScheme::viewFocus(std::nullopt, std::nullopt, context);
}

View LSFocusSpecificTagWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    auto state = focusState();
    return LSFocusProgressWidgetView(state).view().widgetURL(link(*state, env).url());
}

platform::WidgetConfiguration LSFocusSpecificTagWidget::body() const {
    return platform::IntentConfiguration(
               kind, "LSFocusSpecificTagConfigurationIntent", [] { return LSFocusSpecificTagConfigurationIntent(); },
               std::make_shared<const Provider>(),
               [](const Entry& entry) {
                   return lockscreen::content(ui::Component("LSFocusSpecificTagWidget.EntryView", EntryView{entry}));
               })
        .configurationDisplayName("FocusOnTagWidget.Name")
        .description("FocusOnTagWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
