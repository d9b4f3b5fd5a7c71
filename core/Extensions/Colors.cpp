/*
 * Parses and prints the hexadecimal text form of colours, fills an image with a colour, and
 * supplies the fixed named colours. Parsing turns each accepted length into eight digits,
 * RRGGBBAA, before one conversion, so the three-, six- and eight-digit forms share one path.
 * Printing goes the other way and resolves a dynamic colour first. The named colours build a new
 * value on each call and hold no state.
 */
#include "core/Extensions/Colors.hpp"

#include <cstdint>
#include <cstdio>

#include "platform/graphics/ImageContext.hpp"

namespace dorvane {
namespace {

using platform::Color;

Color transparentWhite() {
    return Color::white(1, 0);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text as a base-16 number, a leading '+' allowed; none otherwise.
std::optional<std::uint32_t> parseHex32(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // At most eight digits, so the value fits in 32 bits; an empty text fails rather than reading
    // as zero.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        // Each digit shifts in four bits: "ff" goes 0x0 → 0xf → 0xff.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Component × 255, truncated toward zero as the text form has it.
std::uint32_t byteOf(double component) {
    // For example, 0.5 × 255 = 127.5 gives 127, printed "7f", where rounding would give 128.
    return static_cast<std::uint32_t>(component * 255);
}

}  // namespace

Color colorFromHex(std::string_view hex) {
    return parsedColorFromHex(hex).value_or(transparentWhite());
}

std::optional<Color> parsedColorFromHex(std::string_view hex) {
    // Only one leading '#' is removed: "##abc" keeps a '#', is four characters long and fails the
    // length check.
    if (hex.starts_with('#')) hex.remove_prefix(1);
    std::string digits;
    switch (hex.size()) {
        case 3:
            // Each digit is doubled and opaque alpha is appended, so "#abc" becomes "aabbccff".
            for (char c : hex) digits.append(2, c);
            digits += "ff";
            break;
        case 6:
            digits = std::string(hex) + "ff";
            break;
        case 8:
            digits = std::string(hex);
            break;
        default:
            return std::nullopt;
    }
    auto value = parseHex32(digits);
    if (!value) return std::nullopt;
    // From the top byte down the bytes are red, green, blue and alpha: "#F5773C" becomes
    // 0xF5773CFF, giving red 245/255 ≈ 0.961 and alpha 1.
    return Color::rgb((*value >> 24 & 0xFF) / 255.0, (*value >> 16 & 0xFF) / 255.0, (*value >> 8 & 0xFF) / 255.0,
                      (*value & 0xFF) / 255.0);
}

std::string hex(const platform::DynamicColor& color, bool alpha) {
    // Resolved against the traits current at the call, so a dynamic colour prints its light or its
    // dark value depending on when this runs.
    Color resolved = color.resolvedColor();
    std::uint32_t red = byteOf(resolved.red), green = byteOf(resolved.green), blue = byteOf(resolved.blue);
    // Sixteen bytes hold '#', eight digits and the terminator, with room to spare.
    char buffer[16];
    if (alpha) {
        std::uint32_t value = red << 24 | green << 16 | blue << 8 | byteOf(resolved.alpha);
        std::snprintf(buffer, sizeof buffer, "#%08x", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "#%06x", red << 16 | green << 8 | blue);
    }
    return buffer;
}

std::optional<platform::Image> image(const platform::DynamicColor& color, platform::Size size) {
    // A failed context gives nullopt. Otherwise the whole size is filled with the colour as
    // resolved now, so a later change of appearance does not alter the image.
    auto context = platform::ImageContext::begin(size, /*opaque=*/true);
    if (!context) return std::nullopt;
    context->fill(platform::Rect({0, 0}, size), color.resolvedColor());
    return context->image();
}

// Each fixed colour is built on every call from its 24-bit value and does not depend on the theme,
// the settings or the bundle's assets.
Color Colors::dark() {
    return Color::rgb24(0x34314F);
}
Color Colors::dark2() {
    return Color::rgb24(0x1D1D27);
}
Color Colors::darkTwo() {
    return Color::rgb24(0x2D2D3C);
}
Color Colors::battleshipGrey() {
    return Color::rgb24(0x707785);
}
Color Colors::lightBlueGrey() {
    return Color::rgb24(0xC1CEDF);
}
Color Colors::blueGrey() {
    return Color::rgb24(0x5E6C87);
}
Color Colors::cloudyBlue() {
    return Color::rgb24(0xA7BFE0);
}
Color Colors::powderBlue() {
    return Color::rgb24(0xC5D5ED);
}
Color Colors::powderBlue2() {
    return Color::rgb24(0xCBDAE5);
}
Color Colors::mushroom() {
    return Color::rgb24(0xC59D8A);
}
Color Colors::lightSalmon() {
    return Color::rgb24(0xE5B8A3);
}
Color Colors::pinkishGrey() {
    return Color::rgb24(0xD2A4A4);
}
Color Colors::lightPeriwinkle() {
    return Color::rgb24(0xCDDBEF);
}
Color Colors::charcoalGrey() {
    return Color::rgb24(0x2E303D);
}
Color Colors::charcoalGreyTwo() {
    return Color::rgb24(0x3C3E4E);
}
Color Colors::gunmetal() {
    return Color::rgb24(0x434556);
}
Color Colors::gold() {
    return Color::rgb24(0xDABC0C);
}
Color Colors::pale() {
    return Color::rgb24(0xFAE8D4);
}
Color Colors::lightPeach() {
    return Color::rgb24(0xDCD2C7);
}
Color Colors::lightPeach2() {
    return Color::rgb24(0xF2DDC6);
}
Color Colors::lightPeach3() {
    return Color::rgb24(0xE3D2C0);
}
Color Colors::lightPeach4() {
    return Color::rgb24(0xE9D3BA);
}
Color Colors::beige() {
    return Color::rgb24(0xF6C794);
}
Color Colors::beigeTwo() {
    return Color::rgb24(0xD3C4B0);
}
Color Colors::beigeThree() {
    return Color::rgb24(0xE5C7A7);
}
Color Colors::iceBlue() {
    return Color::rgb24(0xE9F0FA);
}
Color Colors::lightSkyBlue() {
    return Color::rgb24(0xD7E3F3);
}
Color Colors::veryLightPink() {
    return Color::rgb24(0xFFF7F3);
}
Color Colors::veryLightPink2() {
    return Color::rgb24(0xF9F4EE);
}
Color Colors::veryLightPink3() {
    return Color::rgb24(0xE9E9E9);
}
Color Colors::paleGrey() {
    return Color::rgb24(0xF5F4F9);
}
Color Colors::apricot() {
    return Color::rgb24(0xFE9A6B);
}
Color Colors::paleSalmonTwo() {
    return Color::rgb24(0xFAA5A5);
}
// Given as components rather than a 24-bit value, matching the purple entry of the theme table.
Color Colors::babyPurple() {
    return Color::rgb(0.688095, 0.559616, 0.954745);
}
Color Colors::seafoamBlue() {
    return Color::rgb24(0x79C6A5);
}
Color Colors::dustyOrange() {
    return Color::rgb24(0xF5773C);
}
Color Colors::softBlue() {
    return Color::rgb24(0x659EF0);
}
Color Colors::coolGrey() {
    return Color::rgb24(0xA4A3B0);
}
// Returns the same value as coolGrey().
Color Colors::hexA4A3B0() {
    return Color::rgb24(0xA4A3B0);
}
Color Colors::hexC1A98E() {
    return Color::rgb24(0xC1A98E);
}
Color Colors::hexF2F2F2() {
    return Color::rgb24(0xF2F2F2);
}
Color Colors::hexC3CEDE() {
    return Color::rgb24(0xC3CEDE);
}
Color Colors::hexFBB569() {
    return Color::rgb24(0xFBB569);
}
Color Colors::hexF6773C() {
    return Color::rgb24(0xF6773C);
}
Color Colors::hexE9D0BC() {
    return Color::rgb24(0xE9D0BC);
}
Color Colors::hex4D556A() {
    return Color::rgb24(0x4D556A);
}
Color Colors::hex1E1F20() {
    return Color::rgb24(0x1E1F20);
}
// Built by parsing text on every call; a text colorFromHex() could not read would give transparent
// white.
Color Colors::hexEEDAC2() {
    return colorFromHex("#EEDAC2");
}
Color Colors::hex242630() {
    return colorFromHex("#242630");
}

}  // namespace dorvane
