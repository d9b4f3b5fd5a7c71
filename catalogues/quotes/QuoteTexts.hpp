#pragma once
// The English texts of the built-in quotations, one list per category in its
// fixed order. Internal to the catalogue; constant data.
#include <vector>

namespace dorvane::QuoteTexts {

const std::vector<const char*>& wisdom();       // 47
const std::vector<const char*>& inspiration();  // 67; the first two are the short defaults
const std::vector<const char*>& productive();   // 61
const std::vector<const char*>& life();         // 20
const std::vector<const char*>& love();         // 16

}  // namespace dorvane::QuoteTexts
