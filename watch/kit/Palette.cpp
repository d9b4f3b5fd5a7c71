#include "watch/kit/Palette.hpp"

#include <cstdint>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace dorvane {
namespace {

// The text without the non-alphanumeric characters at either end (inner ones stay).
std::string_view trimmed(std::string_view text) {
    std::int32_t length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(text.data(), next, length, c);
        if (c >= 0 && u_isalnum(c)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(text.data(), start, previous, c);
        if (c >= 0 && u_isalnum(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// A number scanner's reading: white space skipped, an optional 0x, hex digits up to
// the first other character; 0 when none.
std::uint64_t scanHex(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uint64_t>(digit);  // wraps like the scanner's overflow
    }
    return value;
}

double part(std::uint64_t value, int shift, std::uint64_t mask, double over) {
    return static_cast<double>((value >> shift) & mask) / over;
}

}  // namespace

platform::Color colorFromHex(std::string_view hex) {
    std::string_view digits = trimmed(hex);
    std::uint64_t value = scanHex(digits);
    switch (characterCount(digits)) {
        case 8:
            return platform::Color::rgb(part(value, 24, 0xFF, 255), part(value, 16, 0xFF, 255),
                                        part(value, 8, 0xFF, 255), part(value, 0, 0xFF, 255));
        case 6:
            return platform::Color::rgb(part(value, 16, 0xFF, 255), part(value, 8, 0xFF, 255),
                                        part(value, 0, 0xFF, 255));
        case 3:
            return platform::Color::rgb(part(value, 8, 0xF, 15), part(value, 4, 0xF, 15), part(value, 0, 0xF, 15));
        default:
            return platform::Color::rgb(0, 0, 0);
    }
}

#define DORVANE_PALETTE_COLOR(Owner, name, make)   \
    const platform::Color& Owner::name() {         \
        static const platform::Color color = make; \
        return color;                              \
    }

#define DORVANE_RGB(r, g, b) platform::Color::rgb((r) / 255.0, (g) / 255.0, (b) / 255.0)
DORVANE_PALETTE_COLOR(UIColor, hexFF7E35, DORVANE_RGB(0xFF, 0x7E, 0x35))
DORVANE_PALETTE_COLOR(UIColor, hexFE9A6B, DORVANE_RGB(255, 126, 58))
DORVANE_PALETTE_COLOR(UIColor, hexFFAA82, DORVANE_RGB(0xFF, 0xAA, 0x82))
DORVANE_PALETTE_COLOR(UIColor, hexE9E9E9, DORVANE_RGB(0xE9, 0xE9, 0xE9))
DORVANE_PALETTE_COLOR(UIColor, hex676767, DORVANE_RGB(0x67, 0x67, 0x67))
DORVANE_PALETTE_COLOR(UIColor, hex1E1E25, DORVANE_RGB(0x1E, 0x1E, 0x25))
DORVANE_PALETTE_COLOR(UIColor, hex131318, DORVANE_RGB(0x13, 0x13, 0x18))
DORVANE_PALETTE_COLOR(UIColor, hex3C8CFF, DORVANE_RGB(0x3C, 0x8C, 0xFF))
DORVANE_PALETTE_COLOR(UIColor, hex98C2FF, DORVANE_RGB(0x98, 0xC2, 0xFF))
DORVANE_PALETTE_COLOR(UIColor, hex659EF0, DORVANE_RGB(0x65, 0x9E, 0xF0))
DORVANE_PALETTE_COLOR(UIColor, hex649DEF, DORVANE_RGB(0x64, 0x9D, 0xEF))
DORVANE_PALETTE_COLOR(UIColor, hex6FAAFF, DORVANE_RGB(0x6F, 0xAA, 0xFF))
DORVANE_PALETTE_COLOR(UIColor, hexAF8FF3, DORVANE_RGB(0xAF, 0x8F, 0xF3))
DORVANE_PALETTE_COLOR(UIColor, hex4BB1AC, DORVANE_RGB(0x4B, 0xB1, 0xAC))
DORVANE_PALETTE_COLOR(ViewColor, hexFF7E35, colorFromHex("#FF7E35"))
DORVANE_PALETTE_COLOR(ViewColor, hexFF7121, colorFromHex("#FF7121"))
DORVANE_PALETTE_COLOR(ViewColor, hex3EEBCB, colorFromHex("#3EEBCB"))
DORVANE_PALETTE_COLOR(ViewColor, hexB266FF, colorFromHex("#B266FF"))
DORVANE_PALETTE_COLOR(ViewColor, hex3CE0C5, colorFromHex("#3CE0C5"))
DORVANE_PALETTE_COLOR(ViewColor, hex24CAB5, colorFromHex("#24CAB5"))
DORVANE_PALETTE_COLOR(ViewColor, hex349AFF, colorFromHex("#349AFF"))
DORVANE_PALETTE_COLOR(ViewColor, hex3399FF, colorFromHex("#3399FF"))
DORVANE_PALETTE_COLOR(ViewColor, hexF2F4FC, colorFromHex("#F2F4FC"))

}  // namespace dorvane
