// The watch kit: colours, the top-rounded shape, the week chart's scales and
// marks, and the crown stepper and pickers through the view host.
#include <gtest/gtest.h>

#include <limits>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/kit/NumberPicker.hpp"
#include "watch/kit/NumberStepper.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/kit/TimeDurationPicker.hpp"
#include "watch/kit/WeekChartView.hpp"

using namespace dorvane;
using platform::Binding;
using platform::Color;
using platform::ResolvedNode;

namespace {

class WatchKitTest : public watchtest::WatchTest {
protected:
    std::unique_ptr<platform::ViewHost> host(std::function<platform::View()> root) {
        return std::make_unique<platform::ViewHost>(std::move(root), platform::Size{176, 215},
                                                    watchEnvironment(WatchRenderOptions{}));
    }
    static const ResolvedNode& one(const ResolvedNode& tree, const std::string& id) {
        const auto* node = platform::query::findOne(tree, platform::query::identifier(id));
        if (!node) throw std::runtime_error("no node " + id);
        return *node;
    }
    template <typename T>
    static const T* first(const ResolvedNode& node) {
        if (const auto* found = std::get_if<T>(&node.data)) return found;
        for (const auto& child : node.children)
            if (const auto* found = first<T>(child)) return found;
        return nullptr;
    }
    static Color barColor(const ResolvedNode& tree, const std::string& id) {
        const auto* shape = first<platform::nodes::ShapeLeaf>(one(tree, id));
        return std::get<platform::DynamicColor>(*shape->fill).resolvedColor({});
    }
    static double barOpacity(const ResolvedNode& tree, const std::string& id) {
        return first<platform::nodes::Opacity>(one(tree, id))->value;
    }
    platform::Date dayFromToday(int days) {
        auto calendar = platform::Calendar::current();
        return *calendar.dateByAdding(platform::Calendar::Component::day, days, calendar.startOfDay(clock->now()));
    }
    static void expectColor(const Color& c, double r, double g, double b, double a = 1) {
        EXPECT_NEAR(c.red, r, 1e-9);
        EXPECT_NEAR(c.green, g, 1e-9);
        EXPECT_NEAR(c.blue, b, 1e-9);
        EXPECT_NEAR(c.alpha, a, 1e-9);
    }
};

TEST_F(WatchKitTest, ColorFromHex) {
    expectColor(colorFromHex("#FF7E35"), 1, 126 / 255.0, 53 / 255.0);
    expectColor(colorFromHex("FF7E3580"), 1, 126 / 255.0, 53 / 255.0, 128 / 255.0);
    expectColor(colorFromHex("ABC"), 10 / 15.0, 11 / 15.0, 12 / 15.0);
    expectColor(colorFromHex("  #FF7E35 \n"), 1, 126 / 255.0, 53 / 255.0);
    for (const char* black : {"12345", "1234567", "", "GGGGGG", "#"}) expectColor(colorFromHex(black), 0, 0, 0);
    expectColor(colorFromHex("FFF"), 1, 1, 1);
    expectColor(colorFromHex("#FFFFFF"), 1, 1, 1);
    expectColor(colorFromHex("ab#cd"), 0, 0, 0);  // inner characters stay: five, black
    expectColor(UIColor::hexFE9A6B(), 1, 126 / 255.0, 58 / 255.0);
    expectColor(ViewColor::hex3399FF(), 0x33 / 255.0, 0x99 / 255.0, 1);
    EXPECT_EQ(&UIColor::hex659EF0(), &UIColor::hex659EF0()) << "made once";
    EXPECT_EQ(localizedTitle(AbstractFocusType::addTime), "Count Up");
}

TEST_F(WatchKitTest, TopRoundedCornerCapsAndFullBars) {
    auto alphaAt = [](const platform::Path& path, double x, double y) {
        auto image = platform::ImageContext::render({10, 30}, false, 1,
                                                    [&](platform::ImageContext& c) { c.fill(path, Color::white()); });
        auto pixels = image->pixels();
        return (pixels[static_cast<std::size_t>(y) * 10 + static_cast<std::size_t>(x)] >> 24) & 0xFF;
    };
    // Lower than twice the radius: the top 4 points of a 10 × 10 top-rounded shape.
    auto cap = TopRoundedCorner{5}.path(platform::Rect(0, 0, 10, 4));
    EXPECT_GT(alphaAt(cap, 5, 2), 200u);
    EXPECT_EQ(alphaAt(cap, 5, 6), 0u) << "cut away below the rectangle";
    EXPECT_EQ(alphaAt(cap, 0, 0), 0u) << "the corner is round";
    auto bar = TopRoundedCorner{5}.path(platform::Rect(0, 0, 10, 30));
    EXPECT_GT(alphaAt(bar, 5, 28), 200u);
    EXPECT_GT(alphaAt(bar, 0, 29), 200u) << "square bottom corners";
    EXPECT_EQ(alphaAt(bar, 0, 0), 0u);
    EXPECT_GT(alphaAt(bar, 5, 0), 200u);
}

TEST_F(WatchKitTest, WeekChartScales) {
    auto seconds = [](double maximum, std::optional<double> goal = std::nullopt) {
        std::vector<WeekChartData<double>> datas;
        if (maximum > 0) datas.push_back({platform::Date(0), maximum});
        auto scale = secondsChartScale(datas, goal, 0);
        return std::make_pair(scale.step, scale.top);
    };
    EXPECT_EQ(seconds(0), std::make_pair(300.0, 300.0));
    EXPECT_EQ(seconds(200), std::make_pair(300.0, 300.0));
    EXPECT_EQ(seconds(400), std::make_pair(300.0, 600.0));
    EXPECT_EQ(seconds(1000), std::make_pair(600.0, 1200.0));
    EXPECT_EQ(seconds(3000), std::make_pair(3600.0, 3600.0));
    EXPECT_EQ(seconds(5000), std::make_pair(3600.0, 7200.0));
    EXPECT_EQ(seconds(5000, 10800), std::make_pair(7200.0, 14400.0));
    EXPECT_TRUE(std::isinf(secondsChartScale({}, -5, 100).goalValue)) << "a negative goal is no goal";
    auto counts = [](int maximum, std::optional<int> goal = std::nullopt) {
        auto scale = countChartScale({{platform::Date(0), maximum}}, goal, 0);
        return std::make_pair(scale.top, scale.step);
    };
    EXPECT_EQ(counts(37), std::make_pair(40.0, 20.0));
    EXPECT_EQ(counts(37, 55), std::make_pair(60.0, 30.0));
    EXPECT_EQ(counts(0), std::make_pair(0.0, 0.0));
    EXPECT_EQ(secondsChartScale({}, std::nullopt, 0).minimumBarValue, 0) << "no size yet: no minimum";
    EXPECT_EQ(secondsChartScale({}, std::nullopt, 100).minimumBarValue, 30);
    EXPECT_EQ(secondsChartScale({}, std::nullopt, 10000).minimumBarValue, 1);
}

TEST_F(WatchKitTest, TimeAxisText) {
    std::pair<double, const char*> cases[] = {{0, "0S"},    {45, "45S"},     {90, "1M"},   {300, "5M"}, {3600, "1H"},
                                              {3630, "1H"}, {5400, "1H30M"}, {7200, "2H"}, {-90, "-1M"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(timeAxisText(seconds), text) << seconds;
    EXPECT_EQ(roundedTimeMaximum(1799), 1800);
    EXPECT_EQ(roundedTimeMaximum(7201), 14400);
}

TEST_F(WatchKitTest, WeekChartMarks) {
    Color tint = colorFromHex("#3399FF"), highlight = colorFromHex("#FF7121");
    std::vector<WeekChartData<double>> datas{
        {dayFromToday(-2), 3600}, {dayFromToday(-1), 0}, {dayFromToday(0), 3601}, {dayFromToday(1), 0}};
    auto screen = host([&] { return WeekChartView<double>{datas, 3600.0, 1800, tint, highlight}.view(); });
    const ResolvedNode& tree = screen->screen();
    auto id = [&](int offset) {
        return "bar.day." + std::to_string(platform::Calendar::current().component(
                                platform::Calendar::Component::weekday, dayFromToday(offset)));
    };
    EXPECT_EQ(platform::query::hex(barColor(tree, id(-2))), platform::query::hex(tint)) << "equal to the goal";
    EXPECT_EQ(platform::query::hex(barColor(tree, id(0))), platform::query::hex(highlight)) << "one above";
    EXPECT_EQ(barOpacity(tree, id(-2)), 1);
    EXPECT_EQ(barOpacity(tree, id(-1)), 0.2) << "a past zero day";
    EXPECT_EQ(barOpacity(tree, id(1)), 0.2) << "a future day";
    EXPECT_FALSE(platform::query::findAll(tree, platform::query::identifier("rule.Goal")).empty());
    EXPECT_EQ(platform::query::findAll(tree, platform::query::identifier("rule.Average")).size(), 4u)
        << "each point draws the line";
    // The plot reported its size: a zero day stands at least 10 points tall.
    EXPECT_GE(one(tree, id(1)).frame.height(), 9.5);

    std::vector<WeekChartData<int>> zeros{{dayFromToday(-1), 0}, {dayFromToday(0), 0}};
    auto counts = host([&] { return WeekChartView<int>{zeros, std::nullopt, 0, tint, highlight}.view(); });
    const ResolvedNode& countTree = counts->screen();
    EXPECT_EQ(barOpacity(countTree, "bar.day." + std::to_string(platform::Calendar::current().component(
                                                     platform::Calendar::Component::weekday, dayFromToday(-1)))),
              1)
        << "counts of zero are drawn in full";
    auto marks = platform::query::findAll(countTree, [](const ResolvedNode& node) {
        const auto* id = std::get_if<platform::nodes::Identifier>(&node.data);
        return id && id->identifier.rfind("axis.y.", 0) == 0;
    });
    ASSERT_EQ(marks.size(), 1u) << "a count chart of zeros without a goal shows only the 0 mark";
    EXPECT_EQ(platform::query::shownText(*marks[0]), "0");
    EXPECT_TRUE(platform::query::findAll(countTree, platform::query::identifier("rule.Goal")).empty());
    EXPECT_TRUE(platform::query::findAll(countTree, platform::query::identifier("rule.Average")).empty());
}

// A goal near the largest number (as a damaged store may hold) still draws the chart,
// without the goal, and with a bounded number of axis lines once the plot has its size.
TEST_F(WatchKitTest, AHugeGoalStillDrawsTheChart) {
    Color tint = colorFromHex("#3399FF"), highlight = colorFromHex("#FF7121");
    std::vector<WeekChartData<double>> datas{{dayFromToday(-1), 3600}, {dayFromToday(0), 600}};
    for (double goal : {1e308, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(goal);
        auto screen = host([&] { return WeekChartView<double>{datas, goal, 1800, tint, highlight}.view(); });
        screen->update();
        auto marks = platform::query::findAll(screen->screen(), [](const ResolvedNode& node) {
            const auto* id = std::get_if<platform::nodes::Identifier>(&node.data);
            return id && id->identifier.rfind("axis.y.", 0) == 0;
        });
        EXPECT_GE(marks.size(), 1u);
        EXPECT_LE(marks.size(), 13u);
        EXPECT_TRUE(platform::query::findAll(screen->screen(), platform::query::identifier("rule.Goal")).empty())
            << "no day reaches it";
    }
    EXPECT_EQ(timeAxisText(1e308), "2500000000000H");
}

TEST_F(WatchKitTest, StepperButtonsCrownAndBounds) {
    EXPECT_EQ(NumberStepper::crownNumber(12.5, 5, 5, 60), 15);
    EXPECT_EQ(NumberStepper::crownNumber(61, 5, 5, 60), std::nullopt);
    EXPECT_EQ(NumberStepper::crownNumber(std::nan(""), 5, 5, 60), std::nullopt);

    auto value = Binding<int>::variable(7);
    auto screen = host([value] { return NumberStepper{value, 5, 5, 60, Color::white()}.view(); });
    screen->update();
    EXPECT_EQ(value.get(), 7) << "an initial value off the steps stays until something moves it";
    EXPECT_TRUE(screen->tap("stepper.minus"));
    EXPECT_EQ(value.get(), 5);
    EXPECT_FALSE(screen->tap("stepper.minus")) << "disabled at the lower bound";
    EXPECT_TRUE(screen->tap("stepper.plus"));
    EXPECT_TRUE(screen->rotateCrown(1));
    EXPECT_EQ(value.get(), 15) << "the crown goes on from the pressed number";
    value.set(58);
    screen->reload();
    EXPECT_TRUE(screen->tap("stepper.plus"));
    EXPECT_EQ(value.get(), 60);
    EXPECT_FALSE(screen->tap("stepper.plus"));
    EXPECT_EQ(platform::query::shownText(one(screen->screen(), "stepper.value")), "60");
    EXPECT_TRUE(screen->rotateCrown(5));
    EXPECT_EQ(value.get(), 60) << "the crown stops at the end";

    auto fixed = Binding<int>::variable(10);
    auto both = host([fixed] { return NumberStepper{fixed, 5, 10, 10, Color::white()}.view(); });
    EXPECT_FALSE(both->tap("stepper.minus"));
    EXPECT_FALSE(both->tap("stepper.plus"));
}

TEST_F(WatchKitTest, StepperNumberKeepsItsSizeFromOneToTwoDigitsOnTheSmallWatch) {
    for (int number : {5, 25, 60}) {
        SCOPED_TRACE(number);
        auto value = Binding<int>::variable(number);
        auto screen = host([value] { return NumberStepper{value, 5, 5, 60, Color::white()}.view(); });
        screen->update();
        const auto* leaf = platform::query::findOne(one(screen->screen(), "stepper.value"),
                                                    [](const ResolvedNode& node) {
                                                        return std::holds_alternative<platform::nodes::TextLeaf>(
                                                            node.data);
                                                    });
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(platform::query::shownText(*leaf), std::to_string(number));
        EXPECT_EQ(leaf->textSetting.scale, 1) << "drawn at the full 52 points";
        EXPECT_EQ(platform::query::font(*leaf)->pointSize(), 52);
    }
}

TEST_F(WatchKitTest, DurationPickerSelectsByTapAndDragAndTurnsTheSelectedWheel) {
    auto hour = Binding<int>::variable(1), minute = Binding<int>::variable(5);
    std::vector<int> hours{0, 1, 2, 3}, minutes;
    for (int m = 0; m < 60; m += 5) minutes.push_back(m);
    auto screen = host([=] {
        return TimeDurationPicker{hour, minute, hours, minutes, std::make_pair(0, 10), std::nullopt, Color::white()}
            .view();
    });
    auto badgeOpacity = [&](const std::string& picker) {
        return first<platform::nodes::Opacity>(
                   *platform::query::findOne(one(screen->screen(), picker), platform::query::identifier("picker.unit")))
            ->value;
    };
    EXPECT_EQ(badgeOpacity("picker.1"), 1) << "the minute wheel starts selected";
    EXPECT_EQ(badgeOpacity("picker.0"), 0);
    EXPECT_LT(one(screen->screen(), "picker.0").frame.minX(), one(screen->screen(), "picker.1").frame.minX())
        << "hours on the left";
    EXPECT_TRUE(screen->rotateCrown(1));
    EXPECT_EQ(minute.get(), 10);
    EXPECT_TRUE(screen->tap("picker.0"));
    EXPECT_EQ(badgeOpacity("picker.0"), 1);
    EXPECT_EQ(screen->animations().back(), "linear(0.1)");
    EXPECT_TRUE(screen->rotateCrown(1));
    EXPECT_EQ(hour.get(), 2);
    EXPECT_EQ(minute.get(), 10);
    // Dragging the minute wheel selects it while it scrolls.
    EXPECT_TRUE(screen->drag("picker.1", 0, -37));
    EXPECT_EQ(minute.get(), 15);
    EXPECT_EQ(badgeOpacity("picker.1"), 1);
    // The hour wheel turned to 0 at 0 h 05 would be too short: it snaps to the minimum.
    minute.set(5);
    screen->tap("picker.0");
    EXPECT_TRUE(screen->rotateCrown(-2));
    EXPECT_EQ(hour.get(), 0);
    EXPECT_EQ(minute.get(), 10);
}

TEST_F(WatchKitTest, RowFormatsAreCheckedBeforeUse) {
    EXPECT_EQ(formatNumber("%02d", 5), "05");
    EXPECT_EQ(formatNumber("%d min", 40), "40 min");
    EXPECT_EQ(formatNumber("100%% %d", 3), "100% 3");
    // A format that would read an argument it was not given shows the number plainly.
    for (const char* bad : {"%s", "%d %d", "no number", "%f", "%n"}) EXPECT_EQ(formatNumber(bad, 5), "5") << bad;
}

TEST_F(WatchKitTest, DurationLimits) {
    using P = std::optional<std::pair<int, int>>;
    struct Case {
        int hour, minute;
        P min, max, expected;
    } cases[] = {
        {0, 5, std::make_pair(0, 10), std::nullopt, std::make_pair(0, 10)},
        {1, 5, std::make_pair(0, 10), std::nullopt, std::nullopt},
        {20, 30, std::nullopt, std::make_pair(20, 0), std::make_pair(20, 0)},
        {19, 30, std::nullopt, std::make_pair(20, 0), std::nullopt},
        {21, 0, std::nullopt, std::make_pair(20, 0), std::make_pair(20, 0)},
        {0, 0, std::nullopt, std::nullopt, std::nullopt},
        {99, 55, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeDurationPicker::correction(c.hour, c.minute, c.min, c.max), c.expected)
            << c.hour << ":" << c.minute;
}

}  // namespace
