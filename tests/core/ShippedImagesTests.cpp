#include <gtest/gtest.h>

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
