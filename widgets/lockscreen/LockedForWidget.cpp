#include "widgets/lockscreen/LockedForWidget.hpp"

#include "shared/TimerText.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/TextStyles.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using LockedEntry = LockedForWidget::Entry;
using LockedEntryView = LockedForWidget::EntryView;

LockedEntry LockedEntry::make(platform::Date date) {
    return LockedEntry{date, WidgetDatabase::lastestLockTime(), WidgetDatabase::lastestUnlockTime().value_or(date)};
}

LockedEntry LockedForWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return LockedEntry::make(platform::Date::now());
}

void LockedForWidget::Provider::getSnapshot(const platform::TimelineProviderContext&,
                                            std::function<void(LockedEntry)> completion) const {
    completion(LockedEntry::make(platform::Date::now()));
}

void LockedForWidget::Provider::getTimeline(const platform::TimelineProviderContext&,
                                            std::function<void(platform::Timeline<LockedEntry>)> completion) const {
    completion({{LockedEntry::make(platform::Date::now())}, platform::TimelineReloadPolicy::never()});
}

Text LockedEntryView::timerLine() const {
    const char* key = entry.isLockedFor() ? "LockedForWidget.LockedFor%@" : "LockedForWidget.PickUpFor%@";
    return WidgetAssets::text(key, {bareTimer()});
}

Text LockedEntryView::sinceLine() const {
    return WidgetAssets::text("LockedForWidget.%@ToNow",
                              {Text::date(entry.referenceTime(), Text::DateStyle::Style::time)});
}

Text LockedEntryView::bareTimer() const {
    return Text::timer(entry.referenceTime());
}

Text LockedEntryView::circularTimer() const {
    if (entry.lockTime) return TimerText::interval(*entry.lockTime, std::nullopt, 0, false);
    return bareTimer();
}

std::string LockedEntryView::smallIconName() const {
    return entry.isLockedFor() ? "lockscreen.lockfor.vibrant.15" : "lockscreen.pickups.vibrant.15";
}

std::string LockedEntryView::largeIconName() const {
    return entry.isLockedFor() ? "lockscreen.lockfor.vibrant.22" : "lockscreen.pickups.vibrant.22";
}

View LockedEntryView::circularView() const {
    return ui::ZStack({ui::AccessoryWidgetBackground(),
                       ui::VStack(HorizontalAlignment::center, 0,
                                  {lockscreen::image(smallIconName()),
                                   circularTimer().font(textstyle::body()).view().identifier("timer")})
                           .monospacedDigit()
                           .multilineTextAlignment(platform::TextAlignment::center)
                           .minimumScaleFactor(0.7)
                           .lineLimit(1)
                           .padding(platform::Edges::horizontal, 2)});
}

View LockedEntryView::rectangularView() const {
    return ui::HStack(VerticalAlignment::center, std::nullopt,
                      {ui::VStack(HorizontalAlignment::leading, std::nullopt,
                                  {timerLine()
                                       .font(textstyle::headline())
                                       .view()
                                       .lineLimit(2)
                                       .identifier("timerLine")
                                       .widgetAccentable(true),
                                   sinceLine().font(textstyle::body()).view().identifier("sinceLine")})
                           .layoutPriority(1),  // an equal share with the spacer cuts "Locked for …"
                       ui::Spacer(0)});
}

View LockedEntryView::inlineView() const {
    return ui::ViewThatFits({timerLine().view().identifier("inline.long"),
                             ui::HStack(VerticalAlignment::center, std::nullopt,
                                        {lockscreen::inlineImage(largeIconName()), bareTimer().view()})
                                 .identifier("inline.short")});
}

URLScheme LockedEntryView::link(const platform::EnvironmentValues& env) const {
    return URLScheme::openFromWidget(lockscreen::widgetContext("LockedForWidget", env));
}

View LockedEntryView::body(const platform::EnvironmentValues& env) const {
    if (!env.widgetFamily) return ui::EmptyView();
    View family;
    switch (*env.widgetFamily) {
        case WidgetFamily::accessoryCircular:
            family = circularView();
            break;
        case WidgetFamily::accessoryRectangular:
            family = rectangularView();
            break;
        case WidgetFamily::accessoryInline:
            family = inlineView();
            break;
        default:
            return ui::EmptyView();
    }
    return family.widgetURL(link(env).url());
}

platform::WidgetConfiguration LockedForWidget::body() const {
    return platform::StaticConfiguration(kind, std::make_shared<const Provider>(),
                                         [](const LockedEntry& entry) {
                                             return lockscreen::content(
                                                 ui::Component("LockedForWidget.EntryView", LockedEntryView{entry},
                                                               {{"mode", entry.isLockedFor() ? "lockedFor" : "pickedUpFor"}}));
                                         })
        .configurationDisplayName("LockedForWidget.Name")
        .description("LockedForWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
