/*
 * Builds colours with every component clamped to 0…1, converts them to and from premultiplied ARGB
 * pixels, and keeps the process-wide interface style in an atomic that TraitCollection reads and
 * writes.
 */
#include "platform/graphics/Color.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

double clampUnit(double value) {
    // std::clamp passes NaN through, so NaN must be turned into 0 first.
    if (std::isnan(value)) return 0;
    return std::clamp(value, 0.0, 1.0);
}

std::uint32_t toByte(double unit) {
    // Example: 0.5 × 255 = 127.5 rounds to 128.
    return static_cast<std::uint32_t>(std::lround(clampUnit(unit) * 255));
}

// Kept as an int so that reads and writes from any thread need no lock.
std::atomic<int> currentStyle{static_cast<int>(UserInterfaceStyle::unspecified)};

}  // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
    return {clampUnit(red), clampUnit(green), clampUnit(blue), clampUnit(alpha)};
}

Color Color::white(double white, double alpha) {
    return rgb(white, white, white, alpha);
}

Color Color::rgb24(std::uint32_t rgb) {
    // Bytes over 255 never arise, so no clamping is needed; bits above the low 24 are ignored.
    // Example: 0x336699 gives 0.2, 0.4, 0.6.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

Color Color::withAlpha(double alpha) const {
    return rgb(red, green, blue, alpha);
}

std::uint32_t Color::premultipliedARGB() const {
    double a = clampUnit(alpha);
    // Each colour component is scaled by the clamped alpha before rounding. Example: red 1 at
    // alpha 0.5 gives 0x80800000.
    return toByte(a) << 24 | toByte(red * a) << 16 | toByte(green * a) << 8 | toByte(blue * a);
}

Color Color::fromPremultipliedARGB(std::uint32_t pixel) {
    double a = (pixel >> 24) / 255.0;
    // A zero alpha keeps no colour and would divide by zero below.
    if (a == 0) return clear();
    // A colour byte above the alpha byte would give more than 1, hence the clamp.
    auto component = [a](std::uint32_t byte) { return clampUnit(byte / 255.0 / a); };
    return {component((pixel >> 16) & 0xFF), component((pixel >> 8) & 0xFF), component(pixel & 0xFF), a};
}

TraitCollection TraitCollection::current() {
    return {static_cast<UserInterfaceStyle>(currentStyle.load())};
}

void TraitCollection::setCurrent(TraitCollection traits) {
    currentStyle.store(static_cast<int>(traits.userInterfaceStyle));
}

Color DynamicColor::resolvedColor(const TraitCollection& traits) const {
    // Unspecified and light both resolve to the light variant.
    return traits.userInterfaceStyle == UserInterfaceStyle::dark ? dark_ : light_;
}

}  // namespace platform
