#include "watch/screentime/ScreenTimeTabDetailView.hpp"

#include <algorithm>
#include <climits>

#include "platform/ui/Builder.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/GoalConfigViews.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;
using DetailModel = ScreenTimeTabDetailView::ViewModel;

std::shared_ptr<DetailModel> DetailModel::make(ScreenTimeProperty property) {
    std::shared_ptr<DetailModel> model(new DetailModel(property));
    auto& db = WatchDatabase::shared();
    model->screenTimeOfToday = db.screenTime().screenTimeOfToday.wrappedValue();
    model->screenTimeOfWeek = db.screenTime().screenTimeOfWeek.wrappedValue();
    std::weak_ptr<DetailModel> weak = model;
    model->disposeBag.push_back(db.screenTime().moduleDataDidChange().sink([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& module = WatchDatabase::shared().screenTime();
        self->objectWillChange_.send();
        self->screenTimeOfToday = module.screenTimeOfToday.wrappedValue();
        self->objectWillChange_.send();
        self->screenTimeOfWeek = module.screenTimeOfWeek.wrappedValue();
    }));
    // The goals and flags are read at drawing time: a settings change only asks for a redraw.
    model->disposeBag.push_back(db.settings().moduleDataDidChange().sink([weak] {
        if (auto self = weak.lock()) self->objectWillChange_.send();
    }));
    return model;
}

bool DetailModel::canEditGoal() const {
    auto& settings = WatchDatabase::shared().settings();
    switch (property) {
        case ScreenTimeProperty::sleepTime:
            return true;
        case ScreenTimeProperty::screenTime:
            return !settings.dynamicScreenTimeGoal.wrappedValue();
        case ScreenTimeProperty::pickups:
            return !settings.dynamicPickupGoal.wrappedValue();
        default:
            return false;
    }
}

namespace {

template <typename Value, typename Read>
std::vector<WeekChartData<Value>> points(const std::vector<ScreenTimeData>& week, Read read) {
    std::vector<WeekChartData<Value>> out;
    for (const auto& day : week) out.push_back({day.startOfDay, static_cast<Value>(read(day).value_or(0))});
    return out;
}

// The mean of the days with a value above 0: days without data do not pull it down.
double positiveMean(const std::vector<ScreenTimeData>& week, std::optional<double> ScreenTimeData::*field) {
    double sum = 0;
    int count = 0;
    for (const auto& day : week)
        if (auto v = day.*field; v && *v > 0) {
            sum += *v;
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

}  // namespace

std::vector<WeekChartData<double>> DetailModel::screenTimeWeekChartData() const {
    return points<double>(screenTimeOfWeek, [](const ScreenTimeData& d) { return d.screenTime; });
}

double DetailModel::averageScreenTime() const {
    return positiveMean(screenTimeOfWeek, &ScreenTimeData::screenTime);
}

std::vector<WeekChartData<int>> DetailModel::pickupsWeekChartData() const {
    return points<int>(screenTimeOfWeek, [](const ScreenTimeData& d) { return d.pickupTimes; });
}

int DetailModel::averagePickups() const {
    long long sum = 0, count = 0;
    for (const auto& day : screenTimeOfWeek)
        if (day.pickupTimes && *day.pickupTimes >= 1) {
            sum += *day.pickupTimes;
            ++count;
        }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

std::vector<WeekChartData<double>> DetailModel::sleepTimeWeekChartData() const {
    return points<double>(screenTimeOfWeek, [](const ScreenTimeData& d) { return d.sleepTime; });
}

double DetailModel::averageSleepTime() const {
    return positiveMean(screenTimeOfWeek, &ScreenTimeData::sleepTime);
}

View ScreenTimeTabDetailView::body(const platform::EnvironmentValues&) const {
    auto model = viewModel;
    auto showGoalConfigView = ui::State<bool>("showGoalConfigView", false);
    auto& settings = WatchDatabase::shared().settings();
    platform::Color tint = colorFromHex("#3399FF");
    View chart = ui::EmptyView();
    switch (model->property) {
        case ScreenTimeProperty::screenTime:
            chart = WeekChartView<double>{model->screenTimeWeekChartData(), settings.screenTimeGoal.wrappedValue(),
                                          model->averageScreenTime(), tint, colorFromHex("#FF7121")}
                        .view();
            break;
        case ScreenTimeProperty::pickups: {
            auto goal = settings.pickupGoal.wrappedValue();
            chart = WeekChartView<int>{model->pickupsWeekChartData(),
                                       static_cast<int>(std::clamp<std::int64_t>(goal, INT_MIN, INT_MAX)),
                                       model->averagePickups(), tint, colorFromHex("#FF7121")}
                        .view();
            break;
        }
        case ScreenTimeProperty::sleepTime:
            chart = WeekChartView<double>{model->sleepTimeWeekChartData(), settings.sleepTimeGoal.wrappedValue(),
                                          model->averageSleepTime(), tint, colorFromHex("#3399FF")}
                        .view();
            break;
        default:
            break;
    }
    View content = ui::VStack({chart.padding(platform::Edges::horizontal, 8).padding(platform::Edges::bottom, 30)});
    platform::LinearGradient gradient;
    gradient.stops = {{platform::DynamicColor(colorFromHex("#204679")), 0},
                      {platform::DynamicColor(platform::Color::black()), 1}};
    content = ui::containerBackground(content, ui::Gradient(gradient),
                                      platform::interactions::ContainerBackgroundPlacement::tabView);

    View today = ui::VStack(platform::HorizontalAlignment::leading, 0,
                            {value(model->screenTimeOfToday, model->property)
                                 .valueText(35, 17)
                                 .foregroundColor(colorFromHex("#349AFF"))
                                 .view()
                                 .lineLimit(1)
                                 .identifier("tab.today"),
                             ui::Key("DateRange.Today")
                                 .font(Font::systemFont(14, Font::Weight::medium, Font::Design::rounded))
                                 .foregroundColor(platform::Color::white(1, 0.7))
                                 .view()
                                 .padding(platform::Edges::leading, 2)})
                     .padding(platform::Edges::bottom, 22);
    View goalImage = ui::Image("toolbar.goal.20");
    View goalButton = model->canEditGoal()
                          ? ui::Button(goalImage, [showGoalConfigView] { showGoalConfigView.set(true); })
                          : goalImage.opacity(0);
    content = ui::toolbar(content, platform::interactions::ToolbarPlacement::bottomBar,
                          {today, goalButton.identifier("tab.goal")});
    content = ui::onAppear(content, [model] { model->objectWillChange().send(); });
    ScreenTimeProperty property = model->property;
    content = ui::sheet(content, showGoalConfigView, [property]() -> View {
        switch (property) {
            case ScreenTimeProperty::screenTime:
                return ScreenTimeGoalConfigView{0, 5}.view();
            case ScreenTimeProperty::pickups:
                return PickupGoalConfigView{0, 0}.view();
            case ScreenTimeProperty::sleepTime:
                return SleepTimeGoalConfigView{0, 5}.view();
            default:
                return ui::EmptyView();
        }
    });
    return ui::observedObject(content, model);
}

View ScreenTimeTabDetailView::view() const {
    return ui::Component("ScreenTimeTabView.DetailView", *this, {{"property", viewModel->property.id()}});
}

}  // namespace dorvane
