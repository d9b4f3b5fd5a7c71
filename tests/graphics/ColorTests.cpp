#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/Color.hpp"

using platform::Color;
using platform::DynamicColor;
using platform::TraitCollection;
using platform::UserInterfaceStyle;

TEST(ColorTests, ComponentsAreClampedAndPremultipliedPixelsRoundTrip) {
    EXPECT_EQ(Color::rgb(1.5, -0.2, std::nan(""), 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::rgb24(0xFE9A6B), (Color{254 / 255.0, 154 / 255.0, 107 / 255.0, 1}));
    EXPECT_EQ(Color::rgb24(0xFE9A6B).premultipliedARGB(), 0xFFFE9A6Bu);
    // Half-transparent white is stored as half-bright premultiplied components.
    EXPECT_EQ(Color::white(1, 0.5).premultipliedARGB(), 0x80808080u);
    EXPECT_EQ(Color::clear().premultipliedARGB(), 0u);
    EXPECT_EQ(Color::fromPremultipliedARGB(0xFFFE9A6Bu), Color::rgb24(0xFE9A6B));
    EXPECT_EQ(Color::fromPremultipliedARGB(0x00FFFFFFu), Color::clear());
    EXPECT_NE(Color::black(), Color::black().withAlpha(0.5));
}

TEST(ColorTests, DynamicColorsResolveByInterfaceStyle) {
    DynamicColor background(Color::rgb24(0xFAE8D4), Color::rgb24(0x1D1D27));
    EXPECT_TRUE(background.isDynamic());
    EXPECT_EQ(background.resolvedColor({UserInterfaceStyle::light}), Color::rgb24(0xFAE8D4));
    EXPECT_EQ(background.resolvedColor({UserInterfaceStyle::unspecified}), Color::rgb24(0xFAE8D4));
    EXPECT_EQ(background.resolvedColor({UserInterfaceStyle::dark}), Color::rgb24(0x1D1D27));

    EXPECT_EQ(background.resolvedColor(), Color::rgb24(0xFAE8D4));
    TraitCollection::setCurrent({UserInterfaceStyle::dark});
    EXPECT_EQ(background.resolvedColor(), Color::rgb24(0x1D1D27));

    DynamicColor fixed = Color::rgb24(0x659EF0);
    EXPECT_FALSE(fixed.isDynamic());
    EXPECT_EQ(fixed.resolvedColor(), Color::rgb24(0x659EF0));
}
