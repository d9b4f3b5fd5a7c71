#pragma once
// Colours: sRGB with alpha, components 0…1 (not premultiplied), and colours that
// differ between the light and the dark appearance. Plain values, safe to share
// between threads; TraitCollection::current() is process-wide and thread-safe.
#include <cstdint>
#include <optional>

namespace platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // Components outside 0…1 (and NaN) are clamped; NaN reads as 0.
    static Color rgb(double red, double green, double blue, double alpha = 1);
    // Grey of the given white level.
    static Color white(double white, double alpha = 1);
    // 0xRRGGBB with alpha 1, each byte / 255.
    static Color rgb24(std::uint32_t rgb);

    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double alpha) const;
    // The pixel of this colour as an Image holds it: premultiplied ARGB, rounded.
    std::uint32_t premultipliedARGB() const;
    // The colour of a premultiplied ARGB pixel (transparent pixels give clear).
    static Color fromPremultipliedARGB(std::uint32_t pixel);

    bool operator==(const Color&) const = default;
};

enum class UserInterfaceStyle { unspecified, light, dark };

// The environment that dynamic colours resolve against.
struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::unspecified;

    // The process's current traits: unspecified (light) until set.
    static TraitCollection current();
    static void setCurrent(TraitCollection traits);

    bool operator==(const TraitCollection&) const = default;
};

// A colour with a light and a dark variant; a fixed colour has the same twice.
class DynamicColor {
public:
    DynamicColor(Color fixed) : light_(fixed), dark_(fixed) {}  // NOLINT: a colour is a fixed dynamic colour
    DynamicColor(Color light, Color dark) : light_(light), dark_(dark) {}

    const Color& light() const { return light_; }
    const Color& dark() const { return dark_; }
    bool isDynamic() const { return light_ != dark_; }

    // The dark variant when the style is dark, the light one otherwise.
    Color resolvedColor(const TraitCollection& traits) const;
    // Resolved against TraitCollection::current().
    Color resolvedColor() const { return resolvedColor(TraitCollection::current()); }

    bool operator==(const DynamicColor&) const = default;

private:
    Color light_;
    Color dark_;
};

}  // namespace platform
