#include <gtest/gtest.h>

#include "UITestSupport.hpp"

namespace ui = platform::ui;
using platform::Alignment;
using platform::Edges;
using platform::HorizontalAlignment;
using platform::Rect;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using uitest::box;
using uitest::laidOut;
using uitest::one;

class LayoutTests : public testsupport::PlatformTest {};

TEST_F(LayoutTests, HStackOfTwoBoxesAndASpacerFillsTheWidth) {
    auto tree = laidOut(ui::HStack({box("a", 40, 20), ui::Spacer().identifier("gap"), box("b", 30, 20)}), {155, 155});
    // The stack spans the canvas; the spacer takes what the boxes and two spacings leave.
    EXPECT_EQ(tree.frame, Rect(0, 67.5, 155, 20));
    EXPECT_EQ(one(tree, "a").frame, Rect(0, 67.5, 40, 20));
    EXPECT_EQ(one(tree, "gap").frame.width(), 155 - 40 - 30 - 16);
    EXPECT_EQ(one(tree, "b").frame, Rect(125, 67.5, 30, 20));

    // Without a spacer the stack hugs its children and is centred.
    auto hugging = laidOut(ui::HStack(VerticalAlignment::top, 4, {box("a", 40, 20), box("b", 30, 10)}), {155, 155});
    EXPECT_EQ(hugging.frame, Rect(40.5, 67.5, 74, 20));
    EXPECT_EQ(one(hugging, "b").frame, Rect(84.5, 67.5, 30, 10));
}

TEST_F(LayoutTests, SpacerKeepsItsMinimumLengthAndVStackAlignsItsChildren) {
    auto tree = laidOut(ui::VStack(HorizontalAlignment::leading, 0,
                                   {box("a", 100, 100), ui::Spacer(30).identifier("gap"), box("b", 20, 40)}),
                        {155, 155});
    // 100 + 30 + 40 passes 155: the spacer keeps 30, the boxes their sizes, the stack overflows centred.
    EXPECT_EQ(one(tree, "gap").frame.height(), 30);
    EXPECT_EQ(one(tree, "b").frame.minX(), one(tree, "a").frame.minX());
    EXPECT_EQ(tree.frame.height(), 170);
}

TEST_F(LayoutTests, PaddingAndFramesComposeInTheOrderApplied) {
    // Padding then frame: the frame is 100 wide and the padded box sits in it.
    auto paddedFirst = laidOut(box("inner", 20, 20).padding(10).frame(100, 100).identifier("outer"), {155, 155});
    EXPECT_EQ(one(paddedFirst, "outer").frame, Rect(27.5, 27.5, 100, 100));
    EXPECT_EQ(one(paddedFirst, "inner").frame, Rect(67.5, 67.5, 20, 20));
    // Frame then padding: the whole is 120 wide.
    auto framedFirst = laidOut(box("inner", 20, 20).frame(100, 100).padding(10).identifier("outer"), {155, 155});
    EXPECT_EQ(one(framedFirst, "outer").frame, Rect(17.5, 17.5, 120, 120));
    // Padding by edges, and negative padding that enlarges.
    auto edges = laidOut(box("inner", 20, 20).padding(Edges::leading | Edges::top, 5).identifier("outer"), {155, 155});
    EXPECT_EQ(one(edges, "outer").frame.size, (platform::Size{25, 25}));
    auto negative = laidOut(box("inner", 20, 20).padding(-4).identifier("outer"), {155, 155});
    EXPECT_EQ(one(negative, "outer").frame.size, (platform::Size{12, 12}));
}

TEST_F(LayoutTests, FlexibleFramesClampAndGrowToTheProposalWhereTheirMaximumAllows) {
    using Flexible = View::FlexibleFrame;
    struct Case {
        const char* name;
        Flexible bounds;
        platform::Size expected;
        Rect child;
    };
    const Case cases[] = {
        {"MaxInfinityFillsAndAligns",
         {.maxWidth = platform::infinity, .alignment = Alignment::leading},
         {155, 10},
         Rect(0, 72.5, 10, 10)},
        {"MaxBelowTheProposalStopsThere",
         {.maxWidth = 60, .maxHeight = platform::infinity},
         {60, 155},
         Rect(72.5, 72.5, 10, 10)},
        {"MinAboveTheChildGrows",
         {.minWidth = 40, .minHeight = 30, .alignment = Alignment::bottomTrailing},
         {40, 30},
         Rect(87.5, 82.5, 10, 10)},
        {"NoBoundsHugs", {}, {10, 10}, Rect(72.5, 72.5, 10, 10)},
    };
    for (const auto& c : cases) {
        auto tree = laidOut(box("inner", 10, 10).frame(c.bounds).identifier("outer"), {155, 155});
        EXPECT_EQ(one(tree, "outer").frame.size, c.expected) << c.name;
        EXPECT_EQ(one(tree, "inner").frame, c.child) << c.name;
    }
}

TEST_F(LayoutTests, ShapesTakeTheProposalAndBackgroundsTheMainViewsSize) {
    auto tree = laidOut(ui::VStack({ui::Circle().identifier("circle"),
                                    box("label", 50, 20).background(ui::Rectangle().identifier("back"))}),
                        {100, 200});
    EXPECT_EQ(one(tree, "circle").frame.width(), 100);
    EXPECT_EQ(one(tree, "circle").frame.height(), 200 - 20 - 8);
    EXPECT_EQ(one(tree, "back").frame, one(tree, "label").frame);
}

TEST_F(LayoutTests, HigherLayoutPriorityIsServedFirst) {
    auto row = [](bool prioritised) {
        View first = Text::verbatim("Screen time today").view().lineLimit(1).identifier("first");
        View second = Text::verbatim("Pickups so far").view().lineLimit(1).identifier("second");
        if (prioritised) second = second.layoutPriority(1);
        return ui::HStack({first, second});
    };
    auto even = laidOut(row(false), {160, 40});
    auto favoured = laidOut(row(true), {160, 40});
    EXPECT_GT(one(favoured, "second").frame.width(), one(even, "second").frame.width());
    EXPECT_LT(one(favoured, "first").frame.width(), one(even, "first").frame.width());
}

TEST_F(LayoutTests, TextThatDoesNotFitShrinksToItsMinimumFactorThenTruncates) {
    const std::string line = "Focused for two hours";
    auto natural = laidOut(Text::verbatim(line).view().lineLimit(1).identifier("t"), {400, 50});
    double width = one(natural, "t").frame.width();
    ASSERT_GT(width, 100);

    // A little short: shrinks just enough, shows everything.
    auto shrunk = laidOut(
        Text::verbatim(line).view().lineLimit(1).minimumScaleFactor(0.5).frame(width * 0.8, 50).identifier("box"),
        {400, 50});
    const auto& shrunkText = *platform::query::findOne(shrunk, platform::query::kind("Text"));
    EXPECT_LT(shrunkText.textSetting.scale, 1);
    EXPECT_GE(shrunkText.textSetting.scale, 0.75);
    EXPECT_LE(shrunkText.frame.width(), width * 0.8 + 0.5);

    // Far too short: stops at the minimum factor and cuts the line with "…".
    auto cut =
        laidOut(Text::verbatim(line).view().lineLimit(1).minimumScaleFactor(0.5).frame(width * 0.3, 50), {400, 50});
    const auto& cutText = *platform::query::findOne(cut, platform::query::kind("Text"));
    EXPECT_DOUBLE_EQ(cutText.textSetting.scale, 0.5);
    auto measured = platform::measureTextFrame(platform::text_setting::attributed(cutText, 0.5, false),
                                               {width * 0.3 + 0.5, 1, platform::TextAlignment::leading});
    EXPECT_TRUE(measured.truncated);

    // Without a minimum factor the text wraps to more lines instead.
    auto wrapped = laidOut(Text::verbatim(line).view().frame(width * 0.6, 100).identifier("box"), {400, 200});
    const auto& wrappedText = *platform::query::findOne(wrapped, platform::query::kind("Text"));
    EXPECT_DOUBLE_EQ(wrappedText.textSetting.scale, 1);
    EXPECT_GT(wrappedText.frame.height(), one(natural, "t").frame.height() * 1.5);
}

TEST_F(LayoutTests, ViewThatFitsTakesTheFirstChildThatFits) {
    auto alternatives = ui::ViewThatFits({box("wide", 300, 20), box("middle", 150, 20), box("narrow", 50, 20)});
    auto roomy = laidOut(alternatives, {400, 40});
    EXPECT_TRUE(platform::query::findOne(roomy, platform::query::identifier("wide")));
    EXPECT_FALSE(platform::query::findOne(roomy, platform::query::identifier("middle")));

    auto tighter = laidOut(alternatives, {200, 40});
    EXPECT_FALSE(platform::query::findOne(tighter, platform::query::identifier("wide")));
    EXPECT_EQ(one(tighter, "middle").frame, Rect(25, 10, 150, 20));

    // Nothing fits: the last one.
    auto none = laidOut(alternatives, {30, 40});
    EXPECT_TRUE(platform::query::findOne(none, platform::query::identifier("narrow")));
    EXPECT_FALSE(platform::query::findOne(none, platform::query::identifier("middle")));
}

TEST_F(LayoutTests, ZStackAlignsAndGeometryReaderSeesItsSize) {
    platform::Size seen;
    auto tree = laidOut(ui::ZStack(Alignment::bottomTrailing, {box("big", 100, 60), box("small", 10, 10),
                                                               ui::GeometryReader([&seen](platform::Size size) {
                                                                   seen = size;
                                                                   return box("inside", size.width / 2, 5);
                                                               })}),
                        {100, 60});
    EXPECT_EQ(one(tree, "small").frame, Rect(90, 50, 10, 10));
    EXPECT_EQ(seen, (platform::Size{100, 60}));
    EXPECT_EQ(one(tree, "inside").frame, Rect(0, 0, 50, 5));
}

TEST_F(LayoutTests, OffsetAndScaleChangeDrawingOnly) {
    auto tree = laidOut(
        ui::HStack(VerticalAlignment::center, 0, {box("a", 20, 20).offset(50, 50).scaleEffect(3), box("b", 20, 20)}),
        {40, 20});
    EXPECT_EQ(one(tree, "a").frame, Rect(0, 0, 20, 20));
    EXPECT_EQ(one(tree, "b").frame, Rect(20, 0, 20, 20));
}

TEST_F(LayoutTests, CanvasSizesOfTheFamiliesAndWatchScreens) {
    using platform::Size;
    using platform::WidgetFamily;
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::systemSmall), (Size{155, 155}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::systemMedium), (Size{329, 155}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::systemLarge), (Size{329, 345}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::systemExtraLarge), (Size{628, 300}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::accessoryCircular), (Size{72, 72}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::accessoryRectangular), (Size{160, 72}));
    EXPECT_EQ(platform::widgetCanvasSize(WidgetFamily::accessoryInline), (Size{234, 26}));
    EXPECT_EQ(platform::widgetFamilyFromName("accessoryInline"), WidgetFamily::accessoryInline);
    EXPECT_FALSE(platform::widgetFamilyFromName("huge"));
    EXPECT_EQ(platform::watchScreenSize(198), (Size{198, 242}));
    EXPECT_EQ(platform::watchScreenSize(176), (Size{176, 215}));
    // A watch screen lays out like any canvas: a full-width list row on the 41 mm watch.
    auto tree = laidOut(ui::VStack({box("row", 176, 40), ui::Spacer()}).frame({.maxHeight = platform::infinity}),
                        platform::watchScreenSize(176));
    EXPECT_EQ(one(tree, "row").frame, Rect(0, 0, 176, 40));
}

// Spacers share a column with a flexible view of a least height: where the least
// sizes fit, the column keeps to its proposal (the watch's detail page: its bottom row
// went off a small screen while the spacers took their shares first).
TEST_F(LayoutTests, SpacersLeaveAFlexibleViewItsLeastHeightAndTheStackKeepsToItsProposal) {
    auto column = [] {
        return ui::VStack(HorizontalAlignment::leading, 0,
                          {ui::Spacer(0).identifier("s1"), box("today", 40, 40), ui::Spacer(0).identifier("s2"),
                           ui::ColorView(platform::Color::black()).frame({.minHeight = 56}).identifier("chart"),
                           ui::Spacer(0).identifier("s3"), box("row", 150, 52), ui::Spacer(0).identifier("s4")});
    };
    struct Case {
        double height, chart, spacer;
    };
    // Room to spare: the chart and the four spacers share it equally (the chart at least 56);
    // little room: the chart keeps its 56 and the spacers share the rest.
    for (auto c : {Case{400, (400 - 92) / 5.0, (400 - 92) / 5.0}, Case{181, 56, (181 - 92 - 56) / 4.0},
                   Case{148, 56, 0}}) {
        SCOPED_TRACE(c.height);
        auto tree = laidOut(column(), {156, c.height});
        EXPECT_NEAR(tree.frame.height(), c.height, 1e-9);
        EXPECT_NEAR(one(tree, "chart").frame.height(), c.chart, 1e-9);
        for (const char* spacer : {"s1", "s2", "s3", "s4"}) EXPECT_NEAR(one(tree, spacer).frame.height(), c.spacer, 1e-9);
        EXPECT_NEAR(one(tree, "row").frame.maxY(), tree.frame.maxY() - c.spacer, 1e-9);
    }
}

TEST_F(LayoutTests, LabelledProgressBarPutsItsLabelAboveTheBar) {
    auto tree = laidOut(ui::VStack(HorizontalAlignment::leading, 0,
                                   {ui::ProgressView(0.5, box("label", 40, 20)).identifier("bar")})
                            .frame({.maxWidth = ui::inf, .alignment = Alignment::leading}),
                        {160, 72});
    const auto& bar = one(tree, "bar");
    // The bar spans the width offered; the label sits at its top-leading corner, the 4-point bar 4 points below it.
    EXPECT_EQ(bar.frame.width(), 160);
    EXPECT_EQ(bar.frame.height(), 20 + 8);
    EXPECT_EQ(one(tree, "label").frame.origin, bar.frame.origin);
}

TEST_F(LayoutTests, AccessoryGaugeDrawsItsLabelInTheGapAndItsValueInTheMiddle) {
    using Style = platform::nodes::GaugeLeaf::Style;
    auto tree = laidOut(ui::LabeledGauge(3, 0, 10, Style::accessoryCircular, box("value", 20, 10), box("label", 12, 12))
                            .identifier("gauge"),
                        {72, 72});
    const auto& gauge = one(tree, "gauge").frame;
    EXPECT_EQ(gauge, Rect(7, 7, 58, 58));
    EXPECT_EQ(one(tree, "value").frame, Rect(26, 31, 20, 10));
    EXPECT_EQ(one(tree, "label").frame, Rect(30, 53, 12, 12));
    // Without a label every child sits in the middle.
    auto plain = laidOut(ui::LabeledGauge(3, 0, 10, Style::accessoryCircular, box("value", 20, 10), std::nullopt),
                         {72, 72});
    EXPECT_EQ(one(plain, "value").frame, Rect(26, 31, 20, 10));
}

TEST_F(LayoutTests, AShrunkTextFitsAsManyLinesAsTheHeightHoldsAtItsScale) {
    // Two lines only fit the height once the text has shrunk; laid out again in the
    // size it answered, it keeps its two shrunk lines instead of one cut-off line.
    auto text = Text::verbatim("Progress loves company: do a little every day.")
                    .view()
                    .lineLimit(2)
                    .minimumScaleFactor(0.8)
                    .identifier("quote");
    auto probe = platform::resolve(text, uitest::environment());
    double lineHeight = platform::sizeThatFits(probe, platform::ProposedSize::unspecified()).height;
    platform::Size answered =
        platform::sizeThatFits(probe, platform::ProposedSize::of({160, 2 * lineHeight * 0.8 + 0.2}));
    EXPECT_NEAR(answered.height, 2 * lineHeight * 0.8, 1.0);
    auto tree = laidOut(text.frame(answered.width, answered.height), {200, 100});
    const auto& quote = one(tree, "quote");
    EXPECT_EQ(quote.frame.size, answered);
    const auto* leaf = platform::query::findAll(quote, platform::query::kind("Text")).at(0);
    EXPECT_EQ(leaf->textSetting.maximumLines, 2);
    EXPECT_LT(leaf->textSetting.scale, 1.0);
}

// A pass asks a text for its size at one proposal many times (a stack's least and
// largest sizes, shrinking step by step, placing): each text is shaped once per
// proposal, and a second pass over the same view in one measurement scope shapes
// nothing anew and lays out the same frames.
TEST_F(LayoutTests, APassShapesEachTextOncePerProposal) {
    auto row = [] {
        return ui::HStack({Text::verbatim("Screen time today, day by day").view().lineLimit(1).minimumScaleFactor(0.5)
                               .identifier("first"),
                           ui::Spacer(),
                           Text::verbatim("Pickups so far").view().lineLimit(2).identifier("second")})
            .frame(150, 40);
    };
    auto alone = laidOut(row(), {200, 60});

    platform::TextMeasurementScope scope;
    auto first = laidOut(row(), {200, 60});
    const std::size_t measured = platform::TextMeasurementScope::measuredCount();
    EXPECT_GT(measured, 0u);
    EXPECT_GT(platform::TextMeasurementScope::reusedCount(), 0u);
    auto second = laidOut(row(), {200, 60});
    EXPECT_EQ(platform::TextMeasurementScope::measuredCount(), measured);
    for (const char* id : {"first", "second"}) {
        EXPECT_EQ(one(first, id).frame, one(alone, id).frame) << id;
        EXPECT_EQ(one(second, id).frame, one(alone, id).frame) << id;
    }
}

// The scale a one-line text settles at in a frame when every step is measured, as
// the fit was once found: the first step (by 0.05) at which it fits, else the minimum.
double scaleMeasuringEveryStep(const platform::ResolvedNode& text, platform::Size frame, double minimum) {
    platform::TextFrameOptions options;
    options.width = std::max(frame.width, 1.0);
    options.maximumLines = 1;
    auto fitsAt = [&](double scale) {
        auto m = platform::measureTextFrame(platform::text_setting::attributed(text, scale, true), options);
        return !m.truncated && m.size.width <= frame.width + 0.5 && m.size.height <= frame.height + 0.5;
    };
    if (fitsAt(1)) return 1;
    for (double scale = 0.95; scale > minimum - 1e-9; scale -= 0.05)
        if (fitsAt(scale)) return scale;
    return minimum;
}

// A one-line text that may shrink settles where measuring every step would: the
// first step (by 0.05) whose line fits, else the minimum factor cut with "…". The
// steps where the line is clearly too wide are not shaped: a stack's least-size
// probe (no width at all) costs a few measurements, not one per step.
TEST_F(LayoutTests, AOneLineTextShrinksToTheStepEveryMeasurementWouldChooseWithoutShapingEachStep) {
    const std::string line = "Pickups 1,284 · 3h 12m";
    auto natural = laidOut(Text::verbatim(line).view().lineLimit(1).identifier("t"), {600, 50});
    const double full = one(natural, "t").frame.width();
    ASSERT_GT(full, 100);
    for (double minimum : {0.1, 0.5, 0.8}) {
        for (double share : {0.0, 0.05, 0.3, 0.52, 0.77, 0.951, 0.99}) {
            const double width = full * share;
            platform::TextMeasurementScope scope;
            auto tree = laidOut(
                Text::verbatim(line).view().lineLimit(1).minimumScaleFactor(minimum).frame(width, 50), {600, 50});
            const auto& text = *platform::query::findOne(tree, platform::query::kind("Text"));
            EXPECT_NEAR(text.textSetting.scale, scaleMeasuringEveryStep(text, {width, 50}, minimum), 1e-9)
                << minimum << " " << share;
        }
    }
    platform::TextMeasurementScope scope;
    laidOut(ui::HStack({Text::verbatim(line).view().lineLimit(1).minimumScaleFactor(0.1), ui::Spacer()}), {0, 50});
    EXPECT_LE(platform::TextMeasurementScope::measuredCount(), 4u);
}

// The same where the height bounds the text: the steps at which its first line
// is clearly taller than the proposal are not shaped (a stack's least-height probe
// proposes none), and the scale chosen is the one measuring every step gives.
TEST_F(LayoutTests, AShrinkingTextTooTallForItsProposalSettlesWithoutShapingEachStep) {
    const std::string line = "17M";
    for (double minimum : {0.1, 0.5}) {
        for (double height : {0.0, 2.0, 9.0, 15.0, 19.5, 40.0}) {
            platform::TextMeasurementScope scope;
            auto tree = laidOut(Text::verbatim(line).view().font(platform::Font::systemFont(16)).lineLimit(1)
                                    .minimumScaleFactor(minimum).frame(80, height),
                                {600, 50});
            const auto& text = *platform::query::findOne(tree, platform::query::kind("Text"));
            EXPECT_NEAR(text.textSetting.scale, scaleMeasuringEveryStep(text, {80, height}, minimum), 1e-9)
                << minimum << " " << height;
        }
    }
    platform::TextMeasurementScope scope;
    laidOut(Text::verbatim(line).view().font(platform::Font::systemFont(16)).lineLimit(1).minimumScaleFactor(0.1)
                .frame(80, 0),
            {600, 50});
    EXPECT_LE(platform::TextMeasurementScope::measuredCount(), 5u);  // 22 when every step is shaped
}
