#include <gtest/gtest.h>

#include "UITestSupport.hpp"
#include "platform/ui/Renderer.hpp"

namespace ui = platform::ui;
using platform::Color;
using platform::Font;
using platform::Image;
using platform::RenderOptions;
using platform::Text;
using platform::View;

namespace {

Image draw(const View& view, platform::Size canvas, const platform::EnvironmentValues& env = uitest::environment(),
           RenderOptions options = {}) {
    auto tree = uitest::laidOut(view, canvas, env);
    options.canvas = canvas;
    options.scale = 2;
    auto image = platform::render(tree, options);
    if (!image) throw std::runtime_error("no image");
    return *image;
}

std::uint32_t pixelAt(const Image& image, double x, double y) {
    return image.pixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

View timerLabel(const Text& text) {
    return text.font(Font::systemFont(28, Font::Weight::bold)).monospacedDigit().view().background(Color::white());
}

}  // namespace

class RenderTests : public testsupport::PlatformTest {};

TEST_F(RenderTests, TimerTextsShowTheDigitsOfTheVirtualTime) {
    platform::Date start = testsupport::referenceDate();
    auto env = uitest::environment();
    struct Case {
        const char* name;
        Text timer;
        double elapsed;
        const char* shown;
    };
    const Case cases[] = {
        {"CountdownMidway", Text::timerInterval(platform::DateInterval(start, 1500.0)), 600, "15:00"},
        {"CountdownPaused", Text::timerInterval(platform::DateInterval(start, 1500.0), start + 61), 900, "23:59"},
        {"CountUp", Text::timerInterval(platform::DateInterval(start, 7200.0), std::nullopt, false), 3725.9, "1:02:05"},
        {"TimerFromDate", Text::timer(start), 59, "0:59"},
    };
    for (const auto& c : cases) {
        env.now = start + c.elapsed;
        // The live text draws exactly as the fixed text of those digits.
        Image live = draw(timerLabel(c.timer), {160, 50}, env);
        Image fixed = draw(timerLabel(Text::verbatim(c.shown)), {160, 50}, env);
        EXPECT_EQ(live, fixed) << c.name;
        EXPECT_FALSE(live.isBlank()) << c.name;
        env.now = start + c.elapsed + 1;
        if (std::string(c.name) != "CountdownPaused") {
            EXPECT_NE(draw(timerLabel(c.timer), {160, 50}, env), fixed) << c.name << " one second on";
        }
    }
}

TEST_F(RenderTests, FillsStrokesClipsAndOpacity) {
    View view =
        ui::ZStack({ui::ColorView(Color::rgb(1, 0, 0)),
                    ui::Fill(platform::Shape::circle(), platform::Paint(platform::DynamicColor(Color::rgb(0, 0, 1))))
                        .frame(40, 40),
                    ui::ColorView(Color::rgb(0, 1, 0)).frame(20, 20).opacity(0.5).offset(30, 0)})
            .clipShape(platform::Shape::roundedRectangle(20));
    Image image = draw(view, {100, 100});
    EXPECT_EQ(pixelAt(image, 50, 50), Color::rgb(0, 0, 1).premultipliedARGB());  // the circle
    EXPECT_EQ(pixelAt(image, 20, 50), Color::rgb(1, 0, 0).premultipliedARGB());  // the red behind
    EXPECT_EQ(pixelAt(image, 1, 1) >> 24, 0u);                                   // clipped corner
    // Half-transparent green over red, moved 30 points right of the centre.
    Color blended = Color::fromPremultipliedARGB(pixelAt(image, 80, 50));
    EXPECT_NEAR(blended.green, 0.5, 0.02);
    EXPECT_NEAR(blended.red, 0.5, 0.02);
}

TEST_F(RenderTests, GradientStrokesBlendEveryStopAlongTheLine) {
    // A thick horizontal line stroked from red at the leading end to blue at the trailing end.
    platform::StrokeStyle style;
    style.lineWidth = 10;
    auto gradient = platform::LinearGradient::evenly({platform::DynamicColor(Color::rgb(1, 0, 0)),
                                                      platform::DynamicColor(Color::rgb(0, 0, 1))},
                                                     platform::UnitPoint::leading(), platform::UnitPoint::trailing());
    View view = ui::Stroke(platform::Shape::rectangle(), platform::Paint(gradient), style).frame(80, 20);
    Image image = draw(view, {100, 40});
    // The rectangle's left side (x 10) is near red, its right side (x 90) near blue.
    Color left = Color::fromPremultipliedARGB(pixelAt(image, 10, 20));
    Color right = Color::fromPremultipliedARGB(pixelAt(image, 90, 20));
    Color middle = Color::fromPremultipliedARGB(pixelAt(image, 50, 10));
    EXPECT_GT(left.red, 0.9);
    EXPECT_LT(left.blue, 0.1);
    EXPECT_GT(right.blue, 0.9);
    EXPECT_LT(right.red, 0.1);
    EXPECT_NEAR(middle.red, 0.5, 0.1);
    EXPECT_NEAR(middle.blue, 0.5, 0.1);
}

namespace {

// The box around the pixels with any ink, in points.
platform::Rect inkBounds(const Image& image) {
    int minX = image.pixelWidth(), minY = image.pixelHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((image.pixel(x, y) >> 24) > 0x40) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    return platform::Rect(minX / image.scale(), minY / image.scale(), (maxX - minX + 1) / image.scale(),
                          (maxY - minY + 1) / image.scale());
}

}  // namespace

TEST_F(RenderTests, SymbolsAreDrawnAtTheSizeTheirFontAsks) {
    struct Case {
        const char* name;
        double minWidth, minHeight;
    };
    // At 20 points a chevron stands about 17 points tall, a cross about 14, a picture about 22 wide.
    for (const Case& c : {Case{"chevron.left", 7, 15}, Case{"chevron.right", 7, 15}, Case{"xmark", 12, 12},
                          Case{"photo", 19, 15}}) {
        View symbol = ui::SystemImage(c.name).font(Font::systemFont(20, Font::Weight::semibold)).foregroundColor(
            Color::black());
        platform::Rect ink = inkBounds(draw(symbol, {40, 40}));
        EXPECT_GE(ink.width(), c.minWidth) << c.name;
        EXPECT_GE(ink.height(), c.minHeight) << c.name;
        EXPECT_LE(ink.height(), 24) << c.name;
    }
    // Every symbol name the views use has its own drawing, not the empty square of an unknown one.
    auto picture = [&](const char* name) {
        return draw(ui::SystemImage(name).font(Font::systemFont(20)).foregroundColor(Color::black()), {40, 40});
    };
    const Image unknown = picture("no.such.symbol");
    for (const char* name : {"photo", "timer", "xmark", "chevron.left", "chevron.right"})
        EXPECT_NE(picture(name), unknown) << name;
}

TEST_F(RenderTests, AccentedModeTintsTheAccentGroupAndWhitensTheRest) {
    View view = ui::HStack(platform::VerticalAlignment::center, 0,
                           {ui::ColorView(Color::rgb(1, 0.5, 0)).frame(50, 50).widgetAccentable(),
                            ui::ColorView(Color::white()).frame(50, 50), ui::ColorView(Color::black()).frame(50, 50),
                            ui::ColorView(Color::rgb(1, 0, 0))
                                .frame(50, 50)
                                .widgetAccentedRenderingMode(platform::AccentedImageMode::fullColor)});
    RenderOptions options;
    options.mode = platform::WidgetRenderingMode::accented;
    options.accentTint = Color::rgb(0, 0.5, 1);
    Image image = draw(view, {200, 50}, uitest::environment(), options);
    EXPECT_EQ(pixelAt(image, 25, 25), Color::rgb(0, 0.5, 1).premultipliedARGB());
    EXPECT_EQ(pixelAt(image, 75, 25), Color::white().premultipliedARGB());
    // Black has no luminance: nothing of it shows.
    EXPECT_EQ(pixelAt(image, 125, 25) >> 24, 0u);
    // Full-colour images keep their colours.
    EXPECT_EQ(pixelAt(image, 175, 25), Color::rgb(1, 0, 0).premultipliedARGB());
}

// An accented image takes the tint as a silhouette; an accented-desaturated one takes it by
// its luminance, so a light glyph drawn inside a darker shape (a shield's hourglass) still shows.
TEST_F(RenderTests, AccentedDesaturatedImagesKeepWhatTheyDrawInsideTheirOutline) {
    auto picture = [](platform::AccentedImageMode mode) {
        return ui::ZStack({ui::ColorView(Color::rgb(0.9, 0.45, 0.2)).frame(40, 40),
                           ui::ColorView(Color::white()).frame(12, 12)})
            .widgetAccentedRenderingMode(mode);
    };
    RenderOptions options;
    options.mode = platform::WidgetRenderingMode::accented;
    options.accentTint = Color::rgb(0, 0.5, 1);
    const Image accented =
        draw(picture(platform::AccentedImageMode::accented), {40, 40}, uitest::environment(), options);
    EXPECT_EQ(pixelAt(accented, 20, 20), pixelAt(accented, 4, 4));
    const Image desaturated =
        draw(picture(platform::AccentedImageMode::accentedDesaturated), {40, 40}, uitest::environment(), options);
    const Color glyph = Color::fromPremultipliedARGB(pixelAt(desaturated, 20, 20));
    EXPECT_GT(glyph.alpha, 0.98) << "the white glyph takes the whole tint";
    EXPECT_NEAR(glyph.blue, 1, 0.01);
    const Color shape = Color::fromPremultipliedARGB(pixelAt(desaturated, 4, 4));
    EXPECT_GT(shape.alpha, 0.3) << "the shape stays, dimmer than the glyph";
    EXPECT_LT(shape.alpha, 0.8);
}

// Groups keep the order of what is drawn: a white glyph over an accented disc (a
// widget's button) stays visible on the tinted disc, and a disc over a glyph hides it.
TEST_F(RenderTests, AccentedModeKeepsTheOrderOfWhatIsDrawn) {
    auto button = [](bool glyphOnTop) {
        View disc = ui::Fill(platform::Shape::circle(), platform::Paint(platform::DynamicColor(Color::rgb(1, 0.6, 0.4))))
                        .frame(40, 40)
                        .widgetAccentable();
        View glyph = ui::ColorView(Color::white()).frame(12, 12);
        return glyphOnTop ? ui::ZStack({disc, glyph}) : ui::ZStack({glyph, disc});
    };
    RenderOptions options;
    options.mode = platform::WidgetRenderingMode::accented;
    options.accentTint = Color::rgb(0, 0.5, 1);
    EXPECT_EQ(pixelAt(draw(button(true), {40, 40}, uitest::environment(), options), 20, 20),
              Color::white().premultipliedARGB());
    EXPECT_EQ(pixelAt(draw(button(false), {40, 40}, uitest::environment(), options), 20, 20),
              Color::rgb(0, 0.5, 1).premultipliedARGB());
    EXPECT_EQ(pixelAt(draw(button(true), {40, 40}, uitest::environment(), options), 20, 4),
              Color::rgb(0, 0.5, 1).premultipliedARGB());
}

TEST_F(RenderTests, PrivacySensitiveTextsAreRedactedAsBars) {
    View view = ui::VStack({Text::verbatim("2h 15m").font(Font::systemFont(30)).view().privacySensitive(),
                            Text::verbatim("Today").font(Font::systemFont(30))})
                    .background(Color::white());
    auto env = uitest::environment();
    Image clear = draw(view, {160, 100}, env);
    env.redactionReasons = platform::RedactionReasons::privacy;
    Image redacted = draw(view, {160, 100}, env);
    auto tree = uitest::laidOut(view, {160, 100}, env);
    const auto& secret = *platform::query::findOne(tree, platform::query::text("2h 15m"));
    const auto& open = *platform::query::findOne(tree, platform::query::text("Today"));
    // The sensitive line became a bar of one grey; the other line is untouched.
    auto bar = pixelAt(redacted, secret.frame.minX() + secret.frame.width() / 2,
                       secret.frame.minY() + secret.frame.height() / 2);
    EXPECT_EQ(pixelAt(redacted, secret.frame.minX() + 3, secret.frame.minY() + secret.frame.height() / 2), bar);
    EXPECT_NE(bar, Color::white().premultipliedARGB());
    for (double x = open.frame.minX(); x < open.frame.maxX(); x += 1)
        ASSERT_EQ(pixelAt(redacted, x, open.frame.minY() + open.frame.height() / 2),
                  pixelAt(clear, x, open.frame.minY() + open.frame.height() / 2));
    EXPECT_NE(clear, redacted);
}

TEST_F(RenderTests, ContainerBackgroundFillsTheCanvasUnlessHidden) {
    View view = ui::Rectangle()
                    .frame(20, 20)
                    .foregroundColor(Color::rgb(0, 0, 1))
                    .containerBackground(ui::ColorView(Color::rgb(1, 0, 0)));
    RenderOptions options;
    options.cornerRadius = 22;
    Image shown = draw(view, {155, 155}, uitest::environment(), options);
    EXPECT_EQ(pixelAt(shown, 30, 30), Color::rgb(1, 0, 0).premultipliedARGB());
    EXPECT_EQ(pixelAt(shown, 1, 1) >> 24, 0u);  // the rounded corner
    options.showsContainerBackground = false;
    options.backdrop = Color::black();
    Image standBy = draw(view, {155, 155}, uitest::environment(), options);
    EXPECT_EQ(pixelAt(standBy, 30, 30), Color::black().premultipliedARGB());
    EXPECT_EQ(pixelAt(standBy, 77, 77), Color::rgb(0, 0, 1).premultipliedARGB());
}
