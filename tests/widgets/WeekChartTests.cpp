#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "widgets/shell/LSWeekChartView.hpp"

namespace {

using namespace dorvane::lsweekchart;
namespace ui = platform::ui;
namespace query = platform::query;

class WeekChartTests : public widgettest::WidgetTest {
protected:
    // Noon in New York of the reference week's days, Sunday 28 April (0) to Saturday
    // 4 May (6); the reference date (Wednesday 1 May, 04:30) is today.
    static platform::Date weekday(int index) {
        return testsupport::referenceDate() + (index - 3) * 86400.0 + 7.5 * 3600;
    }
    template <typename Value>
    static std::vector<dorvane::LSWeekChartData<Value>> days(const std::vector<Value>& values) {
        std::vector<dorvane::LSWeekChartData<Value>> datas;
        for (std::size_t i = 0; i < values.size(); ++i) datas.push_back({weekday(static_cast<int>(i)), values[i]});
        return datas;
    }
    template <typename Value>
    platform::ResolvedNode draw(std::vector<Value> values, std::optional<Value> goal, Value average) {
        dorvane::LSWeekChartView<Value> chart{days(values), goal, average,
                                              [] { return ui::Verbatim("Header").view().identifier("header"); }};
        return laidOut(chart.view(), {160, 72}, environment());
    }
};

TEST_F(WeekChartTests, TopsFloorsAndLabels) {
    for (auto [maximum, top] : std::vector<std::pair<double, double>>{
             {0, 300}, {299, 300}, {300, 600}, {600, 1200}, {1200, 1800}, {1800, 3600}, {3600, 3600}, {3601, 7200}})
        EXPECT_EQ(durationTop(maximum), top) << maximum;
    for (auto [maximum, top] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}, {1, 10}, {7, 10}, {10, 10}, {11, 20}, {95, 100}})
        EXPECT_EQ(countTop(maximum), top) << maximum;
    for (auto [seconds, label] : std::vector<std::pair<double, std::string>>{{0, "0s"},
                                                                             {45, "45s"},
                                                                             {59, "59s"},
                                                                             {60, "1m"},
                                                                             {300, "5m"},
                                                                             {600, "10m"},
                                                                             {3600, "1h"},
                                                                             {3660, "1h1m"},
                                                                             {5400, "1h30m"},
                                                                             {7200, "2h"},
                                                                             {-30, "0s"}})
        EXPECT_EQ(durationLabel(seconds), label) << seconds;
}

// The bars of the drawn chart: (height fraction of the plot, opacity) in day order.
std::vector<const platform::ResolvedNode*> bars(const platform::ResolvedNode& tree) {
    return query::findAll(tree, [](const platform::ResolvedNode& n) {
        const auto* id = std::get_if<platform::nodes::Identifier>(&n.data);
        return id && id->identifier.rfind("bar.", 0) == 0;
    });
}

TEST_F(WeekChartTests, DurationWeek) {
    auto tree = draw<double>({0, 1200, 3000, 1800, 0, 0, 0}, 3600.0, 1000.0);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("header"))), "Header");
    auto drawn = bars(tree);
    ASSERT_EQ(drawn.size(), 7u);
    // Top 3600, floor 180: an empty day shows a twentieth of the plot.
    const double plotHeight = drawn[2]->frame.height() / (3000.0 / 3600);
    EXPECT_NEAR(drawn[0]->frame.height(), plotHeight / 20, 1e-6);
    auto opacity = [](const platform::ResolvedNode* bar) {
        return std::get<platform::nodes::Opacity>(bar->children.at(0).data).value;
    };
    EXPECT_EQ(opacity(drawn[0]), 0.8);
    EXPECT_EQ(opacity(drawn[3]), 1.0);  // today
    EXPECT_EQ(opacity(drawn[4]), 0.5);
    EXPECT_NE(query::findOne(tree, query::identifier("rule.Goal")), nullptr);
    EXPECT_NE(query::findOne(tree, query::identifier("rule.Average")), nullptr);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.0"))), "0s");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.3600"))), "1h");

    // A goal above the top, or none, and an average of 0 draw no rules.
    auto above = draw<double>({0, 1200}, 3601.0, 0.0);
    EXPECT_EQ(query::findOne(above, query::identifier("rule.Goal")), nullptr);
    EXPECT_EQ(query::findOne(above, query::identifier("rule.Average")), nullptr);
    auto atTop = draw<double>({0, 1200}, 1800.0, 0.0);
    EXPECT_NE(query::findOne(atTop, query::identifier("rule.Goal")), nullptr);
    EXPECT_EQ(
        query::shownText(*query::findOne(draw<double>({300}, std::nullopt, 0.0), query::identifier("axis.y.600"))),
        "10m");

    // No days: no bars, no rules, the top 300.
    auto empty = draw<double>({}, 3600.0, 100.0);
    EXPECT_TRUE(bars(empty).empty());
    EXPECT_EQ(query::findOne(empty, query::identifier("rule.Goal")), nullptr);
    EXPECT_NE(query::findOne(empty, query::identifier("axis.y.300")), nullptr);
}

TEST_F(WeekChartTests, CountWeek) {
    auto tree = draw<std::int64_t>({3, 7, 0}, std::int64_t{8}, std::int64_t{5});
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.0"))), "0");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.10"))), "10");
    EXPECT_NE(query::findOne(tree, query::identifier("rule.Goal")), nullptr);
    auto drawn = bars(tree);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[2]->frame.height() * 7, drawn[1]->frame.height(), 1e-6);  // floor 1 of top 10

    // An empty count week ends with the zero label alone; an average under 1 draws no line.
    auto empty = draw<std::int64_t>({0, 0, 0}, std::nullopt, std::int64_t{0});
    std::vector<const platform::ResolvedNode*> labels = query::findAll(empty, [](const platform::ResolvedNode& n) {
        const auto* id = std::get_if<platform::nodes::Identifier>(&n.data);
        return id && id->identifier.rfind("axis.y.", 0) == 0;
    });
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(query::shownText(*labels[0]), "0");
    EXPECT_EQ(query::findOne(empty, query::identifier("rule.Average")), nullptr);
}

TEST_F(WeekChartTests, OtherValueTypesShowTheHeaderAlone) {
    dorvane::LSWeekChartView<float> chart{{}, std::nullopt, 0.0f, [] { return ui::Verbatim("Header").view(); }};
    auto tree = laidOut(chart.view(), {160, 72}, environment());
    EXPECT_EQ(query::shownText(tree), "Header");
    EXPECT_EQ(query::findOne(tree, query::identifier("lsweekchart")), nullptr);
    EXPECT_EQ((dorvane::LSWeekChartData<double>{weekday(0), 1}.id()), 1);  // Sunday
    EXPECT_EQ((dorvane::LSWeekChartData<double>{weekday(3), 1}.id()), 4);
}

}  // namespace
