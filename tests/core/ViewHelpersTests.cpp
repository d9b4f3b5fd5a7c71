/*
 * Exercises the view helpers: continuous corner radius on layers and views, declarative modifiers
 * that wrap content in one node, the shake animation driven by the main run loop, haptic impacts,
 * stretchable image caps, stock images and the screen-size flags behind the spacing values.
 * Time-based checks advance the main run loop by set amounts through run(), so shake phases are
 * sampled at fixed moments. The screen-size flags are cached once read, so one test measures each
 * width in a child process while another relies on that caching within one process.
 */
#include <gtest/gtest.h>

#include "ChildProcess.hpp"
#include "core/Extensions/ViewHelpers.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Accessibility.hpp"
#include "platform/ui/Haptics.hpp"
#include "support/TestSupport.hpp"

using platform::AffineTransform;
using platform::UIView;
using platform::View;
using namespace dorvane;

namespace {

class ViewHelpersTests : public testsupport::PlatformTest {
protected:
    void run(double seconds) { platform::RunLoop::main().runFor(seconds); }
    // Replaces only the screen width in the device info held by SystemInfo and keeps the other
    // device fields as they were.
    static void setScreenWidth(double width) {
        auto device = platform::SystemInfo::device();
        device.screenWidth = width;
        platform::SystemInfo::setDevice(device);
    }
};

}  // namespace

// On a current system the radius is stored and the curve is switched to continuous, both for a
// bare layer and for the layer of a view.
TEST_F(ViewHelpersTests, ContinuousCornerRadiusOnLayersAndViews) {
    platform::Layer layer;
    setContinuousCornerRadius(layer, 12);
    EXPECT_EQ(layer.cornerCurve(), platform::CornerCurve::continuous);
    EXPECT_EQ(continuousCornerRadius(layer), 12);

    auto view = UIView::make();
    setContinuousCornerRadius(*view, 8);
    EXPECT_EQ(view->layer().cornerCurve(), platform::CornerCurve::continuous);
    EXPECT_EQ(continuousCornerRadius(*view), 8);

    // Before iOS 13 the curve stays as it was.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{12, 0, 0});
    platform::Layer old;
    setContinuousCornerRadius(old, 6);
    // Under version 12 the radius still applies; only the curve is left circular.
    EXPECT_EQ(old.cornerCurve(), platform::CornerCurve::circular);
    EXPECT_EQ(old.cornerRadius(), 6);
}

// Each modifier returns a new node of the given type whose only child is the very same content
// node, compared by address; its attributes spell out the frame or shape, e.g. maxWidth fills with
// minWidth 0 and maxWidth inf and, by default, a centred alignment.
TEST_F(ViewHelpersTests, DeclarativeModifiersAreWrapperNodes) {
    View content = View::make("Text", {{"verbatim", "12"}});
    struct Case {
        const char* name;
        View view;
        const char* type;
        View::Attributes attributes;
    } cases[] = {
        {"continuousCornerRadius",
         continuousCornerRadius(content, 12.5),
         "clipShape",
         {{"shape", "RoundedRectangle"},
          {"cornerWidth", "12.5"},
          {"cornerHeight", "12.5"},
          {"style", "continuous"},
          {"fillStyle", "nonZero"}}},
        {"maxFrame",
         maxFrame(content, platform::Alignment::topLeading),
         "frame",
         {{"minWidth", "0"},
          {"maxWidth", "inf"},
          {"minHeight", "0"},
          {"maxHeight", "inf"},
          {"alignment", "topLeading"}}},
        {"maxWidth", maxWidth(content), "frame", {{"minWidth", "0"}, {"maxWidth", "inf"}, {"alignment", "center"}}},
        {"maxHeight",
         maxHeight(content, platform::Alignment::bottom),
         "frame",
         {{"minHeight", "0"}, {"maxHeight", "inf"}, {"alignment", "bottom"}}},
        {"disableAnimation", disableAnimation(content), "transaction", {{"animation", "none"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view.type(), c.type);
        EXPECT_EQ(c.view.attributes(), c.attributes);
        ASSERT_EQ(c.view.children().size(), 1u);
        EXPECT_EQ(&c.view.children()[0].node(), &content.node());
    }
    // asAnyView adds no wrapper: it hands back the node of the content itself.
    EXPECT_EQ(&asAnyView(content).node(), &content.node());
}

// Only 0 and 1 are directions; 2 and -1 give nothing.
TEST_F(ViewHelpersTests, ShakeDirectionRawValues) {
    EXPECT_EQ(ShakeDirection::fromRawValue(0), ShakeDirection::horizontal);
    EXPECT_EQ(ShakeDirection::fromRawValue(1), ShakeDirection::vertical);
    EXPECT_FALSE(ShakeDirection::fromRawValue(2));
    EXPECT_FALSE(ShakeDirection::fromRawValue(-1));
}

// shake returns nullptr when it animates. With count 3 and 0.3 s the view moves by 2 points along
// the chosen axis, plus then minus, in four 0.1 s steps and then returns to identity; sampling
// 0.05 s in and every 0.1 s after lands midway through each step.
TEST_F(ViewHelpersTests, ShakeMovesAlternatelyThenRestsThenCompletesOnce) {
    struct Case {
        ShakeDirection direction;
        AffineTransform plus, minus;
    } cases[] = {
        {ShakeDirection::vertical, AffineTransform::translation(0, 2), AffineTransform::translation(0, -2)},
        {ShakeDirection::horizontal, AffineTransform::translation(2, 0), AffineTransform::translation(-2, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction.rawValue());
        auto view = UIView::make();
        int completions = 0;
        EXPECT_EQ(shake(view, c.direction, 3, 0.3f, [&] { ++completions; }), nullptr);
        // Four moves of 0.1 s, then 0.1 s back to rest; sampled halfway through each.
        std::vector<AffineTransform> expected = {c.plus, c.minus, c.plus, c.minus, AffineTransform::identity()};
        run(0.05);
        for (std::size_t step = 0; step < expected.size(); ++step) {
            EXPECT_EQ(view->layer().affineTransform(), expected[step]) << "step " << step;
            EXPECT_EQ(completions, 0);
            run(0.1);
        }
        // Completion fires exactly once, after the rest step, and running another 5 s neither
        // calls it again nor moves the view.
        EXPECT_EQ(completions, 1);
        run(5);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(view->layer().affineTransform().isIdentity());
    }
}

// With VoiceOver running, shake hands back the view itself, leaves its transform alone and never
// calls completion, even after 5 s.
TEST_F(ViewHelpersTests, ShakeUnderVoiceOverReturnsTheViewAndNeverCompletes) {
    platform::Accessibility::setVoiceOverRunning(true);
    auto view = UIView::make();
    int completions = 0;
    EXPECT_EQ(shake(view, ShakeDirection::horizontal, 2, 0.2f, [&] { ++completions; }), view);
    run(5);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(view->layer().affineTransform().isIdentity());
}

// A count of 0 or below moves nothing; completion is still called once after the run loop has run
// briefly, and never again.
TEST_F(ViewHelpersTests, ShakeWithoutMovesOnlyCompletes) {
    for (int count : {0, -3}) {
        auto view = UIView::make();
        int completions = 0;
        EXPECT_EQ(shake(view, ShakeDirection::vertical, count, 0.3f, [&] { ++completions; }), nullptr);
        EXPECT_TRUE(view->layer().affineTransform().isIdentity());
        run(0.001);
        EXPECT_EQ(completions, 1) << count;
        run(5);
        EXPECT_EQ(completions, 1) << count;
    }
    // A duration that is no length moves at once, in order.
    auto view = UIView::make();
    int completions = 0;
    // A negative duration applies the first move, +2 on the vertical axis, before shake returns;
    // running the loop until idle then ends at identity with one completion.
    shake(view, ShakeDirection::vertical, 1, -1.0f, [&] { ++completions; });
    EXPECT_EQ(view->layer().affineTransform(), AffineTransform::translation(0, 2));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(view->layer().affineTransform().isIdentity());
}

// Each call records one impact, in call order, with the style matching the Vibration value.
TEST_F(ViewHelpersTests, HapticVibrationPlaysOneImpactOfTheStyle) {
    using Style = platform::ImpactFeedbackGenerator::Style;
    withHapticVibration(Vibration::Heavy);
    withHapticVibration(Vibration::Light);
    withHapticVibration(Vibration::Medium);
    EXPECT_EQ(platform::ImpactFeedbackGenerator::playedImpacts(),
              (std::vector<Style>{Style::heavy, Style::light, Style::medium}));
}

TEST_F(ViewHelpersTests, StretchedImageCapsAreTruncatedPoints) {
    // 9 × 9 points at three pixels per point.
    platform::Image square(27, 27, 3, std::vector<std::uint32_t>(27 * 27, 0xFF000000));
    // centerStretched puts both caps at half the point size, truncated: 9 × 0.5 = 4.5 gives 4, and
    // the image itself is kept unchanged.
    auto centred = centerStretched(square);
    EXPECT_EQ(centred.leftCapWidth, 4);
    EXPECT_EQ(centred.topCapHeight, 4);
    EXPECT_EQ(centred.image, square);

    platform::Image wide(10, 6, 1, std::vector<std::uint32_t>(60, 0));
    // Caps are fractions of the point size, truncated rather than rounded: 10 × 0.25 = 2.5 gives 2
    // and 6 × 0.99 = 5.94 gives 5.
    auto caps = stretched(wide, 0.25, 0.99);
    EXPECT_EQ(caps.leftCapWidth, 2);
    EXPECT_EQ(caps.topCapHeight, 5);
}

// Each stock image loads, is square at its point size and is not blank.
TEST_F(ViewHelpersTests, StockImagesComeFromTheFrameworkBundle) {
    struct Case {
        const char* name;
        std::optional<platform::Image> image;
        double points;
    } cases[] = {
        {"focus", StockImages::focus(), 60},
        {"focusSmall", StockImages::focusSmall(), 20},
        {"failedTimes", StockImages::failedTimes(), 24},
        {"screenTime", StockImages::screenTime(), 24},
        {"pickups", StockImages::pickups(), 24},
        {"checkingEvery", StockImages::checkingEvery(), 24},
        {"firstPickup", StockImages::firstPickup(), 24},
        {"sleeptime", StockImages::sleeptime(), 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image);
        EXPECT_EQ(c.image->width(), c.points);
        EXPECT_EQ(c.image->height(), c.points);
        EXPECT_FALSE(c.image->isBlank());
    }
}

// Widths below 375 are small, above 375 large and exactly 375 neither; only the small flag changes
// the spacings, from 16 20 24 30 to 10 12 14 16, while tiny and small spacing stay 5 and 10. Each
// width runs in a child process because the flags are cached once read.
TEST_F(ViewHelpersTests, ScreenSizeFlagsAndSpacingByWidth) {
    struct Case {
        double width;
        std::string expected;  // isSmallSize isLargeSize, then the six spacings
    } cases[] = {
        {320, "10 5 10 10 12 14 16"},   {374.5, "10 5 10 10 12 14 16"}, {375, "00 5 10 16 20 24 30"},
        {375.5, "01 5 10 16 20 24 30"}, {430, "01 5 10 16 20 24 30"},
    };
    for (const auto& c : cases) {
        std::string got = testsupport::inChildProcess([&] {
            setScreenWidth(c.width);
            // Spacings are printed truncated to int, so only whole points are compared; the flags
            // print as "1" or "0".
            auto n = [](double value) { return std::to_string(static_cast<int>(value)); };
            std::string flags =
                std::to_string(ScreenSizeDetector::isSmallSize()) + std::to_string(ScreenSizeDetector::isLargeSize());
            return flags + " " + n(tinySpacing()) + " " + n(smallSpacing()) + " " + n(spacing()) + " " +
                   n(mediumSpacing()) + " " + n(xMediumSpacing()) + " " + n(largeSpacing());
        });
        EXPECT_EQ(got, c.expected) << c.width;
    }
}

// Because each flag is cached separately on its first read, both end up true here, a combination
// no single width gives.
TEST_F(ViewHelpersTests, ScreenSizeIsComputedOnceAndAssignmentsWin) {
    setScreenWidth(320);
    EXPECT_TRUE(ScreenSizeDetector::isSmallSize());
    setScreenWidth(430);  // a later screen change is not seen
    EXPECT_TRUE(ScreenSizeDetector::isSmallSize());
    EXPECT_TRUE(ScreenSizeDetector::isLargeSize());  // first used now, so from the new width

    // The setters replace the cached values, and the spacings follow isSmallSize at once: false
    // gives 16 and 30, true gives 10, 12, 14 and 16.
    ScreenSizeDetector::setIsSmallSize(false);
    EXPECT_EQ(spacing(), 16);
    EXPECT_EQ(largeSpacing(), 30);
    ScreenSizeDetector::setIsSmallSize(true);
    EXPECT_EQ(spacing(), 10);
    EXPECT_EQ(mediumSpacing(), 12);
    EXPECT_EQ(xMediumSpacing(), 14);
    EXPECT_EQ(largeSpacing(), 16);
    ScreenSizeDetector::setIsLargeSize(false);
    EXPECT_FALSE(ScreenSizeDetector::isLargeSize());
}
