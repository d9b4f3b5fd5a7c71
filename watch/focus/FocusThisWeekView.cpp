#include "watch/focus/FocusThisWeekView.hpp"

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Builder.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Calendar;
using platform::Date;
using platform::Font;
using platform::View;

FocusThisWeekViewModel::FocusThisWeekViewModel() : focuses(WatchDatabase::shared().weekFocuses()) {
    // The token ends with the model, so `this` is safe.
    disposeBag_.push_back(WatchDatabase::shared().focus().moduleDataDidChange().sink([this] {
        objectWillChange.send();
        focuses = WatchDatabase::shared().weekFocuses();
    }));
}

double FocusThisWeekViewModel::totalDuration() const {
    double total = 0;
    for (const auto& focus : focuses) total += focus.duration();
    return total;
}

Date FocusThisWeekViewModel::startOfThisWeek() {
    Calendar calendar = Calendar::current();
    const Date now = platform::Clock::current().now();
    const Date today = calendar.startOfDay(now);
    const int weekday = calendar.component(Calendar::Component::weekday, now);
    int offset = 1 - weekday;  // back to Sunday
    if (WatchDatabase::shared().settings().weekStartsFromMonday.wrappedValue())
        offset = weekday == 1 ? -6 : 2 - weekday;
    // Calendar days: a day with a daylight-saving change is not 86,400 s long.
    return calendar.dateByAdding(Calendar::Component::day, offset, today).value_or(today);
}

std::vector<WeekChartData<double>> FocusThisWeekViewModel::weekChartData(
    const std::map<Date, std::vector<WatchFocus>>& days) {
    std::vector<WeekChartData<double>> datas;
    for (const auto& [day, records] : days) {
        double value = 0;
        for (const auto& record : records) value += record.duration();
        datas.push_back({day, value});
    }
    return datas;
}

std::vector<WeekChartData<double>> FocusThisWeekViewModel::weekChartDatas() const {
    Calendar calendar = Calendar::current();
    const Date now = platform::Clock::current().now();
    std::map<Date, std::vector<WatchFocus>> days;
    for (const auto& focus : focuses) days[calendar.startOfDay(focus.start.value_or(now))].push_back(focus);
    const Date weekStart = startOfThisWeek();
    for (int i = 0; i < 7; ++i) {
        const Date day =
            calendar.startOfDay(calendar.dateByAdding(Calendar::Component::day, i, weekStart).value_or(weekStart));
        auto& records = days[day];
        if (records.empty())
            records.push_back(WatchFocus(platform::UUID::make().uuidString(), "", AbstractFocusType::addTime, day, day,
                                         0, 0, std::nullopt));
    }
    return weekChartData(days);
}

double FocusThisWeekViewModel::averageDuration() const {
    double sum = 0;
    int count = 0;
    for (const auto& data : weekChartDatas())
        if (data.value > 0) {
            sum += data.value;
            ++count;
        }
    return count == 0 ? 0 : sum / count;
}

View FocusThisWeekView::body(const platform::EnvironmentValues&) const {
    auto model = viewModel;
    View chart = WeekChartView<double>{model->weekChartDatas(), std::nullopt, model->averageDuration(),
                                       ViewColor::hex3CE0C5(), ViewColor::hex3CE0C5()}
                     .view()
                     .padding(platform::Edges::horizontal, 8)
                     .padding(platform::Edges::bottom, 30)
                     .identifier("week.chart");
    View screen = ui::VStack({chart});
    platform::LinearGradient gradient = platform::LinearGradient::evenly(
        {platform::DynamicColor(colorFromHex("#258472")), platform::DynamicColor(platform::Color::black())},
        platform::UnitPoint::top(), platform::UnitPoint::bottom());
    screen = ui::containerBackground(screen, ui::Gradient(gradient),
                                     platform::interactions::ContainerBackgroundPlacement::tabView);
    View total = ui::VStack(platform::HorizontalAlignment::leading, 0,
                            {ScreenTimeValue::timeInterval(model->totalDuration())
                                 .valueText(35, 17)
                                 .foregroundColor(ViewColor::hex3CE0C5())
                                 .view()
                                 .identifier("week.total"),
                             ui::Key("DateRange.ThisWeek")
                                 .font(Font::systemFont(14, Font::Weight::medium, Font::Design::rounded))
                                 .foregroundColor(platform::Color::white(1, 0.7))
                                 .view()
                                 .padding(platform::Edges::leading, 2)})
                     .fixedSize()
                     .padding(platform::Edges::bottom, 22);
    // Holds its place in the bar, shows and does nothing.
    View goal = ui::Button(ui::Image("toolbar.goal.20"), [] {}).opacity(0);
    screen = ui::toolbar(screen, platform::interactions::ToolbarPlacement::bottomBar, {total, goal});
    return observing(screen, model->objectWillChange, model);
}

View FocusThisWeekView::view() const {
    return ui::Component("FocusThisWeekView", *this);
}

}  // namespace dorvane
