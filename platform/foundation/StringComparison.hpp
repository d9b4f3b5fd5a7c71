#pragma once
// How the platform's strings compare with < and ==: by Unicode scalar values after
// canonical (NFC) normalisation, not by the user's locale, so "é" written as one
// scalar or as "e" and a combining accent are equal, and every upper-case Latin
// letter sorts before every lower-case one. Pure functions over UTF-8; any thread.
#include <string_view>

namespace platform {

// Whether a comes before b. A byte sequence that is not UTF-8 reads as U+FFFD.
bool stringLess(std::string_view a, std::string_view b);
// Whether a and b are canonically equivalent.
bool stringEqual(std::string_view a, std::string_view b);

}  // namespace platform
