#pragma once
// Named colours of a bundle's asset catalogue, each with its light and, when
// given, its dark appearance. Read from the bundle's files on every call; safe
// from any thread. Layout, as the catalogue's sources have it:
//   <res>/Assets.xcassets/<name>.colorset/Contents.json
//   {"colors": [{"color": {"color-space": "srgb", "components":
//                  {"red": "0.204", "green": "0x31", "blue": "79", "alpha": "1.000"}}},
//               {"appearances": [{"appearance": "luminosity", "value": "dark"}],
//                "color": {...}}]}
// A component is a fraction 0…1 ("0.204"), a byte in hexadecimal ("0x31") or a
// byte in decimal ("79"); "white" stands for equal red, green and blue; alpha
// defaults to 1.
#include <optional>
#include <string_view>

#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/Color.hpp"

namespace platform {

struct ColorAsset {
    // The colour of that name; none when the bundle has no such colour set or its
    // file is unreadable or holds no usable colour. The entry without an appearance
    // (or with the light one) is the light colour; the dark entry, when there is one,
    // the dark colour.
    static std::optional<DynamicColor> named(std::string_view name, const Bundle& bundle);
};

}  // namespace platform
