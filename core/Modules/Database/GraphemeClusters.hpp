#pragma once
// User-perceived characters (extended grapheme clusters, ICU's rules) of a UTF-8
// text, for the tag and reminder texts that count or pick characters.
// Stateless; callable from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

// The characters in order, each as its UTF-8 bytes; malformed bytes become U+FFFD.
std::vector<std::string> graphemeClusters(std::string_view text);

}  // namespace dorvane
