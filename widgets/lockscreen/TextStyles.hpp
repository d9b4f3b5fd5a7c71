#pragma once
// The system font at the sizes of the platform's text styles, as the lock-screen
// widgets name them (headline 17, body 17, footnote 13, title 28). Stateless.
#include "platform/graphics/Font.hpp"

namespace dorvane::textstyle {

using Weight = platform::Font::Weight;

inline platform::Font headline(Weight weight = Weight::semibold) {
    return platform::Font::systemFont(17, weight);
}
inline platform::Font body(Weight weight = Weight::regular) {
    return platform::Font::systemFont(17, weight);
}
inline platform::Font footnote(Weight weight = Weight::regular) {
    return platform::Font::systemFont(13, weight);
}
inline platform::Font title(Weight weight = Weight::regular) {
    return platform::Font::systemFont(28, weight);
}

}  // namespace dorvane::textstyle
