#include <gtest/gtest.h>

#include <cmath>

#include "WidgetTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "platform/graphics/ColorAsset.hpp"
#include "widgets/shell/DataEntryViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace {

using dorvane::DataValue;
using dorvane::ProgressBar;
using platform::ResolvedNode;
namespace query = platform::query;

class CellTests : public widgettest::WidgetTest {
protected:
    static platform::Image icon() {
        return *platform::ImageContext::render({48, 48}, false, 1, [](platform::ImageContext& context) {
            context.fill(platform::Path::ellipse(platform::Rect(0, 0, 48, 48)), platform::Color::rgb24(0x3399FF));
        });
    }
};

// The first shape leaf in the subtree.
const platform::nodes::ShapeLeaf* shapeIn(const ResolvedNode& node) {
    if (const auto* leaf = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) return leaf;
    for (const auto& child : node.children)
        if (const auto* found = shapeIn(child)) return found;
    return nullptr;
}

TEST_F(CellTests, ProgressFractions) {
    struct Case {
        DataValue value;
        std::optional<DataValue> total;
        std::optional<double> maximum;
        std::optional<double> expected;
    };
    const std::vector<Case> cases{
        {DataValue::timeInterval(0), DataValue::timeInterval(3600), std::nullopt, 0.0},
        {DataValue::timeInterval(5400), DataValue::timeInterval(3600), std::nullopt, 1.5},
        {DataValue::timeInterval(3600), DataValue::timeInterval(3600), std::nullopt, 1.0},
        {DataValue::timeInterval(7200), DataValue::timeInterval(3600), 1.0, 1.0},
        {DataValue::timeInterval(std::nullopt), DataValue::timeInterval(std::nullopt), std::nullopt, 0.0},
        {DataValue::times(30), DataValue::times(60), std::nullopt, 0.5},
        {DataValue::times(30), DataValue::times(std::nullopt), std::nullopt, 30.0},
        {DataValue::timeInterval(30), DataValue::times(60), std::nullopt, std::nullopt},
        {DataValue::date(platform::Date()), DataValue::date(platform::Date()), std::nullopt, std::nullopt},
        {DataValue::timeInterval(30), std::nullopt, 1.0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dorvane::progressFraction(c.value, c.total, c.maximum), c.expected);
}

TEST_F(CellTests, RingDrawsWhatItsFractionSays) {
    struct Case {
        std::optional<double> value;
        bool track, dot;
        double lineWidth;
        const char* tint;  // asset of the arc and dot
        double dotRotation;
    };
    const std::vector<Case> cases{
        {0.0, true, false, 5, "progressTint", 0},
        {0.3, true, true, 5, "progressTint", 0.3 * 360 + 180},
        {1.0, true, true, 5, "progressTint", 180},
        {1.5, true, true, 8, "progressTintBold", 0},
        {1.3, true, true, 8, "progressTintBold", 0.3 * 360 + 180},
        // A total of 0: a full ring without the dot.
        {std::numeric_limits<double>::infinity(), true, false, 5, "progressTint", 0},
        {std::numeric_limits<double>::quiet_NaN(), true, false, 5, "progressTint", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "none");
        auto tree = laidOut(ProgressBar{std::nullopt, 1, c.value, dorvane::WidgetTheme::unknown, std::nullopt}.view(),
                            {52, 52}, environment());
        const auto* track = query::findOne(tree, query::identifier("progress.track"));
        const auto* arc = query::findOne(tree, query::identifier("progress.arc"));
        const auto* dot = query::findOne(tree, query::identifier("progress.dot"));
        ASSERT_TRUE(track && arc);
        EXPECT_EQ(dot != nullptr, c.dot);
        EXPECT_EQ(shapeIn(*track)->style.lineWidth, c.lineWidth);
        const auto* arcShape = shapeIn(*arc);
        EXPECT_EQ(arcShape->style.lineWidth, c.lineWidth);
        EXPECT_EQ(arcShape->style.lineCap, platform::StrokeStyle::LineCap::round);
        EXPECT_EQ(std::get<platform::DynamicColor>(*arcShape->stroke), dorvane::WidgetAssets::color(c.tint));
        EXPECT_EQ(arc->frame.width(), 52 - c.lineWidth);
        if (dot) {
            const auto& rotation = std::get<platform::nodes::Rotation>(dot->children.at(0).data);
            EXPECT_NEAR(std::remainder(rotation.radians * 180 / M_PI - c.dotRotation, 360.0), 0, 1e-9);
            EXPECT_EQ(dot->children.at(0).frame.width(), c.lineWidth);
        }
    }
    // No fraction: one disc in the fill colour.
    auto plain = laidOut(ProgressBar{}.view(), {52, 52}, environment());
    EXPECT_EQ(query::findOne(plain, query::identifier("progress.arc")), nullptr);
    EXPECT_EQ(query::findAll(plain, query::kind("Circle")).size(), 1u);
}

TEST_F(CellTests, RingAndIconSizesFollowTheCell) {
    const DataValue value = DataValue::timeInterval(1800);
    struct Case {
        double width;
        double ring, icon;
    };
    for (const auto& c : std::vector<Case>{{100, 40, 16}, {200, 52, 24}}) {
        dorvane::DataEntryWithProgressView cell{
            .icon = icon(), .title = "Screen Time", .value = value, .totalValue = DataValue::timeInterval(3600)};
        auto tree = laidOut(cell.view(), {c.width, 60}, environment());
        EXPECT_DOUBLE_EQ(query::findOne(tree, query::identifier("cell.ring"))->frame.width(), c.ring);
        EXPECT_DOUBLE_EQ(query::findOne(tree, query::identifier("progress.icon"))->frame.width(), c.icon);
    }
    EXPECT_EQ(ProgressBar::iconSide(40), 16);
    EXPECT_EQ(ProgressBar::iconSide(48), 20);
    EXPECT_EQ(ProgressBar::iconSide(52), 24);
}

TEST_F(CellTests, DataCellDirectionsAndFallbacks) {
    dorvane::DataEntryView cell{std::nullopt, std::nullopt, std::nullopt, dorvane::DataEntryView::Direction::horizontal,
                                dorvane::WidgetTheme::unknown};
    auto tree = laidOut(cell.view(), {150, 60}, environment());
    EXPECT_EQ(query::findOne(tree, query::identifier("cell.icon"))->frame.width(), 32);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("cell.figure"))), "-");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("cell.caption"))), "-");
    EXPECT_EQ(query::findAll(tree, query::kind("Image")).size(), 1u);  // the "photo" symbol

    cell.direction = dorvane::DataEntryView::Direction::vertical;
    cell.title = "Pickups";
    cell.value = DataValue::times(12);
    tree = laidOut(cell.view(), {100, 120}, environment());
    EXPECT_EQ(query::findOne(tree, query::identifier("cell.icon"))->frame.width(), 40);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("cell.figure"))), "12 times");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("cell.caption"))), "Pickups");
}

TEST_F(CellTests, ThemeSuffixChoosesTheAsset) {
    using dorvane::WidgetAssets;
    using dorvane::WidgetTheme;
    EXPECT_EQ(WidgetAssets::themedName("text", WidgetTheme::unknown), "text");
    EXPECT_EQ(WidgetAssets::themedName("text", WidgetTheme::system), "text");
    EXPECT_EQ(WidgetAssets::themedName("text", WidgetTheme::light), "text-light");
    EXPECT_EQ(WidgetAssets::themedName("text", WidgetTheme::dark), "text-dark");
    // Every themed colour of the kit exists in all three forms, the plain one with two appearances.
    for (const char* base : {"text", "subText", "background1", "progressTint", "progressTintBold", "progressFill",
                             "progressTrack", "gradientBackgroundStart", "gradientBackgroundEnd"}) {
        auto plain = platform::ColorAsset::named(base, WidgetAssets::bundle());
        auto light = platform::ColorAsset::named(std::string(base) + "-light", WidgetAssets::bundle());
        auto dark = platform::ColorAsset::named(std::string(base) + "-dark", WidgetAssets::bundle());
        ASSERT_TRUE(plain && light && dark) << base;
        EXPECT_EQ(plain->light(), light->light()) << base;
        EXPECT_EQ(plain->dark(), dark->light()) << base;
    }
    dorvane::DataEntryView cell{std::nullopt, "x", DataValue::times(1), dorvane::DataEntryView::Direction::horizontal,
                                WidgetTheme::light};
    auto tree = laidOut(cell.view(), {150, 60}, environment());
    EXPECT_EQ(query::foregroundColor(*query::findOne(tree, query::identifier("cell.figure"))),
              WidgetAssets::color("text-light").light());
}

TEST_F(CellTests, StandByEnlargesTheSingleCellAndDarkensTheTrack) {
    dorvane::SingleDataEntryWithProgressView cell{.icon = icon(),
                                                  .title = "Focus",
                                                  .value = DataValue::timeInterval(1800),
                                                  .totalValue = DataValue::timeInterval(3600)};
    EXPECT_FALSE(cell.locked);
    auto env = environment("17.0");
    auto normal = laidOut(cell.view(), {155, 155}, env);
    env.showsWidgetContainerBackground = false;
    auto standBy = laidOut(cell.view(), {155, 155}, env);
    EXPECT_EQ(query::findOne(normal, query::identifier("cell.ring"))->frame.width(), 52);
    EXPECT_EQ(query::findOne(standBy, query::identifier("cell.ring"))->frame.width(), 62);
    EXPECT_EQ(query::font(*query::findOne(normal, query::identifier("cell.caption")))->pointSize(), 17);
    EXPECT_EQ(query::font(*query::findOne(standBy, query::identifier("cell.caption")))->pointSize(), 18);
    const auto* track = shapeIn(*query::findOne(standBy, query::identifier("progress.track")));
    EXPECT_EQ(std::get<platform::DynamicColor>(*track->stroke),
              platform::DynamicColor(dorvane::colorFromHex("#262626")));
    const auto* icon = query::findOne(standBy, query::identifier("progress.icon"));
    EXPECT_EQ(std::get<platform::nodes::Scale>(icon->children.at(0).data).x, 1.35);
}

TEST_F(CellTests, TotalTimeViewIsAFixedPanel) {
    auto tree = laidOut(dorvane::TotalTimeView{DataValue::timeInterval(5400)}.view(), {300, 300}, environment());
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("total.caption"))), "Focus Time Today");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("total.figure"))), "1H30M");
    EXPECT_EQ(tree.frame.height(), 90);
}

}  // namespace
