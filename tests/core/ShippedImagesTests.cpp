#include <gtest/gtest.h>

#include <cmath>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/ThemedStatisticIcons.hpp"
#include "core/Statistics/FocusTimeToday+Focuses.hpp"
#include "support/TestSupport.hpp"

using dorvane::ColorTheme;
using dorvane::ThemedStatisticIcons;

namespace {
class ShippedImagesTests : public testsupport::PlatformTest {};
}  // namespace

// The framework's own resources carry every themed statistic icon in each look.
TEST_F(ShippedImagesTests, EveryThemedStatisticIconIsShipped) {
    using Getter = std::optional<platform::Image> (*)(ColorTheme);
    std::pair<const char*, Getter> icons[] = {
        {"walkingLife", ThemedStatisticIcons::walkingLife},
        {"stationaryLife", ThemedStatisticIcons::stationaryLife},
        {"lastPickup", ThemedStatisticIcons::lastPickup},
        {"continuouslyUsage", ThemedStatisticIcons::continuouslyUsage},
        {"bestBreak", ThemedStatisticIcons::bestBreak},
    };
    for (auto [name, icon] : icons) {
        for (ColorTheme theme : {ColorTheme::system, ColorTheme::light, ColorTheme::dark}) {
            auto image = icon(theme);
            ASSERT_TRUE(image) << name << " " << theme.rawValue();
            EXPECT_EQ(image->width(), 24) << name;
            EXPECT_FALSE(image->isBlank()) << name;
        }
    }
    EXPECT_NE(ThemedStatisticIcons::bestBreak(ColorTheme::light), ThemedStatisticIcons::bestBreak(ColorTheme::dark));
}

// The series of all tags shows the framework's own total icon, drawn at the size of a tag icon.
TEST_F(ShippedImagesTests, TheAllTagsFocusSeriesCarriesTheTotalIcon) {
    auto icon = dorvane::focusTimeOfDays(std::nullopt, {}).tagIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 60);
    EXPECT_EQ(icon->height(), 60);
    EXPECT_FALSE(icon->isBlank());
}

namespace {

// WCAG's relative luminance of the average colour of the image's visible pixels.
double inkLuminance(const platform::Image& image) {
    double red = 0, green = 0, blue = 0, weight = 0;
    for (std::uint32_t pixel : image.pixels()) {
        platform::Color c = platform::Color::fromPremultipliedARGB(pixel);
        red += c.red * c.alpha;
        green += c.green * c.alpha;
        blue += c.blue * c.alpha;
        weight += c.alpha;
    }
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red / weight) + 0.7152 * linear(green / weight) + 0.0722 * linear(blue / weight);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

// The plain name of a themed icon follows the appearance, as an image set does: its
// dark picture is the dark theme's. Every statistic icon, as drawn in each scheme,
// stands out from that scheme's background (white, and the near-black of dark widgets).
TEST_F(ShippedImagesTests, StatisticIconsReadOnBothSchemes) {
    using Getter = std::optional<platform::Image> (*)(ColorTheme);
    const Getter themed[] = {ThemedStatisticIcons::walkingLife, ThemedStatisticIcons::stationaryLife,
                             ThemedStatisticIcons::lastPickup, ThemedStatisticIcons::continuouslyUsage,
                             ThemedStatisticIcons::bestBreak};
    const platform::TraitCollection light{platform::UserInterfaceStyle::light};
    const platform::TraitCollection dark{platform::UserInterfaceStyle::dark};
    const double white = 1.0;
    const double nearBlack = 0.0116;  // #1C1C1E
    std::vector<std::pair<std::string, platform::Image>> drawn;
    for (Getter icon : themed) {
        auto system = icon(ColorTheme::system);
        ASSERT_TRUE(system);
        EXPECT_EQ(system->resolved(dark), *icon(ColorTheme::dark));
        EXPECT_EQ(system->resolved(light), *icon(ColorTheme::light));
        drawn.emplace_back("themed light", system->resolved(light));
        drawn.emplace_back("themed dark", system->resolved(dark));
    }
    const auto& bundle = dorvane::Bundle::framework();
    ASSERT_TRUE(bundle);
    for (const char* name : {"screentimes", "pickups", "checkingEvery", "firstPickup", "sleeptime"}) {
        auto image = platform::Image::named(name, *bundle);
        ASSERT_TRUE(image) << name;
        drawn.emplace_back(std::string(name) + " light", *image);
        drawn.emplace_back(std::string(name) + " dark", *image);
    }
    for (const auto& [name, image] : drawn) {
        const double ink = inkLuminance(image);
        const bool onDark = name.ends_with("dark");
        EXPECT_GE(contrast(ink, onDark ? nearBlack : white), 2.0) << name << " luminance " << ink;
    }
}
