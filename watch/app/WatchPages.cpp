#include "watch/app/WatchPages.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/ui/WidgetFamily.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/focus/FocusPages.hpp"
#include "watch/kit/NumberPicker.hpp"
#include "watch/kit/NumberStepper.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/kit/TimeDurationPicker.hpp"
#include "watch/kit/WeekChartView.hpp"
#include "watch/screentime/GoalConfigViews.hpp"
#include "watch/screentime/ScreenTimeDetailView.hpp"
#include "watch/screentime/ScreenTimeTabDetailView.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {

const std::vector<ScreenTimeProperty> kTabFigures{ScreenTimeProperty::screenTime, ScreenTimeProperty::pickups,
                                                  ScreenTimeProperty::sleepTime};

// A week of sample days ending today, for the controls shown on their own.
std::vector<platform::Date> thisWeek() {
    auto calendar = platform::Calendar::current();
    platform::Date today = calendar.startOfDay(platform::Clock::current().now());
    std::vector<platform::Date> days;
    for (int i = 6; i >= 0; --i) days.push_back(*calendar.dateByAdding(platform::Calendar::Component::day, -i, today));
    return days;
}

View control(const std::string& name) {
    if (name == "stepper") return NumberStepper{ui::State<int>("value", 25), 5, 5, 60, ViewColor::hexFF7E35()}.view();
    if (name == "numberPicker") {
        NumberPicker picker{
            0,
            ui::State<int>("selectedPicker", 0),
            ui::State<int>("number", 40),
            {10, 20, 40, 60, 80},
            "%02d",
            platform::Font::systemFont(31, platform::Font::Weight::medium, platform::Font::Design::rounded),
            std::string("MIN"),
            12,
            platform::Color::black(),
            ViewColor::hex3CE0C5(),
            true};
        return picker.view().frame(80, 120);
    }
    if (name == "durationPicker") {
        std::vector<int> hours, minutes;
        for (int h = 0; h < 24; ++h) hours.push_back(h);
        for (int m = 0; m < 60; m += 5) minutes.push_back(m);
        return TimeDurationPicker{ui::State<int>("hour", 1),
                                  ui::State<int>("minute", 25),
                                  hours,
                                  minutes,
                                  std::make_pair(0, 10),
                                  std::nullopt,
                                  ViewColor::hexB266FF()}
            .view();
    }
    if (name == "weekChart.seconds" || name == "weekChart.count") {
        auto days = thisWeek();
        if (name == "weekChart.seconds") {
            const double values[] = {5400, 7200, 0, 10800, 3000, 8000, 4000};
            std::vector<WeekChartData<double>> data;
            for (std::size_t i = 0; i < days.size(); ++i) data.push_back({days[i], values[i]});
            return WeekChartView<double>{data, 7200.0, 5600, colorFromHex("#3399FF"), colorFromHex("#FF7121")}.view();
        }
        const int values[] = {37, 52, 0, 41, 18, 60, 25};
        std::vector<WeekChartData<int>> data;
        for (std::size_t i = 0; i < days.size(); ++i) data.push_back({days[i], values[i]});
        return WeekChartView<int>{data, 45, 38, colorFromHex("#3399FF"), colorFromHex("#FF7121")}.view();
    }
    if (name == "backButton")
        return ui::toolbar(ui::Verbatim("Timer").foregroundColor(platform::Color::white()).view(),
                           platform::interactions::ToolbarPlacement::topBarLeading,
                           {NavigationBackButton{ViewColor::hex3CE0C5()}.view()});
    throw std::invalid_argument("unknown control " + name);
}

const std::vector<std::string> kControls{"stepper",           "numberPicker",    "durationPicker",
                                         "weekChart.seconds", "weekChart.count", "backButton"};

}  // namespace

std::vector<std::string> watchPageNames() {
    std::vector<std::string> names;
    for (auto property : ScreenTimeProperty::allCases()) names.push_back("detail." + property.id());
    for (auto property : kTabFigures) names.push_back("tab." + property.id());
    for (auto property : kTabFigures) names.push_back("goal." + property.id());
    for (const auto& name : kControls) names.push_back("control." + name);
    for (const auto& name : focusPageNames()) names.push_back(name);
    return names;
}

std::function<View()> watchPage(const std::string& name) {
    if (isFocusPageName(name)) return focusPage(name);
    auto dot = name.find('.');
    std::string kind = name.substr(0, dot), rest = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto figure = ScreenTimeProperty::fromRawValue(rest);
    if (kind == "detail" && figure) {
        auto model = std::make_shared<ScreenTimeDetailPageView::ViewModel>(*figure);
        return [model] { return ScreenTimeDetailPageView{model}.view(); };
    }
    bool tabFigure = figure && std::find(kTabFigures.begin(), kTabFigures.end(), *figure) != kTabFigures.end();
    if (kind == "tab" && tabFigure) {
        auto model = ScreenTimeTabDetailView::ViewModel::make(*figure);
        return [model] { return ScreenTimeTabDetailView{model}.view(); };
    }
    if (kind == "goal" && tabFigure) {
        ScreenTimeProperty property = *figure;
        return [property]() -> View {
            if (property == ScreenTimeProperty::screenTime) return ScreenTimeGoalConfigView{0, 5}.view();
            if (property == ScreenTimeProperty::pickups) return PickupGoalConfigView{0, 0}.view();
            return SleepTimeGoalConfigView{0, 5}.view();
        };
    }
    if (kind == "control" && std::find(kControls.begin(), kControls.end(), rest) != kControls.end()) {
        struct Control {
            std::string name;
            View body(const platform::EnvironmentValues&) const { return control(name); }
        };
        Control page{rest};
        return [page] { return ui::Component("Control", page, {{"name", page.name}}); };
    }
    throw std::invalid_argument("unknown page \"" + name + "\"");
}

platform::Size watchCanvas(const WatchRenderOptions& options) {
    return platform::watchScreenSize(options.large ? 198 : 176);
}

platform::EnvironmentValues watchEnvironment(const WatchRenderOptions& options) {
    platform::EnvironmentValues env = platform::EnvironmentValues::current();
    env.systemVersion = platform::OperatingSystemVersion{options.system, 0, 0};
    env.isLuminanceReduced = options.dimmed;
    env.colorScheme = platform::ColorScheme::dark;
    env.bundle = ostrevinBundle();
    env.text.foreground = platform::Paint(platform::DynamicColor(platform::Color::white()));
    return env;
}

std::filesystem::path renderWatchPage(const std::string& name, const WatchRenderOptions& options,
                                      const std::filesystem::path& folder) {
    platform::ViewHost host(watchPage(name), watchCanvas(options), watchEnvironment(options));
    if (isFocusPageName(name)) prepareFocusPage(name, host);
    return writeWatchPicture(host, name, options, folder);
}

std::filesystem::path writeWatchPicture(platform::ViewHost& host, const std::string& name,
                                        const WatchRenderOptions& options, const std::filesystem::path& folder) {
    auto image = host.render(2);
    if (!image) throw std::runtime_error("cannot draw " + name);
    // A focus screen's name has the folder of its navigation ("focus/running").
    auto file = folder / (name + (options.large ? "-large" : "-small") + (options.dimmed ? "-dimmed" : "") + "-os" +
                          std::to_string(options.system) + ".png");
    // The pictures show the person's figures: private, as everything under the container.
    platform::PrivateFiles::createFolders(file.parent_path());
    if (!platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
    image->writePNG(file);
    if (options.tree) {
        auto json = std::filesystem::path(file).replace_extension(".json");
        if (!platform::PrivateFiles::prepareFile(json)) throw std::runtime_error("cannot write " + json.string());
        std::ofstream stream(json);
        stream << platform::query::dump(host.screen()).dump(2) << "\n";
        if (!stream) throw std::runtime_error("cannot write " + json.string());
    }
    return file;
}

}  // namespace dorvane
