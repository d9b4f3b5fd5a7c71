/*
 * Maps each palette role to a colour under the chosen appearance, and converts the appearance to
 * and from its stored text. One static table, indexed by the role's enumerator value, gives each
 * role a name, a light value, a dark value and a source rule. color() checks that rule first and
 * then the theme, and it reads the main bundle's colour assets only under the system theme.
 * Nothing here caches the appearance: current() reads the settings on every call, and the system
 * theme's checks read the system version and the current trait collection.
 */
#include "core/Extensions/ColorTheme.hpp"

#include <array>
#include <cassert>

#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/ColorAsset.hpp"

namespace dorvane {
namespace {

using platform::Color;

// Where the system theme takes a role's colour from.
enum class Source {
    asset,    // the main bundle's colour asset of the role's name, else the light value
    same,     // one value in every theme
    dynamic,  // the dynamic colour of the light and dark values
};

// One table entry. `name` is also the asset name looked up under the system theme. `light` and
// `dark` are the fixed values the light and dark themes return, and `light` is also the fallback
// when no asset exists.
struct Row {
    ColorTheme::Role role;
    const char* name;
    Color light;
    Color dark;
    Source source;
};

Color hex(std::uint32_t rgb) {
    return Color::rgb24(rgb);
}
const Color black = Color::black();
const Color white = Color::white();
const Color purple = Color::rgb(0.688095, 0.559616, 0.954745);

using R = ColorTheme::Role;
constexpr auto A = Source::asset;
constexpr auto S = Source::same;
constexpr auto D = Source::dynamic;

// Built once on first call as a function-local static, whose initialisation the language makes
// thread-safe, and never changed. Row i must hold the role whose enumerator value is i, because
// rowOf() indexes by position, so a new role needs its row at the same place. Giving fewer rows
// than roleCount still compiles and leaves zeroed entries, which rowOf()'s assert reports in
// builds without NDEBUG.
const std::array<Row, ColorTheme::roleCount>& rows() {
    static const std::array<Row, ColorTheme::roleCount> table = {{
        {R::navigationTint, "navigationTint", hex(0x34314F), hex(0x659EF0), A},
        {R::icon, "icon", black, hex(0x707785), A},
        {R::iconCool, "iconCool", hex(0xC1CEDF), hex(0x5E6C87), A},
        {R::iconCoolDark, "iconCoolDark", hex(0xA7BFE0), hex(0x5E6C87), A},
        {R::text, "text", hex(0x34314F), hex(0xCBDAE5), A},
        {R::textDark, "textDark", black, hex(0xCBDAE5), A},
        {R::subText, "subText", hex(0xC59D8A), hex(0x5E6C87), A},
        {R::minorText, "minorText", hex(0xE5B8A3), hex(0x5E6C87), A},
        {R::placeholder, "placeholder", hex(0xA4A3B0), hex(0x5E6C87), A},
        {R::highlight, "highlight", hex(0xFE9A6B), hex(0xFE9A6B), S},
        {R::highlightShadow, "highlightShadow", hex(0xD2A4A4), black, A},
        {R::highlightCool, "highlightCool", hex(0x659EF0), hex(0x659EF0), S},
        {R::highlightCoolBorder, "highlightCoolBorder", white, hex(0xCBDAE5), A},
        {R::highlightCoolDisabled, "highlightCoolDisabled", hex(0xCDDBEF), hex(0x3C3E4E), A},
        {R::highlightPink, "highlightPink", hex(0xFAA5A5), hex(0xFAA5A5), S},
        {R::highlightGold, "highlightGold", hex(0xDABC0C), hex(0xCBDAE5), A},
        {R::highlightPurple, "highlightPurple", purple, purple, S},
        {R::highlightGreen, "highlightGreen", hex(0x79C6A5), hex(0x79C6A5), S},
        {R::error, "error", hex(0xF5773C), hex(0xF5773C), S},
        {R::background, "background", hex(0xFAE8D4), hex(0x1D1D27), A},
        {R::backgroundCorner, "backgroundCorner", Color::rgb(0.95, 0.86, 0.79), hex(0x1D1D27), A},
        {R::backgroundDark, "backgroundDark", hex(0xF2DDC6), hex(0x2E303D), A},
        {R::backgroundDark2, "backgroundDark2", hex(0xE3D2C0), hex(0x2E303D), A},
        {R::backgroundDark3, "backgroundDark3", hex(0xE9D3BA), hex(0x2E303D), A},
        {R::backgroundDarkHighlight, "backgroundDarkHighlight", hex(0xE5C7A7), hex(0x3C3E4E), A},
        {R::backgroundCool, "backgroundCool", hex(0xE9F0FA), hex(0x2E303D), A},
        {R::backgroundCoolCorner, "backgroundCoolCorner", Color::rgb(0.88, 0.90, 0.93), hex(0x1D1D27), A},
        {R::backgroundCoolDark, "backgroundCoolDark", hex(0xD7E3F3), hex(0x3C3E4E), A},
        {R::backgroundCoolLight, "backgroundCoolLight", white, hex(0x1D1D27), A},
        {R::backgroundLight, "backgroundLight", white, hex(0x2E303D), A},
        {R::backgroundLightDark, "backgroundLightDark", hex(0xFFF7F3), hex(0x3C3E4E), A},
        {R::backgroundLightDark2, "backgroundLightDark2", hex(0xF5F4F9), hex(0x3C3E4E), A},
        {R::backgroundLightHighlight, "backgroundLightHighlight", hex(0xF9F4EE), hex(0x3C3E4E), A},
        {R::backgroundLightShadow, "backgroundLightShadow", hex(0xFE9A6B), Color::clear(), A},
        {R::backgroundLightShadow2, "backgroundLightShadow2", hex(0xC1A98E), hex(0x1D1D27), D},
        {R::mask, "mask", black.withAlpha(0.3), black.withAlpha(0.3), S},
        {R::border, "border", hex(0xDCD2C7), hex(0x2D2D3C), A},
        {R::borderLight, "borderLight", hex(0xDCD2C7), hex(0x3C3E4E), A},
        {R::borderDark, "borderDark", hex(0xD3C4B0), hex(0x3C3E4E), A},
        {R::borderCool, "borderCool", hex(0xC5D5ED), hex(0x434556), A},
        {R::borderCoolLight, "borderCoolLight", hex(0xE9E9E9), hex(0x434556), A},
        {R::borderCoolDark, "borderCoolDark", hex(0xC3CEDE), hex(0x3C3E4E), D},
        {R::control, "control", white, hex(0xCBDAE5), A},
        {R::controlBackground, "controlBackground", hex(0x34314F), hex(0x3C3E4E), A},
        {R::subControl, "subControl", hex(0x659EF0), hex(0x659EF0), S},
        {R::subControlBackground, "subControlBackground", white, hex(0x3C3E4E), A},
        {R::controlHighlight, "controlHighlight", hex(0xFE9A6B), hex(0x659EF0), A},
        {R::controlHighlightBackground, "controlHighlightBackground", hex(0xFAE8D4), hex(0x5E6C87), A},
    }};
    return table;
}

// The role must be one of the enumerators. The assert checks that the row found at that position
// carries the same role, and it is compiled out under NDEBUG.
const Row& rowOf(ColorTheme::Role role) {
    const Row& row = rows()[static_cast<std::size_t>(role)];
    assert(row.role == role && "the table follows the order of Role");
    return row;
}

}  // namespace

const char* ColorTheme::roleName(Role role) {
    return rowOf(role).name;
}

std::optional<ColorTheme> ColorTheme::fromRawValue(std::string_view rawValue) {
    // Exact byte comparison: "Light" or " light" give nullopt, and the caller chooses the
    // fallback.
    if (rawValue == "system") return ColorTheme(system);
    if (rawValue == "light") return ColorTheme(light);
    if (rawValue == "dark") return ColorTheme(dark);
    return std::nullopt;
}

const char* ColorTheme::rawValue() const {
    switch (value_) {
        case system:
            return "system";
        case light:
            return "light";
        case dark:
            return "dark";
    }
    // Reached only when value_ holds none of the three enumerators; such a value is written back
    // as "system".
    return "system";
}

ColorTheme ColorTheme::current() {
    return Settings::colorTheme();
}

bool ColorTheme::isDarkMode() const {
    switch (value_) {
        case light:
            return false;
        case dark:
            return true;
        case system:
            break;
    }
    // Under the system theme the answer follows the trait collection current at the call, so the
    // same ColorTheme can answer differently over time.
    return platform::SystemInfo::isAtLeast(13) &&
           platform::TraitCollection::current().userInterfaceStyle == platform::UserInterfaceStyle::dark;
}

platform::DynamicColor ColorTheme::color(Role role) const {
    const Row& row = rowOf(role);
    // The source rule wins over the theme. A `same` row returns its light value in every theme, so
    // highlight gives its light value even under the dark theme. A `dynamic` row such as
    // backgroundLightShadow2 goes to dynamicColor(), which applies the theme itself.
    switch (row.source) {
        case Source::same:
            return row.light;
        case Source::dynamic:
            return dynamicColor(row.light, row.dark);
        case Source::asset:
            break;
    }
    // Asset rows under a forced theme never touch the bundle: the dark theme returns row.dark, so
    // background gives 0x1D1D27.
    switch (value_) {
        case light:
            return row.light;
        case dark:
            return row.dark;
        case system:
            break;
    }
    // The asset carries both appearances.
    if (auto asset = platform::ColorAsset::named(row.name, platform::Bundle::main())) return *asset;
    // When the main bundle has no asset of that name, the row's light value is used, and it stays
    // the same in dark traits.
    return row.light;
}

platform::DynamicColor ColorTheme::dynamicColor(const platform::DynamicColor& light,
                                                const platform::DynamicColor& dark) const {
    switch (value_) {
        case ColorTheme::light:
            return light;
        case ColorTheme::dark:
            return dark;
        case system:
            break;
    }
    if (!platform::SystemInfo::isAtLeast(13)) return light;
    // What a provider answering `dark` for dark traits and `light` otherwise gives
    // once each answer is itself resolved against the same traits.
    return platform::DynamicColor(light.light(), dark.dark());
}

// Both bypass the role table, the theme and the assets, giving the same value whatever value_
// holds.
platform::DynamicColor ColorTheme::lightBlueGray() const {
    return Color::rgb24(0xC1CEDF);
}

platform::DynamicColor ColorTheme::blueGray() const {
    return Color::rgb24(0x5E6C87);
}

}  // namespace dorvane
