#include <fstream>

#include <gtest/gtest.h>

#include "platform/graphics/ColorAsset.hpp"
#include "support/TestSupport.hpp"

using platform::Color;
using platform::ColorAsset;
using platform::DynamicColor;

namespace {

class ColorAssetTests : public testsupport::PlatformTest {
protected:
    platform::Bundle bundle() const { return platform::Bundle("test.assets", root()); }
    void write(const std::string& name, const std::string& json) {
        auto folder = root() / "Assets.xcassets" / (name + ".colorset");
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Contents.json") << json;
    }
    static std::string entry(const std::string& components, const std::string& appearance = "") {
        std::string result = "{";
        if (!appearance.empty())
            result += R"("appearances": [{"appearance": "luminosity", "value": ")" + appearance + R"("}], )";
        return result + R"("idiom": "universal", "color": {"color-space": "srgb", "components": )" + components + "}}";
    }
};

}  // namespace

TEST_F(ColorAssetTests, LightAndDarkAppearances) {
    write("tint", R"({"colors": [)" + entry(R"({"red": "0x34", "green": "49", "blue": "0.2", "alpha": "1.000"})") +
                      ", " + entry(R"({"red": "1.000", "green": "0xFF", "blue": "255", "alpha": "0.5"})", "dark") +
                      "]}");
    auto color = ColorAsset::named("tint", bundle());
    ASSERT_TRUE(color);
    EXPECT_EQ(color->light(), Color::rgb(0x34 / 255.0, 49 / 255.0, 0.2));
    EXPECT_EQ(color->dark(), Color::rgb(1, 1, 1, 0.5));
}

TEST_F(ColorAssetTests, OneAppearanceServesBoth) {
    write("grey", R"({"colors": [{"color": {"color-space": "gray-gamma-22", "components": {"white": "0.5"}}}]})");
    write("night", R"({"colors": [)" + entry(R"({"red": "0", "green": "0", "blue": "0"})", "dark") + "]}");
    EXPECT_EQ(ColorAsset::named("grey", bundle()), DynamicColor(Color::white(0.5)));
    EXPECT_EQ(ColorAsset::named("night", bundle()), DynamicColor(Color::black()));
}

TEST_F(ColorAssetTests, NoColourForMissingOrUnusableSets) {
    write("broken", "{not json");
    write("empty", R"({"colors": []})");
    write("partial", R"({"colors": [)" + entry(R"({"red": "0x34", "green": "0xZZ", "blue": "0"})") + "]}");
    write("wrongType", R"({"colors": {"red": 1}})");
    for (const char* name : {"missing", "broken", "empty", "partial", "wrongType", "", "..", "../tint"})
        EXPECT_FALSE(ColorAsset::named(name, bundle())) << name;
    EXPECT_FALSE(ColorAsset::named("tint", platform::Bundle("test.none", {})));
}

// A colour set is read once and kept with its file's bytes: rewritten in place at
// once, broken or removed, it is never answered from before.
TEST_F(ColorAssetTests, AColourSetRewrittenInPlaceIsReadAgain) {
    const std::string black = R"({"colors": [)" + entry(R"({"red": "0", "green": "0", "blue": "0"})") + "]}";
    const std::string white = R"({"colors": [)" + entry(R"({"red": "1", "green": "1", "blue": "1"})") + "]}";
    write("ink", black);
    EXPECT_EQ(ColorAsset::named("ink", bundle()), DynamicColor(Color::black()));
    write("ink", white);
    EXPECT_EQ(ColorAsset::named("ink", bundle()), DynamicColor(Color::white()));
    EXPECT_EQ(ColorAsset::named("ink", bundle()), DynamicColor(Color::white()));
    write("ink", "{not json");
    EXPECT_FALSE(ColorAsset::named("ink", bundle()));
    write("ink", black);
    EXPECT_EQ(ColorAsset::named("ink", bundle()), DynamicColor(Color::black()));
    std::filesystem::remove(root() / "Assets.xcassets" / "ink.colorset" / "Contents.json");
    EXPECT_FALSE(ColorAsset::named("ink", bundle()));
}
