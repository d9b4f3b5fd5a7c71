// The focus summary's donut: segments and labels built from the tags, the centre,
// the ring's geometry, and what the laid-out chart holds.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "FocusSummaryFixtures.hpp"
#include "widgets/focus/CircleChartView.hpp"

using dorvane::CircleChartView;
using dorvane::FocusSummaryWidgetEntry;
using dorvane::WidgetTheme;
using namespace focussummarytest;
using Direction = CircleChartView::LabelView::Direction;
using platform::WidgetFamily;

namespace {

using Tags = std::vector<FocusSummaryWidgetEntry::FocusOfTagData>;

Tags tagsWithShares(const std::vector<double>& shares, double total = 36000) {
    Tags tags;
    for (std::size_t i = 0; i < shares.size(); ++i)
        tags.push_back({"t" + std::to_string(i), std::nullopt, "Tag " + std::to_string(i),
                        platform::Color::rgb24(0xFF7E35), shares[i] * total, shares[i]});
    return tags;
}

class CircleChartViewTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }
};

}  // namespace

TEST_F(CircleChartViewTests, AnEmptyListHasNoSegmentsAndSaysNoData) {
    CircleChartView chart(WidgetTheme::unknown, true, {}, "This Week");
    EXPECT_TRUE(chart.dataSources.empty());
    EXPECT_FALSE(chart.centerValue);
    EXPECT_EQ(chart.centerText, "FocusSummary.NoData");
    EXPECT_EQ(chart.dateRange, "This Week");

    auto tree = laidOut(chart.view(), WidgetFamily::systemExtraLarge, Look::light);
    EXPECT_TRUE(withIdentifierPrefix(tree, "segment.").empty());
    EXPECT_TRUE(withIdentifierPrefix(tree, "label.").empty());
    EXPECT_EQ(withIdentifierPrefix(tree, "track").size(), 1u);
    const auto& center = only(tree, "center");
    auto font = platform::query::font(center);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 18);
    EXPECT_EQ(font->weight(), platform::Font::Weight::bold);
}

TEST_F(CircleChartViewTests, SegmentsAbutFromTwelveOClockAndOnlyTheFirstSixLargeOnesAreLabelled) {
    struct Case {
        const char* name;
        std::vector<double> shares;
        std::vector<bool> labelled;
    };
    const double seventh = 1.0 / 7;
    const Case cases[] = {
        {"seven equal", std::vector<double>(7, seventh), {true, true, true, true, true, true, false}},
        {"exactly 5 %", {0.9, 0.05, 0.05}, {true, false, false}},
        {"just above 5 %", {0.898, 0.051, 0.051}, {true, true, true}},
        {"a seventh above 5 % is not labelled",
         {0.4, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
         {true, true, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CircleChartView chart(WidgetTheme::unknown, true, tagsWithShares(c.shares), "Today");
        ASSERT_EQ(chart.dataSources.size(), c.shares.size());
        double expectedFrom = 0;
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            const auto& source = chart.dataSources[i];
            EXPECT_EQ(source.id, "t" + std::to_string(i));
            EXPECT_DOUBLE_EQ(source.radian.from, expectedFrom);
            EXPECT_DOUBLE_EQ(source.radian.to, expectedFrom + c.shares[i]);
            expectedFrom = source.radian.to;
            EXPECT_EQ(source.title.has_value(), c.labelled[i]) << i;
            EXPECT_EQ(source.subtitle.has_value(), c.labelled[i]) << i;
            if (c.labelled[i]) {
                EXPECT_EQ(*source.subtitle, "Tag " + std::to_string(i));
            }
        }
        EXPECT_NEAR(chart.dataSources.back().radian.to, 1, 1e-12);
    }
}

TEST_F(CircleChartViewTests, LabelAnglesAndDirections) {
    struct Case {
        CircleChartView::Radian radian;
        double angle;
        Direction direction;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {{0, 1}, pi / 2, Direction::leftToRight},                   // one tag: below the ring
        {{0, 0.6}, 0.3 * 2 * pi - pi / 2, Direction::leftToRight},  // right of the ring
        {{0.6, 1}, 0.8 * 2 * pi - pi / 2, Direction::rightToLeft},  // upper left
        {{0.4, 0.6}, pi / 2, Direction::leftToRight},               // a middle of exactly 0.5
        {{0.5, 0.52}, 0.51 * 2 * pi - pi / 2, Direction::rightToLeft},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CircleChartView::labelAngle(c.radian), c.angle) << c.radian.from << "…" << c.radian.to;
        EXPECT_EQ(CircleChartView::labelDirection(c.radian), c.direction) << c.radian.from << "…" << c.radian.to;
    }
}

TEST_F(CircleChartViewTests, TheCentreCountsEveryTagAndLabelsShowTimeOverName) {
    Tags tags = tagsWithShares({0.25, 0.7, 0.05}, 0);
    tags[0].totalDuration = 9000;
    tags[1].totalDuration = 25200;
    tags[2].totalDuration = 45;  // unlabelled, still counted
    CircleChartView chart(WidgetTheme::dark, true, tags, "This Month");
    ASSERT_TRUE(chart.centerValue);
    EXPECT_EQ(chart.centerValue->timeIntervalValue(), 34245);
    EXPECT_EQ(chart.dataSources[0].title, "2h30m");
    EXPECT_EQ(chart.dataSources[1].title, "7h");
    EXPECT_FALSE(chart.dataSources[2].title);
}

TEST_F(CircleChartViewTests, RingGeometry) {
    struct Case {
        double side;
        bool extraLarge, standBy;
        double outer, width, inner;
    };
    const Case cases[] = {
        {150, false, false, 60, 20, 40},
        {150, false, true, 68, 27, 41},
        {200, true, false, 60, 32, 28},  // a 300 × 200 chart
        {200, true, true, 60, 32, 28},   // StandBy is not consulted
    };
    for (const auto& c : cases) {
        auto ring = CircleChartView::ring(c.side, c.extraLarge, c.standBy);
        EXPECT_DOUBLE_EQ(ring.outerRadius, c.outer);
        EXPECT_DOUBLE_EQ(ring.ringWidth, c.width);
        EXPECT_DOUBLE_EQ(ring.innerRadius(), c.inner);
    }
}

TEST_F(CircleChartViewTests, TheLaidOutChartCentresItsArcsAndLabelsOutsideTheRing) {
    CircleChartView chart(WidgetTheme::unknown, true, tagsWithShares({0.6, 0.4}), "This Week");
    auto tree = laidOut(chart.view().frame(300, 200), WidgetFamily::systemExtraLarge, Look::light);
    const auto& first = only(tree, "segment.t0");
    // An arc's frame is 2 × outer (60) on a side, centred on the chart.
    EXPECT_NEAR(first.frame.width(), 120, 1e-9);
    EXPECT_NEAR(first.frame.height(), 120, 1e-9);
    const auto& track = only(tree, "track");
    EXPECT_NEAR(track.frame.minX() + track.frame.width() / 2, first.frame.minX() + first.frame.width() / 2, 1e-9);
    EXPECT_NEAR(track.frame.minY() + track.frame.height() / 2, first.frame.minY() + first.frame.height() / 2, 1e-9);

    // Each label is 150 × 100, moved 64 points along its angle.
    for (const auto& [id, radian] :
         {std::pair{"t0", CircleChartView::Radian{0, 0.6}}, std::pair{"t1", CircleChartView::Radian{0.6, 1}}}) {
        const auto& label = only(tree, std::string("label.") + id);
        const auto* offset = std::get_if<platform::nodes::Offset>(&label.children.at(0).data);
        ASSERT_TRUE(offset) << id;
        double angle = CircleChartView::labelAngle(radian);
        EXPECT_NEAR(offset->x, 64 * std::cos(angle), 1e-9);
        EXPECT_NEAR(offset->y, 64 * std::sin(angle), 1e-9);
    }
    // The visible block and its transparent twin on the leader's side.
    EXPECT_EQ(platform::query::findAll(only(tree, "label.t1"), platform::query::text("Tag 1")).size(), 2u);
}

TEST_F(CircleChartViewTests, SmallChartsHaveNoLabelsAndStandByEnlargesTheCentre) {
    CircleChartView chart(WidgetTheme::unknown, false, tagsWithShares({0.6, 0.4}), "Today");
    for (Look look : {Look::light, Look::standBy}) {
        auto tree = laidOut(chart.view().frame(150, 150), WidgetFamily::systemSmall, look);
        EXPECT_TRUE(withIdentifierPrefix(tree, "label.").empty());
        EXPECT_NEAR(only(tree, "segment.t0").frame.width(), look == Look::standBy ? 136 : 120, 1e-9);
    }
}

TEST_F(CircleChartViewTests, AccentedSegmentsTakeTheirWhiteLevelAsOpacityAndJoinTheAccentGroup) {
    Tags tags = tagsWithShares({0.5, 0.5});
    tags[0].tagColor = platform::Color::black();
    tags[1].tagColor = platform::Color::white();
    CircleChartView chart(WidgetTheme::unknown, false, tags, "Today");
    auto tree = laidOut(chart.view().frame(150, 150), WidgetFamily::systemSmall, Look::accented);
    auto isShape = [](const platform::ResolvedNode& node) {
        return std::holds_alternative<platform::nodes::ShapeLeaf>(node.data);
    };
    auto strokeAlpha = [&](const char* id) {
        const auto* shape = platform::query::findOne(only(tree, id), isShape);
        if (!shape) throw std::runtime_error(std::string("no shape in ") + id);
        const auto& leaf = std::get<platform::nodes::ShapeLeaf>(shape->data);
        return std::get<platform::DynamicColor>(*leaf.stroke).light().alpha;
    };
    EXPECT_NEAR(strokeAlpha("segment.t0"), 0.05, 1e-9);
    EXPECT_NEAR(strokeAlpha("segment.t1"), 1, 1e-9);
    const auto* segment = platform::query::findOne(only(tree, "segment.t0"), isShape);
    EXPECT_EQ(segment->group, platform::RenderGroup::accent);
    const auto* track = platform::query::findOne(only(tree, "track"), isShape);
    EXPECT_EQ(track->group, platform::RenderGroup::standard);
}
