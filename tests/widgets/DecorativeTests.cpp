#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "widgets/shell/DashLine.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace {

using dorvane::ScaleContainer;
using dorvane::ScaleContainerLayoutSize;
namespace ui = platform::ui;
namespace query = platform::query;

class DecorativeTests : public widgettest::WidgetTest {};

TEST_F(DecorativeTests, ScaleContainerLaysOutAtTheReferenceSize) {
    struct Case {
        ScaleContainerLayoutSize size;
        platform::Size offered;
        platform::Size layout;
        double factor;
    };
    const std::vector<Case> cases{
        {ScaleContainerLayoutSize::smallWidgetWidth(), {170, 170}, {155, 155}, 170.0 / 155},
        {ScaleContainerLayoutSize::smallWidgetWidth(), {170, 85}, {155, 77.5}, 170.0 / 155},
        {ScaleContainerLayoutSize::largeWidgetHeight(), {360, 380}, {345 * 360.0 / 380, 345}, 380.0 / 345},
    };
    for (const auto& c : cases) {
        auto fitted = ScaleContainer::fit(c.size, c.offered);
        ASSERT_TRUE(fitted);
        EXPECT_DOUBLE_EQ(fitted->first.width, c.layout.width);
        EXPECT_DOUBLE_EQ(fitted->first.height, c.layout.height);
        EXPECT_DOUBLE_EQ(fitted->second, c.factor);
    }
    EXPECT_FALSE(ScaleContainer::fit(ScaleContainerLayoutSize::smallWidgetWidth(), {170, 0}));
    EXPECT_FALSE(ScaleContainer::fit(ScaleContainerLayoutSize::smallWidgetHeight(), {0, 170}));
    EXPECT_EQ(ScaleContainerLayoutSize::mediumWidgetWidth(), ScaleContainerLayoutSize::width(329));
    EXPECT_EQ(ScaleContainerLayoutSize::mediumWidgetWidth().points(),
              ScaleContainerLayoutSize::largeWidgetWidth().points());
    EXPECT_EQ(ScaleContainerLayoutSize::mediumWidgetHeight().points(),
              ScaleContainerLayoutSize::smallWidgetHeight().points());
    EXPECT_EQ(ScaleContainerLayoutSize::extraLargeWidgetWidth(), ScaleContainerLayoutSize::width(628));
    EXPECT_EQ(ScaleContainerLayoutSize::extraLargeWidgetHeight(), ScaleContainerLayoutSize::height(300));

    // The content is laid out at the reference size; a zero side draws nothing.
    std::optional<platform::Size> built;
    ScaleContainer container{ScaleContainerLayoutSize::smallWidgetWidth(), [&](platform::Size size) {
                                 built = size;
                                 return ui::Rectangle().identifier("content");
                             }};
    auto tree = laidOut(container.view(), {170, 85}, environment());
    ASSERT_TRUE(built);
    EXPECT_DOUBLE_EQ(built->height, 77.5);
    EXPECT_DOUBLE_EQ(query::findOne(tree, query::identifier("content"))->frame.width(), 155);
    built.reset();
    auto none = laidOut(container.view(), {170, 0}, environment());
    EXPECT_FALSE(built);
    EXPECT_EQ(query::findOne(none, query::identifier("content")), nullptr);
}

TEST_F(DecorativeTests, QuoteShowsTheTranslationOnlyWhenItDiffers) {
    auto same = laidOut(dorvane::QuoteView{"Stay hungry.", "Stay hungry."}.view(), {300, 90}, environment());
    EXPECT_EQ(query::shownText(same), "Stay hungry.");
    auto both = laidOut(dorvane::QuoteView{"Stay hungry.", "Bleib hungrig."}.view(), {300, 90}, environment());
    EXPECT_EQ(query::shownText(both), "Bleib hungrig. Stay hungry.");
    EXPECT_EQ(both.frame.height(), 90);
    auto env = environment("18.0");
    env.widgetRenderingMode = platform::WidgetRenderingMode::accented;
    auto accented = platform::resolve(dorvane::QuoteView{"a", "a"}.view(), env);
    EXPECT_EQ(query::findAll(accented, query::kind("opacity")).size(), 1u);
    EXPECT_EQ(std::get<platform::nodes::Opacity>(query::findAll(accented, query::kind("opacity"))[0]->data).value, 0.4);
}

TEST_F(DecorativeTests, DashLineAndShapes) {
    dorvane::DashLine line{3, 2, 2, platform::Color::black()};
    auto tree = laidOut(line.view(), {100, 20}, environment());
    const auto* shape = query::findOne(tree, query::kind("_DashLine"));
    ASSERT_NE(shape, nullptr);
    EXPECT_DOUBLE_EQ(shape->frame.width(), 100);
    EXPECT_DOUBLE_EQ(shape->frame.height(), 3);
    const auto& leaf = std::get<platform::nodes::ShapeLeaf>(shape->data);
    EXPECT_EQ(leaf.style.dash, (std::vector<double>{2, 2}));  // 25 dashes over 100 points
    EXPECT_EQ(leaf.style.lineCap, platform::StrokeStyle::LineCap::butt);
    auto path = dorvane::_DashLine{}.path(platform::Rect(0, 0, 100, 3)).elements();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].points[0], (platform::Point{0, 0}));
    EXPECT_EQ(path[1].points[0], (platform::Point{100, 0}));

    using dorvane::RectCorner;
    auto top =
        dorvane::RoundedCorner{10, RectCorner::topLeft | RectCorner::topRight}.path(platform::Rect(0, 0, 60, 40));
    int arcs = 0;
    for (const auto& e : top.elements()) arcs += e.kind == platform::Path::Element::Kind::arc;
    EXPECT_EQ(arcs, 2);
    // The bottom corners are square: the path passes through them.
    bool bottomRight = false, bottomLeft = false;
    for (const auto& e : top.elements()) {
        bottomRight |= e.kind == platform::Path::Element::Kind::line && e.points[0] == platform::Point{60, 40};
        bottomLeft |= e.kind == platform::Path::Element::Kind::line && e.points[0] == platform::Point{0, 40};
    }
    EXPECT_TRUE(bottomRight && bottomLeft);

    EXPECT_EQ(dorvane::WidgetColors::widgetDarkGray(), platform::Color::rgb24(0x222222));
    EXPECT_EQ(dorvane::WidgetColors::widgetOrange(), platform::Color::rgb24(0xFF7E35));
    EXPECT_EQ(dorvane::WidgetColors::widgetBlue(), platform::Color::rgb24(0x3399FF));
    EXPECT_EQ(dorvane::WidgetColors::widgetTeal(), platform::Color::rgb24(0x3CE0C5));
}

TEST_F(DecorativeTests, GradientFollowsThemeAndStandBy) {
    auto env = environment("17.0");
    auto tree = platform::resolve(dorvane::GradientView{dorvane::WidgetTheme::dark}.view(), env);
    const auto* paint = query::findOne(tree, query::kind("Paint"));
    const auto& gradient = std::get<platform::LinearGradient>(std::get<platform::nodes::PaintLeaf>(paint->data).paint);
    EXPECT_EQ(gradient.stops.front().color, dorvane::WidgetAssets::color("gradientBackgroundStart-dark"));
    EXPECT_EQ(gradient.stops.back().color, dorvane::WidgetAssets::color("gradientBackgroundEnd-dark"));
    EXPECT_EQ(gradient.startPoint, platform::UnitPoint::topLeading());
    env.showsWidgetContainerBackground = false;
    for (auto theme : {dorvane::WidgetTheme::unknown, dorvane::WidgetTheme::light, dorvane::WidgetTheme::dark}) {
        auto standBy = platform::resolve(dorvane::GradientView{theme}.view(), env);
        const auto* clear = query::findOne(standBy, query::kind("Paint"));
        EXPECT_EQ(std::get<platform::DynamicColor>(std::get<platform::nodes::PaintLeaf>(clear->data).paint),
                  platform::DynamicColor(platform::Color::clear()));
    }
}

}  // namespace
