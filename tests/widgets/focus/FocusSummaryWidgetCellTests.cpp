// The focus summary's rows: the detail text, the icon and its fallback, accented
// drawing, the sizes' geometry and the empty rows.
#include <gtest/gtest.h>

#include "FocusSummaryFixtures.hpp"
#include "core/Extensions/Bundle.hpp"
#include "shared/TagIcon.hpp"
#include "widgets/focus/FocusSummaryWidgetCell.hpp"

using dorvane::FocusSummaryWidgetCell;
using dorvane::FocusSummaryWidgetCellPlaceholder;
using dorvane::WidgetTheme;
using namespace focussummarytest;
using platform::WidgetFamily;

namespace {

class FocusSummaryWidgetCellTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }
    static FocusSummaryWidgetCell cell(FocusSummaryWidgetCell::Size size, std::optional<platform::Image> emoji,
                                       std::string name = "Reading") {
        return {size, WidgetTheme::unknown, platform::Color::black(), std::move(emoji), std::move(name), 9000, 0.25};
    }
    static platform::ResolvedNode laidOutCell(const platform::View& view, Look look = Look::light, double width = 300) {
        return laidOut(view.frame(width, 60), WidgetFamily::systemMedium, look, platform::Size{width, 60});
    }
    static const platform::Image* bitmap(const platform::ResolvedNode& tree) {
        const auto* image = platform::query::findOne(tree, [](const platform::ResolvedNode& node) {
            return std::holds_alternative<platform::nodes::ImageLeaf>(node.data);
        });
        if (!image) return nullptr;
        const auto& leaf = std::get<platform::nodes::ImageLeaf>(image->data);
        return leaf.bitmap ? &*leaf.bitmap : nullptr;
    }
    static std::optional<double> opacityIn(const platform::ResolvedNode& node) {
        const auto* found = platform::query::findOne(node, [](const platform::ResolvedNode& n) {
            return std::holds_alternative<platform::nodes::Opacity>(n.data);
        });
        if (!found) return std::nullopt;
        return std::get<platform::nodes::Opacity>(found->data).value;
    }
};

}  // namespace

TEST_F(FocusSummaryWidgetCellTests, DetailTexts) {
    struct Case {
        double duration, percentage;
        const char* text;
    };
    const Case cases[] = {
        {9000, 0.25, "2h30m\u00B725%"}, {45, 0.004, "45s\u00B70.4%"},  {600, 0.01, "10m\u00B71%"},
        {3600, 1, "1h\u00B7100%"},      {0.5, 0.0001, "0s\u00B70.0%"}, {5400, 0.0099, "1h30m\u00B71.0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FocusSummaryWidgetCell::detailText(c.duration, c.percentage), c.text);
}

TEST_F(FocusSummaryWidgetCellTests, TheIconFallsBackToTheFrameworksSmallFocusIconAndTheSmallRowHasNone) {
    ASSERT_TRUE(dorvane::Bundle::framework());
    auto smallFocusIcon = platform::Image::named("focusSmallIcon", *dorvane::Bundle::framework());
    ASSERT_TRUE(smallFocusIcon);
    auto emoji = dorvane::drawTagEmoji("📚");
    ASSERT_TRUE(emoji);
    for (auto size : {FocusSummaryWidgetCell::Size::large, FocusSummaryWidgetCell::Size::medium}) {
        auto withEmoji = laidOutCell(cell(size, emoji));
        ASSERT_TRUE(bitmap(withEmoji));
        EXPECT_EQ(bitmap(withEmoji)->pixels(), emoji->pixels());
        auto without = laidOutCell(cell(size, std::nullopt));
        ASSERT_TRUE(bitmap(without));
        EXPECT_EQ(bitmap(without)->pixels(), smallFocusIcon->pixels());
        EXPECT_NEAR(only(without, "icon").frame.width(), 19, 1e-9);  // 16 and 3 of trailing padding
        EXPECT_NEAR(only(without, "icon").frame.height(), 16, 1e-9);
    }
    auto small = laidOutCell(cell(FocusSummaryWidgetCell::Size::small, emoji));
    EXPECT_FALSE(bitmap(small));
    EXPECT_TRUE(withIdentifierPrefix(small, "icon").empty());
}

TEST_F(FocusSummaryWidgetCellTests, AccentedRowsFadeTheDetailAndTheMarkerButNotTheIcon) {
    auto emoji = dorvane::drawTagEmoji("📚");
    for (Look look : {Look::light, Look::accented}) {
        auto tree = laidOutCell(cell(FocusSummaryWidgetCell::Size::medium, emoji), look);
        const bool accented = look == Look::accented;
        EXPECT_EQ(opacityIn(only(tree, "detail")), accented ? 0.4 : 1);
        const auto* paint = platform::query::findOne(only(tree, "marker"), [](const platform::ResolvedNode& n) {
            return std::holds_alternative<platform::nodes::PaintLeaf>(n.data);
        });
        ASSERT_TRUE(paint);
        auto color = std::get<platform::DynamicColor>(std::get<platform::nodes::PaintLeaf>(paint->data).paint);
        EXPECT_NEAR(color.light().alpha, accented ? 0.05 : 1, 1e-9);  // black's white level is 0
        EXPECT_EQ(paint->group, platform::RenderGroup::accent);
        const auto* image = platform::query::findOne(only(tree, "icon"), [](const platform::ResolvedNode& n) {
            return std::holds_alternative<platform::nodes::ImageLeaf>(n.data);
        });
        ASSERT_TRUE(image);
        EXPECT_EQ(image->group, platform::RenderGroup::fullColor);
    }
}

TEST_F(FocusSummaryWidgetCellTests, SizesGeometry) {
    struct Case {
        FocusSummaryWidgetCell::Size size;
        double markerWidth, markerHeight, markerTrailing, fontSize;
    };
    const Case cases[] = {
        {FocusSummaryWidgetCell::Size::large, 6, 30, 10, 14},
        {FocusSummaryWidgetCell::Size::medium, 6, 14, 15, 14},
        {FocusSummaryWidgetCell::Size::small, 8, 8, 6, 10},
    };
    for (const auto& c : cases) {
        auto tree = laidOutCell(cell(c.size, std::nullopt));
        const auto& marker = only(tree, "marker");
        EXPECT_NEAR(marker.frame.width(), c.markerWidth + c.markerTrailing, 1e-9);
        EXPECT_NEAR(marker.frame.height(), c.markerHeight, 1e-9);
        EXPECT_EQ(platform::query::font(only(tree, "name"))->pointSize(), c.fontSize);
        EXPECT_EQ(platform::query::font(only(tree, "detail"))->pointSize(), c.fontSize);
        EXPECT_EQ(platform::query::shownText(only(tree, "detail")), "2h30m\u00B725%");
    }
}

TEST_F(FocusSummaryWidgetCellTests, ALongNameIsCutBeforeTheDetail) {
    const std::string name = "A very long tag name that cannot fit beside its detail";
    for (auto size : {FocusSummaryWidgetCell::Size::medium, FocusSummaryWidgetCell::Size::small}) {
        auto tree = laidOutCell(cell(size, std::nullopt, name), Look::light, 180);
        const auto& detail = only(tree, "detail");
        EXPECT_EQ(platform::query::shownText(detail), "2h30m\u00B725%");
        const auto* nameText = platform::query::findOne(only(tree, "name"), platform::query::kind("Text"));
        ASSERT_TRUE(nameText);
        EXPECT_LT(nameText->frame.width(), 180);
        EXPECT_LE(detail.frame.maxX(), 180 + 1e-9);
        EXPECT_GE(detail.frame.minX(), nameText->frame.maxX());
    }
}

TEST_F(FocusSummaryWidgetCellTests, EmptyRows) {
    auto medium = laidOutCell(
        FocusSummaryWidgetCellPlaceholder{FocusSummaryWidgetCellPlaceholder::Size::medium, WidgetTheme::dark}
            .view()
            .identifier("placeholder"));
    auto small = laidOutCell(
        FocusSummaryWidgetCellPlaceholder{FocusSummaryWidgetCellPlaceholder::Size::small, WidgetTheme::light}
            .view()
            .identifier("placeholder"));
    auto blocks = [](const platform::ResolvedNode& tree) {
        std::vector<platform::Rect> frames;
        for (const auto* node : platform::query::findAll(tree, [](const platform::ResolvedNode& n) {
                 return std::holds_alternative<platform::nodes::PaintLeaf>(n.data);
             }))
            frames.push_back(node->frame);
        return frames;
    };
    auto mediumBlocks = blocks(medium), smallBlocks = blocks(small);
    ASSERT_EQ(mediumBlocks.size(), 3u);
    ASSERT_EQ(smallBlocks.size(), 3u);
    EXPECT_NEAR(mediumBlocks[1].width(), 66, 1e-9);
    EXPECT_NEAR(mediumBlocks[2].width(), 84, 1e-9);
    EXPECT_NEAR(smallBlocks[1].width(), 30, 1e-9);
    EXPECT_NEAR(smallBlocks[2].height(), 12, 1e-9);
    // The medium row keeps the default spacing of 8 after the marker's padding; the small one none.
    EXPECT_NEAR(mediumBlocks[1].minX() - mediumBlocks[0].maxX(), 15 + 8, 1e-9);
    EXPECT_NEAR(smallBlocks[1].minX() - smallBlocks[0].maxX(), 10, 1e-9);
    EXPECT_GE(only(medium, "placeholder").frame.height(), 20);
    auto medCell = laidOutCell(cell(FocusSummaryWidgetCell::Size::medium, std::nullopt));
    EXPECT_GE(platform::query::findOne(medCell, platform::query::component("FocusSummaryWidgetCell"))->frame.height(),
              20);
    // Nothing of an empty row is in the accent group, and every shape is at 0.3.
    for (const auto* node : platform::query::findAll(medium, [](const platform::ResolvedNode& n) {
             return std::holds_alternative<platform::nodes::PaintLeaf>(n.data);
         }))
        EXPECT_EQ(node->group, platform::RenderGroup::standard);
    auto opacities = platform::query::findAll(medium, [](const platform::ResolvedNode& n) {
        return std::holds_alternative<platform::nodes::Opacity>(n.data);
    });
    ASSERT_EQ(opacities.size(), 3u);
    for (const auto* node : opacities) EXPECT_EQ(std::get<platform::nodes::Opacity>(node->data).value, 0.3);
}
