#pragma once
// What the app catalogue adds to every text: the text as a key of its strings
// table, as the name of one of its images, and as the name of one of its colours.
// Thread-safe; images and colours follow the current traits when drawn.
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane::CorvennaText {

// The key translated from table "Corvenna" of the catalogue's strings bundle, or
// of the main bundle when the catalogue has none; the key itself when missing.
std::string localized(std::string_view key);
// The catalogue's image of that name; none when missing.
std::optional<platform::Image> image(std::string_view name);
// The catalogue's colour of that name. A colour the catalogue lacks is clear:
// an empty spot is easier to notice than a wrong colour.
platform::DynamicColor color(std::string_view name);

}  // namespace dorvane::CorvennaText
