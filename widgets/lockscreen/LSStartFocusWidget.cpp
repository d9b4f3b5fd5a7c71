#include "widgets/lockscreen/LSStartFocusWidget.hpp"

#include <memory>

#include "platform/foundation/Date.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/lockscreen/LSFocusProgressWidgetView.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

LSStartFocusWidget::Entry LSStartFocusWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return Entry{platform::Date::now()};
}

void LSStartFocusWidget::Provider::getSnapshot(const platform::TimelineProviderContext&,
                                               std::function<void(Entry)> completion) const {
    completion(Entry{platform::Date::now()});
}

void LSStartFocusWidget::Provider::getTimeline(const platform::TimelineProviderContext&,
                                               std::function<void(platform::Timeline<Entry>)> completion) const {
    completion({{Entry{platform::Date::now()}}, platform::TimelineReloadPolicy::never()});
}

View LSStartFocusWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    std::shared_ptr<const WidgetFocusState> state;
    if (auto stored = WidgetDatabase::currentFocusState())
        state = std::make_shared<const WidgetFocusState>(*stored);
    else
        state = WidgetFocusState::default_();
    auto link = URLScheme::viewFocus(std::nullopt, std::nullopt, lockscreen::widgetContext("LSStartFocusWidget", env));
    return LSFocusProgressWidgetView(state).view().widgetURL(link.url());
}

platform::WidgetConfiguration LSStartFocusWidget::body() const {
    return platform::StaticConfiguration(kind, std::make_shared<const Provider>(),
                                         [](const Entry& entry) {
                                             return lockscreen::content(
                                                 ui::Component("LSStartFocusWidget.EntryView", EntryView{entry}));
                                         })
        .configurationDisplayName("StartToFocusWidget.Name")
        .description("StartToFocusWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
