#include "watch/app/NotificationView.hpp"

#include <cmath>

#include "platform/foundation/StringFormat.hpp"
#include "platform/ui/Builder.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

std::string insightDurationText(std::int64_t n) {
    if (n <= 59) return std::to_string(n) + "s";
    if (n >= 3600) {
        std::string text = std::to_string(n / 3600) + "h";
        if (n % 3600 >= 60) text += std::to_string(n % 3600 / 60) + "m";
        return text;
    }
    return std::to_string(n / 60) + "m";
}

std::optional<NotificationView::DifferenceView> NotificationView::DifferenceView::make(double difference, bool weekly) {
    // A whole number of seconds whose magnitude an integer holds; the bounds are
    // exact doubles, so the comparisons decide before any conversion.
    const double rounded = std::round(difference);
    if (!std::isfinite(rounded) || rounded <= -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    const auto diff = static_cast<std::int64_t>(rounded);
    const std::string duration = insightDurationText(diff < 0 ? -diff : diff);
    DifferenceView row;
    row.noChanges = diff == 0;
    row.isDecreased = diff > 0;
    row.noChangesText = watchLocalized("Notification.NoChanges");
    row.increaseText = platform::formatChecked(
        watchLocalized(weekly ? "Notification.WeeklyInsight.Increase" : "Notification.DailyInsight.Increase"),
        {duration});
    row.decreaseText = platform::formatChecked(
        watchLocalized(weekly ? "Notification.WeeklyInsight.Decrease" : "Notification.DailyInsight.Decrease"),
        {duration});
    return row;
}

View NotificationView::DifferenceView::body(const platform::EnvironmentValues&) const {
    std::vector<View> items;
    if (!noChanges)
        items.push_back(ui::resizable(ui::Image(isDecreased ? "notification.decrease" : "notification.increase"))
                            .aspectRatio(std::nullopt, platform::ContentMode::fit)
                            .frame(12, 12)
                            .identifier("notification.difference.icon"));
    items.push_back(ui::Verbatim(noChanges ? noChangesText : isDecreased ? decreaseText : increaseText)
                        .font(Font::systemFont(13, Font::Weight::medium))
                        .foregroundColor(platform::Color::white())
                        .view()
                        .offset(0, -2)
                        .identifier("notification.difference.text"));
    return ui::HStack(platform::VerticalAlignment::top, 5, items);
}

View NotificationView::DifferenceView::view() const {
    return ui::Component("NotificationView.DifferenceView", *this,
                         {{"noChanges", noChanges ? "true" : "false"}, {"isDecreased", isDecreased ? "true" : "false"}});
}

namespace {

View titleRow(const std::string& key) {
    return ui::HStack(platform::VerticalAlignment::center, std::nullopt,
                      {ui::Verbatim(watchLocalized(key))
                           .font(Font::systemFont(17, Font::Weight::semibold))
                           .foregroundColor(platform::Color::white())
                           .view()
                           // Before the spacer's share: an equal share sets "Daily Insight" on two lines.
                           .layoutPriority(1)
                           .identifier("notification.title"),
                       ui::Spacer()});
}

}  // namespace

View NotificationView::body(const platform::EnvironmentValues&) const {
    std::vector<View> rows;
    switch (content.kind) {
        case Content::Kind::dailyInsight:
            if (auto row = DifferenceView::make(content.theDayBeforeYesterday - content.yesterday, false)) {
                rows.push_back(titleRow("Notification.DailyInsight"));
                rows.push_back(ScreenTimeValue::timeInterval(content.yesterday)
                                   .valueText(35, 23)
                                   .foregroundColor(UIColor::hex659EF0())
                                   .view()
                                   .identifier("notification.yesterday"));
                rows.push_back(row->view().padding(platform::Edges::top, 10));
            }
            break;
        case Content::Kind::weeklyInsight:
            if (auto row = DifferenceView::make(content.difference, true)) {
                rows.push_back(titleRow("Notification.WeeklyInsight"));
                rows.push_back(makeChartView(ScreenTimeProperty::screenTime, content.screenTimeDatas)
                                   .view()
                                   .frame({.minHeight = 60})
                                   .identifier("notification.chart")
                                   .padding(platform::Edges::top, 10));
                rows.push_back(row->view().padding(platform::Edges::top, 10));
            }
            break;
        case Content::Kind::unknown:
            break;
    }
    return ui::VStack(platform::HorizontalAlignment::leading, 0, rows)
        .frame({.maxWidth = ui::inf})
        .padding(platform::Edges::horizontal, 5)
        .padding(platform::Edges::top, 10);
}

View NotificationView::view() const {
    const char* kind = content.kind == Content::Kind::dailyInsight    ? "dailyInsight"
                       : content.kind == Content::Kind::weeklyInsight ? "weeklyInsight"
                                                                      : "unknown";
    return ui::Component("NotificationView", *this, {{"content", kind}});
}

}  // namespace dorvane
