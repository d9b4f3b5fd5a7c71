#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "support/TestSupport.hpp"

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::Image;
using platform::ImageContext;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::Size;
using testsupport::alphaOf;
using testsupport::pixelsWhere;

namespace {

constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t clear = 0u;

ImageContext context(Size size, double scale, bool opaque = false) {
    auto made = ImageContext::begin(size, opaque, scale);
    if (!made) throw std::runtime_error("no context");
    return std::move(*made);
}

class ScaledFills : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ScaledFills, RectanglesCoverExactlyTheirPixels) {
    int s = GetParam();
    auto c = context({60, 60}, s);
    EXPECT_EQ(c.pixelWidth(), 60 * s);
    EXPECT_EQ(c.pixelHeight(), 60 * s);
    c.fill(Rect(10, 20, 15, 5), Color::rgb(1, 0, 0));
    Image image = c.image();
    EXPECT_EQ(image.scale(), s);
    EXPECT_EQ(image.width(), 60);

    auto covered = pixelsWhere(image, [](std::uint32_t p) { return p != clear; });
    EXPECT_EQ(covered.count, 15 * s * 5 * s);
    EXPECT_EQ(covered.minX, 10 * s);
    EXPECT_EQ(covered.minY, 20 * s);
    EXPECT_EQ(covered.maxX, 25 * s - 1);
    EXPECT_EQ(covered.maxY, 25 * s - 1);
    EXPECT_EQ(image.pixel(10 * s, 20 * s), red);
    EXPECT_EQ(image.pixel(25 * s - 1, 25 * s - 1), red);
}

TEST_P(ScaledFills, RoundedCornersStayClear) {
    int s = GetParam();
    auto c = context({60, 40}, s);
    c.fillRoundedRect(Rect(0, 0, 60, 40), 12, Color::rgb(1, 0, 0));
    Image image = c.image();
    for (auto [x, y] : {std::pair{0, 0}, {60 * s - 1, 0}, {0, 40 * s - 1}, {60 * s - 1, 40 * s - 1}})
        EXPECT_EQ(image.pixel(x, y), clear) << x << "," << y;
    // The corner arc is 12 points from each side: just inside it is filled.
    EXPECT_EQ(image.pixel(4 * s, 4 * s), red);
    EXPECT_EQ(image.pixel(0, 20 * s), red);
    EXPECT_EQ(image.pixel(30 * s, 0), red);
    // A circle of the same box leaves its corners clear too, but touches the middle of each side.
    auto circle = context({40, 40}, s);
    circle.fill(Path::ellipse(Rect(0, 0, 40, 40)), Color::rgb(1, 0, 0));
    Image round = circle.image();
    EXPECT_EQ(round.pixel(3 * s, 3 * s), clear);
    EXPECT_EQ(round.pixel(20 * s, 20 * s), red);
    EXPECT_EQ(round.pixel(1 * s, 20 * s), red);
}

INSTANTIATE_TEST_SUITE_P(ImageContextTests, ScaledFills, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "scale" + std::to_string(info.param); });

TEST(ImageContextTests, SizesAndScales) {
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());
    EXPECT_EQ(context({60, 60}, 0).scale(), 3);  // the main screen's
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    auto c = context({60, 60}, 0);
    EXPECT_EQ(c.scale(), 2);
    EXPECT_EQ(c.image().pixelWidth(), 120);

    // Pixel sides are rounded up.
    auto odd = context({10.2, 0.5}, 3);
    EXPECT_EQ(odd.pixelWidth(), 31);
    EXPECT_EQ(odd.pixelHeight(), 2);

    for (Size bad : {Size{0, 10}, Size{10, -1}, Size{std::nan(""), 10}, Size{10, INFINITY}, Size{20000, 10}})
        EXPECT_FALSE(ImageContext::begin(bad, false, 3)) << bad.width << "×" << bad.height;
}

TEST(ImageContextTests, OpaqueContextsStartBlackAndStayOpaque) {
    auto c = context({10, 10}, 2, true);
    EXPECT_TRUE(c.isOpaque());
    c.fill(Rect(0, 0, 5, 10), Color::white(1, 0.5));
    c.clear(Rect(0, 0, 2, 2));
    Image image = c.image();
    EXPECT_TRUE(std::all_of(image.pixels().begin(), image.pixels().end(), [](auto p) { return alphaOf(p) == 255; }));
    EXPECT_EQ(image.pixel(19, 19), 0xFF000000u);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(9, 9), 0xFF808080u);  // half white over black
}

TEST(ImageContextTests, ClearAlphaGradientsAndStrokes) {
    auto c = context({100, 20}, 1);
    c.fillLinearGradient(Path::rect(Rect(0, 0, 100, 10)), {{0, Color::rgb(1, 0, 0)}, {1, Color::rgb(0, 0, 1)}}, {0, 0},
                         {100, 0});
    c.saveState();
    c.setAlpha(0.5);
    c.fill(Rect(0, 10, 50, 10), Color::white());
    c.restoreState();
    c.fill(Rect(50, 10, 50, 10), Color::white());
    c.clear(Rect(90, 0, 10, 20));
    c.stroke(Path().moveTo({0, 15}).lineTo({40, 15}), Color::rgb(0, 1, 0), 2);
    Image image = c.image();

    EXPECT_GT(testsupport::redOf(image.pixel(0, 5)), 250);
    EXPECT_GT(testsupport::blueOf(image.pixel(88, 5)), 215);
    EXPECT_NEAR(testsupport::redOf(image.pixel(45, 5)), testsupport::blueOf(image.pixel(55, 5)), 30);
    EXPECT_EQ(alphaOf(image.pixel(20, 11)), 128);  // half opacity, saved and then restored
    EXPECT_EQ(image.pixel(60, 11), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(95, 5), clear);
    EXPECT_EQ(image.pixel(95, 15), clear);
    EXPECT_EQ(image.pixel(20, 15), 0xFF00FF00u);  // the stroke over the translucent white
}

TEST(ImageContextTests, ImagesAreScaledIntoTheirRectangle) {
    // Two by two pixels: red, green / blue, white.
    Image tile(2, 2, 1, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    auto c = context({40, 40}, 2);
    c.translate(10, 10);
    c.draw(tile, Rect(0, 0, 20, 20));
    Image image = c.image();
    EXPECT_EQ(image.pixel(19, 19), clear);        // left of and above the placed image
    EXPECT_EQ(image.pixel(25, 25), 0xFFFF0000u);  // top-left quarter
    EXPECT_EQ(image.pixel(55, 25), 0xFF00FF00u);  // top-right
    EXPECT_EQ(image.pixel(25, 55), 0xFF0000FFu);  // bottom-left
    EXPECT_EQ(image.pixel(55, 55), 0xFFFFFFFFu);  // bottom-right
    EXPECT_EQ(image.pixel(61, 61), clear);
}

TEST(ImageContextTests, TextIsDrawnInItsColourFromTheGivenPoint) {
    const int s = 3;
    auto c = context({120, 60}, s);
    AttributedString string("Hello", {Font::systemFont(20), Color::rgb(0, 0, 1)});
    c.draw(string, Point{20, 10});
    Image image = c.image();

    auto inked = pixelsWhere(image, [](std::uint32_t p) { return alphaOf(p) > 0; });
    ASSERT_GT(inked.count, 200);
    auto size = string.size();
    EXPECT_GE(inked.minX, 20 * s);
    EXPECT_GE(inked.minY, 10 * s);
    EXPECT_LE(inked.maxX, (20 + size.width) * s);
    EXPECT_LE(inked.maxY, (10 + size.height) * s);
    auto notBlue = pixelsWhere(image, [](std::uint32_t p) {
        return testsupport::redOf(p) != 0 || testsupport::greenOf(p) != 0 || testsupport::blueOf(p) != alphaOf(p);
    });
    EXPECT_EQ(notBlue.count, 0);
}

TEST(ImageContextTests, EmojiAreDrawnInColour) {
    for (int s : {2, 3}) {
        auto string = AttributedString("🎯", {Font::systemFont(50), std::nullopt});
        auto size = string.boundingRect({60, 60}).size;
        auto c = context({60, 60}, s);
        c.draw(string, Point{(60 - size.width) * 0.5, (60 - size.height) * 0.5});
        Image image = c.image();

        auto colourful = pixelsWhere(image, testsupport::isColourful);
        EXPECT_GT(colourful.count, image.pixels().size() / 10) << s;
        // In the middle of the picture, not at an edge.
        EXPECT_GT(colourful.minX, 0);
        EXPECT_GT(colourful.minY, 0);
        EXPECT_LT(colourful.maxX, 60 * s - 1);
        EXPECT_LT(colourful.maxY, 60 * s - 1);
        EXPECT_NEAR((colourful.minX + colourful.maxX) / 2.0, 30 * s, 3 * s);
        EXPECT_NEAR((colourful.minY + colourful.maxY) / 2.0, 30 * s, 6 * s);
    }
}

TEST(ImageContextTests, TextInARectangleWrapsAndIsClipped) {
    auto c = context({60, 30}, 2);
    c.fill(Rect(0, 0, 60, 30), Color::clear());
    AttributedString string("Deep work with no distraction at all", {Font::systemFont(14), Color::black()});
    c.draw(string, Rect(0, 0, 60, 20));
    Image image = c.image();
    auto inked = pixelsWhere(image, [](std::uint32_t p) { return alphaOf(p) > 0; });
    EXPECT_GT(inked.count, 100);
    EXPECT_LT(inked.maxX, 120);
    EXPECT_LT(inked.maxY, 40);  // clipped at 20 points
    EXPECT_GT(inked.maxY, 30);  // the second line was drawn
}

TEST(ImageContextTests, TranslucentTextIncludingEmoji) {
    auto c = context({60, 60}, 2);
    c.setAlpha(0.5);
    c.draw(AttributedString("🎯A", {Font::systemFont(20), Color::black()}), Point{0, 0});
    Image image = c.image();
    auto inked = pixelsWhere(image, [](std::uint32_t p) { return alphaOf(p) > 0; });
    auto strong = pixelsWhere(image, [](std::uint32_t p) { return alphaOf(p) > 130; });
    EXPECT_GT(inked.count, 100);
    EXPECT_EQ(strong.count, 0);
}

TEST(ImageContextTests, ThreadsDrawTheSameTextAtOnce) {
    auto draw = [] {
        return ImageContext::render({80, 40}, false, 2, [](ImageContext& c) {
            c.fill(Rect(0, 0, 80, 40), Color::rgb24(0xFAE8D4));
            c.draw(AttributedString("25:00 📚", {Font::systemFont(18, Font::Weight::bold), Color::rgb24(0x34314F)}),
                   Point{4, 8});
        });
    };
    auto expected = draw();
    ASSERT_TRUE(expected);
    std::vector<std::optional<Image>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result, &draw] {
            for (int i = 0; i < 5; ++i) result = draw();
        });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

// A context hands its canvas over as the image without copying it: the image is
// what was drawn, the context draws nothing more, and a canvas of a widget's size
// that comes back for another drawing starts clear (black when opaque), never
// with the last drawing, while an image still held keeps its pixels.
TEST(ImageContextTests, AHandedOverCanvasIsTheDrawingAndTheNextCanvasStartsAfresh) {
    const Size size{300, 200};  // 600 × 400 pixels at scale 2: a canvas the size of a widget's
    auto paint = [&](bool opaque, Color color) {
        return *ImageContext::render(size, opaque, 2, [&](ImageContext& c) {
            c.fill(Rect(0, 0, 150, 200), color);
            c.fill(Rect(150, 0, 150, 100), color.withAlpha(0.5));
        });
    };
    for (bool opaque : {false, true}) {
        auto c = context(size, 2, opaque);
        c.fill(Rect(0, 0, 150, 200), Color::rgb(1, 0, 0));
        c.fill(Rect(150, 0, 150, 100), Color::rgb(1, 0, 0, 0.5));
        const Image copied = c.image();
        const Image taken = c.takeImage();
        EXPECT_EQ(taken, copied) << opaque;
        EXPECT_EQ(taken, paint(opaque, Color::rgb(1, 0, 0))) << opaque;
        c.fill(Rect(0, 0, 300, 200), Color::white());  // dropped, and safe
        EXPECT_EQ(c.image().pixelWidth(), 0);
        EXPECT_EQ(taken.pixel(599, 399), opaque ? 0xFF000000u : clear) << "the image stays as it was taken";
    }
    for (int round = 0; round < 3; ++round) {
        const Image held = paint(false, Color::rgb(0, 0, 1));
        { const Image dropped = paint(false, Color::rgb(1, 0, 0)); }
        EXPECT_TRUE(context(size, 2).image().isBlank()) << round;
        const Image black = context(size, 2, true).image();
        EXPECT_TRUE(std::all_of(black.pixels().begin(), black.pixels().end(), [](auto p) { return p == 0xFF000000u; }));
        const Image green = paint(false, Color::rgb(0, 1, 0));
        EXPECT_EQ(held.pixel(10, 10), 0xFF0000FFu) << round;
        EXPECT_EQ(held.pixel(599, 399), clear) << round;
        EXPECT_EQ(green.pixel(10, 10), 0xFF00FF00u) << round;
    }
}
