// The kit drawn as people see it: every cell and ring state, the bar and line
// charts of a week and a month and the lock-screen week charts, in light, dark,
// StandBy, accented and redacted rendering, compared with kept pictures.
#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/ui/Renderer.hpp"
#include "widgets/shell/ChartView.hpp"
#include "widgets/shell/DataEntryViews.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/LSWeekChartView.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace {

using dorvane::ChartView;
using dorvane::DataValue;
using platform::View;
namespace ui = platform::ui;

class SheetTests : public widgettest::WidgetTest {
protected:
    static platform::Image icon(std::uint32_t rgb) {
        return *platform::ImageContext::render({48, 48}, false, 2, [rgb](platform::ImageContext& context) {
            context.fill(platform::Path::roundedRect(platform::Rect(4, 4, 40, 40), 10), platform::Color::rgb24(rgb));
            context.fill(platform::Path::ellipse(platform::Rect(16, 16, 16, 16)), platform::Color::white());
        });
    }

    static View label(const std::string& text) {
        return ui::Verbatim(text)
            .font(platform::Font::systemFont(9))
            .foregroundStyle(platform::HierarchicalStyle::secondary);
    }

    static View rings() {
        std::vector<View> items;
        const std::vector<std::pair<std::string, std::optional<double>>> states{
            {"none", std::nullopt}, {"0", 0.0},
            {"0.3", 0.3},           {"1", 1.0},
            {"1.3", 1.3},           {"total 0", std::numeric_limits<double>::infinity()}};
        for (const auto& [name, value] : states)
            items.push_back(
                ui::VStack(platform::HorizontalAlignment::center, 4,
                           {dorvane::ProgressBar{icon(0xFF7E35), 1, value}.view().frame(52, 52), label(name)}));
        return ui::HStack(platform::VerticalAlignment::top, 18, std::move(items));
    }

    static View cells() {
        using Direction = dorvane::DataEntryView::Direction;
        return ui::HStack(
            platform::VerticalAlignment::center, 12,
            {dorvane::DataEntryView{icon(0x3399FF), "Screen Time", DataValue::timeInterval(5400), Direction::horizontal}
                 .view()
                 .frame(120, 60),
             dorvane::DataEntryView{std::nullopt, std::nullopt, std::nullopt, Direction::vertical}.view().frame(80,
                                                                                                                120),
             dorvane::DataEntryView{icon(0x3CE0C5), "Pickups", DataValue::times(42), Direction::vertical}.view().frame(
                 80, 120),
             dorvane::DataEntryWithProgressView{.icon = icon(0xFF7E35),
                                                .title = "Screen Time",
                                                .value = DataValue::timeInterval(9000),
                                                .totalValue = DataValue::timeInterval(18000)}
                 .view()
                 .frame(150, 60),
             dorvane::SingleDataEntryWithProgressView{.icon = icon(0x3399FF),
                                                      .title = "Pickups",
                                                      .value = DataValue::times(75),
                                                      .totalValue = DataValue::times(60)}
                 .view()
                 .frame(140, 150),
             dorvane::TotalTimeView{DataValue::timeInterval(6300)}.view()});
    }

    static ChartView::Style style() {
        ChartView::Style style;
        style.xAxisLabelFont = platform::Font::systemFont(9, platform::Font::Weight::medium);
        style.xAxisLabelColor = platform::DynamicColor(platform::Color::white(0.45), platform::Color::white(0.6));
        style.averageLineColor = platform::DynamicColor(platform::Color::white(0.4), platform::Color::white(0.7));
        style.baselineColor = platform::Color::rgb24(0xFF7E35);
        return style;
    }

    static View charts() {
        ChartView::BarChartViewConfiguration bars;
        bars.barColor = platform::Color::rgb24(0x3399FF);
        bars.barHighlightColor = platform::Color::rgb24(0xFF7E35);
        bars.highlightIfEqualToBaseline = true;
        bars.barBackgroundColor =
            platform::DynamicColor(platform::Color::white(0, 0.08), platform::Color::white(1, 0.1));
        bars.barBackgroundHeight = ChartView::BarBackgroundHeight::maximum;
        bars.barSpacing = 6;
        bars.barCornerRadiusPercent = 0.5;
        const std::vector<ChartView::AxisLabel> yLabels{{"0", 0}, {"4h", 14400}, {"8h", 28800}};
        auto week = ChartView::DataSource::period(dorvane::DateRange::weekly, testsupport::referenceDate(),
                                                  {{1, 9000}, {2, 18000}, {3, 21600}, {5, 4000}, {6, 0}}, {0, 28800},
                                                  yLabels, 12000.0, 18000.0, "Avg", "Goal");
        ChartView::LineViewConfiguration line;
        line.lineColor = platform::Color::rgb24(0x3CE0C5);
        line.fillGradient = {{platform::Color::rgb24(0x3CE0C5).withAlpha(0.45), 0},
                             {platform::Color::rgb24(0x3CE0C5).withAlpha(0), 1}};
        std::vector<platform::Point> days;
        for (int day = 1; day <= 20; ++day) days.push_back({double(day), 20 + 25 * std::sin(day / 3.0) + day});
        std::vector<ChartView::AxisLabel> countLabels{{"0", 0}, {"50", 50}, {"100", 100}};
        auto month = ChartView::DataSource::period(dorvane::DateRange::monthly, testsupport::referenceDate(), days,
                                                   {0, 100}, countLabels, 40.0, 60.0, "Avg", "Goal");
        auto monthBars = ChartView::DataSource::period(dorvane::DateRange::monthly, testsupport::referenceDate(), days,
                                                       {0, 100}, countLabels, 40.0, std::nullopt, "Avg", std::nullopt);
        auto thinBars = bars;
        thinBars.barSpacing = 2;
        thinBars.barBackgroundHeight = ChartView::BarBackgroundHeight::minimum;
        return ui::HStack(platform::VerticalAlignment::top, 16,
                          {ChartView(week, style(), ChartView::ChartType::bar(bars)).view().frame(230, 130),
                           ChartView(month, style(), ChartView::ChartType::line(line)).view().frame(230, 130),
                           ChartView(monthBars, style(), ChartView::ChartType::bar(thinBars)).view().frame(230, 130)});
    }

    static View weekCharts() {
        const auto today = testsupport::referenceDate();
        std::vector<dorvane::LSWeekChartData<double>> durations;
        std::vector<dorvane::LSWeekChartData<std::int64_t>> counts;
        const std::vector<double> seconds{5400, 7200, 4000, 2000, 0, 0, 0};
        const std::vector<std::int64_t> pickups{31, 54, 12, 9, 0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            const platform::Date day = today + (i - 3) * 86400.0 + 7.5 * 3600;
            durations.push_back({day, seconds[static_cast<std::size_t>(i)]});
            counts.push_back({day, pickups[static_cast<std::size_t>(i)]});
        }
        auto header = [](std::string text) {
            return [text] {
                return ui::Verbatim(text).font(platform::Font::systemFont(12, platform::Font::Weight::semibold)).view();
            };
        };
        return ui::HStack(
            platform::VerticalAlignment::top, 16,
            {dorvane::LSWeekChartView<double>{durations, 3600.0, 3720.0, header("Screen Time")}.view().frame(160, 72),
             dorvane::LSWeekChartView<std::int64_t>{counts, std::int64_t{40}, std::int64_t{26}, header("Pickups")}
                 .view()
                 .frame(160, 72),
             dorvane::LSWeekChartView<std::int64_t>{{}, std::nullopt, std::int64_t{0}, header("Empty week")}
                 .view()
                 .frame(160, 72)});
    }

    static View sheet() {
        return dorvane::dvContainerBackground(
            dorvane::privacySensitiveIfAvailable(
                ui::VStack(platform::HorizontalAlignment::leading, 18, {rings(), cells(), charts(), weekCharts()})
                    .padding(20)),
            dorvane::GradientView{}.view());
    }
};

TEST_F(SheetTests, KitInEveryRendering) {
    dorvane::Settings::setWeekStartsFromMonday(true);
    struct Mode {
        const char* name;
        platform::ColorScheme scheme;
        platform::WidgetRenderingMode mode;
        bool standBy;
        platform::RedactionReasons redaction;
    };
    using M = platform::WidgetRenderingMode;
    using R = platform::RedactionReasons;
    const std::vector<Mode> modes{{"light", platform::ColorScheme::light, M::fullColor, false, R::none},
                                  {"dark", platform::ColorScheme::dark, M::fullColor, false, R::none},
                                  {"standby", platform::ColorScheme::dark, M::fullColor, true, R::none},
                                  {"accented", platform::ColorScheme::dark, M::accented, false, R::none},
                                  {"redacted", platform::ColorScheme::light, M::fullColor, false, R::privacy}};
    const platform::Size canvas{820, 580};
    for (const auto& mode : modes) {
        auto env = environment("18.0");
        env.colorScheme = mode.scheme;
        env.widgetRenderingMode = mode.mode;
        env.showsWidgetContainerBackground = !mode.standBy;
        env.redactionReasons = mode.redaction;
        auto tree = laidOut(sheet(), canvas, env);
        platform::RenderOptions options;
        options.canvas = canvas;
        options.scale = 1;
        options.mode = mode.mode;
        options.cornerRadius = 22;
        options.showsContainerBackground = !mode.standBy;
        if (mode.standBy || mode.mode == M::accented) options.backdrop = platform::Color::black();
        auto image = platform::render(tree, options);
        ASSERT_TRUE(image) << mode.name;
        EXPECT_TRUE(widgettest::matchesReference(*image, std::string("kit-") + mode.name)) << mode.name;
    }
}

}  // namespace
