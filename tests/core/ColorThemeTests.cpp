/*
 * Checks how each colour theme (system, light, dark) turns a role into a colour, how the static
 * Colors accessors follow the stored setting, and how the shared observer tracks darkness. The
 * fixture can write a throwaway asset catalogue and install it as the main bundle. It changes the
 * setting and then drains the main run loop, so observers have reacted before anything is checked.
 * Role expectations come from one table that must have a row for every role. Colours are compared
 * as hex text with alpha, printed as "light/dark" when the colour is dynamic.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/Extensions/ColorTheme.hpp"
#include "core/Extensions/ColorThemeObserver.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::Colors;
using dorvane::ColorTheme;
using dorvane::ColorThemeObserver;
using dorvane::hex;
using dorvane::Settings;
using platform::Color;
using platform::DynamicColor;
using platform::TraitCollection;
using platform::UserInterfaceStyle;
using Role = ColorTheme::Role;

namespace {

class ColorThemeTests : public testsupport::PlatformTest {
protected:
    // The system theme and the hex text of a dynamic colour both read the current traits, so a
    // dark trait set by one test would otherwise change the results of the next.
    void TearDown() override {
        TraitCollection::setCurrent({});
        PlatformTest::TearDown();
    }
    // A main bundle whose asset catalogue holds the colour sets given as name → JSON.
    void useAssets(const std::map<std::string, std::string>& colorSets) {
        auto resources = root() / "App";
        for (const auto& [name, json] : colorSets) {
            // Each name becomes a "<name>.colorset" folder, the name the system theme looks up for
            // a role of that name.
            auto folder = resources / "Assets.xcassets" / (name + ".colorset");
            std::filesystem::create_directories(folder);
            // The stream is a temporary, so it is closed and its text flushed at the end of this
            // statement, before the bundle is installed.
            std::ofstream(folder / "Contents.json") << json;
        }
        platform::Bundle::setMain(platform::Bundle("app.dorvane", resources));
    }
    static std::string text(const DynamicColor& color) {
        // For example, a dynamic colour of 0x112233 and 0x445566 prints "#112233ff/#445566ff",
        // while a plain colour prints its light value only.
        return hex(color.light(), true) + (color.isDynamic() ? "/" + hex(color.dark(), true) : "");
    }
    void setTheme(ColorTheme theme) {
        Settings::setColorTheme(theme);
        // Draining the run loop lets work queued by the setting change, such as the observer's
        // update and its event, finish before the test checks anything.
        platform::RunLoop::main().runUntilIdle();
    }
};

// Light value, dark value (8-digit hex as hex(alpha: true) prints it) and how
// the system theme resolves the role: 'a' asset, 's' the same in every theme,
// 'd' the dynamic colour of both values.
struct RoleCase {
    Role role;
    const char* name;
    const char* light;
    const char* dark;
    char system;
};

// The table must hold exactly roleCount rows. The 's' rows have equal light and dark values, and
// only backgroundLightShadow2 and borderCoolDark are 'd'.
const RoleCase roleCases[] = {
    {Role::navigationTint, "navigationTint", "#34314fff", "#659ef0ff", 'a'},
    {Role::icon, "icon", "#000000ff", "#707785ff", 'a'},
    {Role::iconCool, "iconCool", "#c1cedfff", "#5e6c87ff", 'a'},
    {Role::iconCoolDark, "iconCoolDark", "#a7bfe0ff", "#5e6c87ff", 'a'},
    {Role::text, "text", "#34314fff", "#cbdae5ff", 'a'},
    {Role::textDark, "textDark", "#000000ff", "#cbdae5ff", 'a'},
    {Role::subText, "subText", "#c59d8aff", "#5e6c87ff", 'a'},
    {Role::minorText, "minorText", "#e5b8a3ff", "#5e6c87ff", 'a'},
    {Role::placeholder, "placeholder", "#a4a3b0ff", "#5e6c87ff", 'a'},
    {Role::highlight, "highlight", "#fe9a6bff", "#fe9a6bff", 's'},
    {Role::highlightShadow, "highlightShadow", "#d2a4a4ff", "#000000ff", 'a'},
    {Role::highlightCool, "highlightCool", "#659ef0ff", "#659ef0ff", 's'},
    {Role::highlightCoolBorder, "highlightCoolBorder", "#ffffffff", "#cbdae5ff", 'a'},
    {Role::highlightCoolDisabled, "highlightCoolDisabled", "#cddbefff", "#3c3e4eff", 'a'},
    {Role::highlightPink, "highlightPink", "#faa5a5ff", "#faa5a5ff", 's'},
    {Role::highlightGold, "highlightGold", "#dabc0cff", "#cbdae5ff", 'a'},
    {Role::highlightPurple, "highlightPurple", "#af8ef3ff", "#af8ef3ff", 's'},
    {Role::highlightGreen, "highlightGreen", "#79c6a5ff", "#79c6a5ff", 's'},
    {Role::error, "error", "#f5773cff", "#f5773cff", 's'},
    {Role::background, "background", "#fae8d4ff", "#1d1d27ff", 'a'},
    {Role::backgroundCorner, "backgroundCorner", "#f2dbc9ff", "#1d1d27ff", 'a'},
    {Role::backgroundDark, "backgroundDark", "#f2ddc6ff", "#2e303dff", 'a'},
    {Role::backgroundDark2, "backgroundDark2", "#e3d2c0ff", "#2e303dff", 'a'},
    {Role::backgroundDark3, "backgroundDark3", "#e9d3baff", "#2e303dff", 'a'},
    {Role::backgroundDarkHighlight, "backgroundDarkHighlight", "#e5c7a7ff", "#3c3e4eff", 'a'},
    {Role::backgroundCool, "backgroundCool", "#e9f0faff", "#2e303dff", 'a'},
    {Role::backgroundCoolCorner, "backgroundCoolCorner", "#e0e5edff", "#1d1d27ff", 'a'},
    {Role::backgroundCoolDark, "backgroundCoolDark", "#d7e3f3ff", "#3c3e4eff", 'a'},
    {Role::backgroundCoolLight, "backgroundCoolLight", "#ffffffff", "#1d1d27ff", 'a'},
    {Role::backgroundLight, "backgroundLight", "#ffffffff", "#2e303dff", 'a'},
    {Role::backgroundLightDark, "backgroundLightDark", "#fff7f3ff", "#3c3e4eff", 'a'},
    {Role::backgroundLightDark2, "backgroundLightDark2", "#f5f4f9ff", "#3c3e4eff", 'a'},
    {Role::backgroundLightHighlight, "backgroundLightHighlight", "#f9f4eeff", "#3c3e4eff", 'a'},
    {Role::backgroundLightShadow, "backgroundLightShadow", "#fe9a6bff", "#00000000", 'a'},
    {Role::backgroundLightShadow2, "backgroundLightShadow2", "#c1a98eff", "#1d1d27ff", 'd'},
    {Role::mask, "mask", "#0000004c", "#0000004c", 's'},
    {Role::border, "border", "#dcd2c7ff", "#2d2d3cff", 'a'},
    {Role::borderLight, "borderLight", "#dcd2c7ff", "#3c3e4eff", 'a'},
    {Role::borderDark, "borderDark", "#d3c4b0ff", "#3c3e4eff", 'a'},
    {Role::borderCool, "borderCool", "#c5d5edff", "#434556ff", 'a'},
    {Role::borderCoolLight, "borderCoolLight", "#e9e9e9ff", "#434556ff", 'a'},
    {Role::borderCoolDark, "borderCoolDark", "#c3cedeff", "#3c3e4eff", 'd'},
    {Role::control, "control", "#ffffffff", "#cbdae5ff", 'a'},
    {Role::controlBackground, "controlBackground", "#34314fff", "#3c3e4eff", 'a'},
    {Role::subControl, "subControl", "#659ef0ff", "#659ef0ff", 's'},
    {Role::subControlBackground, "subControlBackground", "#ffffffff", "#3c3e4eff", 'a'},
    {Role::controlHighlight, "controlHighlight", "#fe9a6bff", "#659ef0ff", 'a'},
    {Role::controlHighlightBackground, "controlHighlightBackground", "#fae8d4ff", "#5e6c87ff", 'a'},
};

}  // namespace

// Each raw value parses back to its theme, and only an exact match is accepted: other case,
// surrounding space, empty and unknown texts all give no theme.
TEST_F(ColorThemeTests, RawValuesAreExactAndCaseSensitive) {
    for (auto theme : {ColorTheme::system, ColorTheme::light, ColorTheme::dark}) {
        auto parsed = ColorTheme::fromRawValue(ColorTheme(theme).rawValue());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, theme);
    }
    for (const char* other : {"System", "DARK", "", " light", "auto"}) EXPECT_FALSE(ColorTheme::fromRawValue(other));
}

TEST_F(ColorThemeTests, EveryRoleInEachThemeWithoutAssets) {
    // This is a hard assertion, so a role added without a table row stops the test instead of
    // passing unchecked.
    ASSERT_EQ(std::size(roleCases), static_cast<std::size_t>(ColorTheme::roleCount));
    ColorTheme light(ColorTheme::light), dark(ColorTheme::dark), system(ColorTheme::system);
    for (const auto& c : roleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(ColorTheme::roleName(c.role), c.name);
        // The fixed themes give fixed colours.
        EXPECT_EQ(text(light.color(c.role)), c.light);
        EXPECT_EQ(text(dark.color(c.role)), c.dark);
        // With no asset catalogue entry, the system theme gives the light value,
        // except where the row follows the system appearance.
        std::string expected = c.system == 'd' ? std::string(c.light) + "/" + c.dark : c.light;
        EXPECT_EQ(text(system.color(c.role)), expected);
    }
}

TEST_F(ColorThemeTests, SystemThemeTakesTheMainBundlesAssetNamedAfterTheRole) {
    // The icon asset has a plain entry and a dark-luminosity entry, so it resolves to a dynamic
    // colour. Component texts such as "0x11" are read as hex bytes. The highlight and
    // borderCoolDark assets exist only to show that such rows ignore them.
    useAssets({
        {"icon", R"({"colors": [
            {"idiom": "universal", "color": {"color-space": "srgb", "components": {"red": "0x11", "green": "0x22", "blue": "0x33", "alpha": "1.000"}}},
            {"idiom": "universal", "appearances": [{"appearance": "luminosity", "value": "dark"}],
             "color": {"color-space": "srgb", "components": {"red": "0x44", "green": "0x55", "blue": "0x66", "alpha": "1.000"}}}]})"},
        {"subText", R"({"colors": [{"color": {"components": {"red": "0x01", "green": "0x02", "blue": "0x03"}}}]})"},
        // Roles equal in every theme and the dynamic rows have no asset.
        {"highlight", R"({"colors": [{"color": {"components": {"red": "0", "green": "0", "blue": "0"}}}]})"},
        {"borderCoolDark", R"({"colors": [{"color": {"components": {"red": "0", "green": "0", "blue": "0"}}}]})"},
    });
    ColorTheme system(ColorTheme::system);
    EXPECT_EQ(text(system.icon()), "#112233ff/#445566ff");
    // The subText asset gives no alpha and no colour space, yet the colour prints with alpha ff.
    EXPECT_EQ(text(system.subText()), "#010203ff");
    EXPECT_EQ(text(system.highlight()), "#fe9a6bff");
    // Both values are the table's values, not the black of the assets.
    EXPECT_EQ(text(system.borderCoolDark()), "#c3cedeff/#3c3e4eff");
    // The fixed themes never look at assets.
    EXPECT_EQ(text(ColorTheme(ColorTheme::light).icon()), "#000000ff");
    EXPECT_EQ(text(ColorTheme(ColorTheme::dark).icon()), "#707785ff");
    // minorControl is subText in every respect, its asset included.
    EXPECT_EQ(Colors::minorControl(), Colors::subText());
    EXPECT_EQ(text(Colors::minorControl()), "#010203ff");
}

// Under the system theme with no dark traits set, the static accessors give the light values.
TEST_F(ColorThemeTests, StaticRolesFollowTheSettingOnEveryCall) {
    struct Case {
        ColorTheme theme;
        const char* icon;
        const char* background;
    } cases[] = {
        {ColorTheme::light, "#000000ff", "#fae8d4ff"},
        {ColorTheme::dark, "#707785ff", "#1d1d27ff"},
        {ColorTheme::system, "#000000ff", "#fae8d4ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.rawValue());
        setTheme(c.theme);
        EXPECT_EQ(ColorTheme::current(), c.theme);
        EXPECT_EQ(text(Colors::icon()), c.icon);
        EXPECT_EQ(text(Colors::background()), c.background);
        EXPECT_EQ(text(Colors::highlight()), "#fe9a6bff");
        EXPECT_EQ(text(Colors::subControl()), "#659ef0ff");
        EXPECT_EQ(text(Colors::highlightCool()), "#659ef0ff");
        EXPECT_EQ(text(Colors::mask()), "#0000004c");
        EXPECT_EQ(Colors::minorControl(), Colors::subText());
        EXPECT_EQ(Colors::minorControlBorder(), Colors::minorText());
        // The static accessor and the current theme's own accessor agree in every theme.
        EXPECT_EQ(Colors::borderCoolDark(), c.theme.borderCoolDark());
    }
}

// Writing the raw text under the settings key bypasses setColorTheme. The second read already sees
// "dark" without the run loop being drained.
TEST_F(ColorThemeTests, AStoredTextThatIsNoThemeReadsAsSystem) {
    Settings::suite()->set("SettingsModule.colorTheme", platform::PropertyList(std::string("sepia")));
    EXPECT_EQ(ColorTheme::current(), ColorTheme::system);
    Settings::suite()->set("SettingsModule.colorTheme", platform::PropertyList(std::string("dark")));
    EXPECT_EQ(ColorTheme::current(), ColorTheme::dark);
}

TEST_F(ColorThemeTests, DarkModeAndDynamicColourPerThemeAndSystemVersion) {
    DynamicColor light = Color::rgb24(0x111111), dark = Color::rgb24(0xEEEEEE);
    EXPECT_FALSE(ColorTheme(ColorTheme::light).isDarkMode());
    EXPECT_TRUE(ColorTheme(ColorTheme::dark).isDarkMode());
    // A fixed theme returns one of its two arguments unchanged.
    EXPECT_EQ(ColorTheme(ColorTheme::light).dynamicColor(light, dark), light);
    EXPECT_EQ(ColorTheme(ColorTheme::dark).dynamicColor(light, dark), dark);

    ColorTheme system(ColorTheme::system);
    EXPECT_TRUE(system.isSystem());
    EXPECT_FALSE(ColorTheme(ColorTheme::dark).isSystem());
    // The system theme is dark only while the current traits are dark.
    EXPECT_FALSE(system.isDarkMode());
    TraitCollection::setCurrent({UserInterfaceStyle::dark});
    EXPECT_TRUE(system.isDarkMode());
    DynamicColor both = system.dynamicColor(light, dark);
    // A dark style resolves to the dark argument and every other style to the light one; the
    // unspecified style counts as light.
    EXPECT_EQ(both.resolvedColor({UserInterfaceStyle::dark}), dark.light());
    EXPECT_EQ(both.resolvedColor({UserInterfaceStyle::light}), light.light());
    EXPECT_EQ(both.resolvedColor({UserInterfaceStyle::unspecified}), light.light());
    // A dynamic argument is taken in the appearance being resolved.
    DynamicColor nested = system.dynamicColor(DynamicColor(Color::rgb24(1), Color::rgb24(2)),
                                              DynamicColor(Color::rgb24(3), Color::rgb24(4)));
    // In the light appearance the light part of the first argument (1) is taken, and in the dark
    // appearance the dark part of the second (4).
    EXPECT_EQ(nested, DynamicColor(Color::rgb24(1), Color::rgb24(4)));

    // Before iOS 13 there are no dark traits.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{12, 4, 0});
    EXPECT_FALSE(system.isDarkMode());
    EXPECT_EQ(system.dynamicColor(light, dark), light);
    EXPECT_EQ(text(system.borderCoolDark()), "#c3cedeff");
}

TEST_F(ColorThemeTests, FixedMembersOfTheThemeDoNotChange) {
    for (auto theme : {ColorTheme::system, ColorTheme::light, ColorTheme::dark}) {
        // These equal the iconCool light and subText dark values of the role table.
        EXPECT_EQ(text(ColorTheme(theme).lightBlueGray()), "#c1cedfff");
        EXPECT_EQ(text(ColorTheme(theme).blueGray()), "#5e6c87ff");
    }
}

TEST_F(ColorThemeTests, ObserverFollowsTheSettingAndTraitsUnderTheSystemTheme) {
    EXPECT_EQ(dorvane::ColorThemeTraitCollectionChangedNotification(), "ColorThemeObserver.traitCollectionChanged");
    EXPECT_EQ(dorvane::ColorThemeTraitCollectionKey(), "traitCollection");
    // The theme is set before the shared observer is first used here, so its starting value comes
    // from the setting.
    setTheme(ColorTheme::dark);

    auto& observer = ColorThemeObserver::shared();
    EXPECT_TRUE(observer.isDark());  // made from the theme
    int events = 0;
    // Counts objectWillChange events. The subscription is held in a local for the whole test.
    auto subscription = observer.objectWillChange().sink([&] { ++events; });
    auto& center = platform::NotificationCenter::defaultCenter();
    auto postTraits = [&](std::map<std::string, std::any> userInfo) {
        // The notification is posted with no object, and the traits travel under the
        // "traitCollection" key.
        center.post(dorvane::ColorThemeTraitCollectionChangedNotification(), nullptr, std::move(userInfo));
    };

    // Under a fixed theme the traits are not looked at.
    postTraits({{"traitCollection", TraitCollection{UserInterfaceStyle::light}}});
    EXPECT_TRUE(observer.isDark());
    EXPECT_EQ(events, 0);

    // Changing the setting fires exactly one event and recomputes isDark from the new theme.
    setTheme(ColorTheme::light);
    EXPECT_FALSE(observer.isDark());
    EXPECT_EQ(events, 1);

    // Under the system theme: the posted traits, false without usable ones; one
    // event each, also when the value stays.
    TraitCollection::setCurrent({UserInterfaceStyle::dark});
    setTheme(ColorTheme::system);
    EXPECT_TRUE(observer.isDark());
    EXPECT_EQ(events, 2);
    postTraits({{"traitCollection", TraitCollection{UserInterfaceStyle::dark}}});
    EXPECT_TRUE(observer.isDark());
    EXPECT_EQ(events, 3);
    // A value of the wrong type under the key counts as no usable traits, which gives false.
    postTraits({{"traitCollection", std::string("dark")}});
    EXPECT_FALSE(observer.isDark());
    EXPECT_EQ(events, 4);
    // The value is set to true first, so that the post without a key shows a visible change back
    // to false.
    observer.setIsDark(true);
    postTraits({});
    EXPECT_FALSE(observer.isDark());
    EXPECT_EQ(events, 5);

    // The setter stores only.
    observer.setIsDark(true);
    EXPECT_TRUE(observer.isDark());
    EXPECT_EQ(events, 5);
}
