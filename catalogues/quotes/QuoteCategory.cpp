#include "catalogues/quotes/QuoteCategory.hpp"

#include <array>

#include "catalogues/quotes/QuilmetStrings.hpp"

namespace dorvane {

namespace {
const std::array<std::string, 5>& rawValues() {
    static const std::array<std::string, 5> values{"wisdom", "inspiration", "productive", "life", "love"};
    return values;
}
}  // namespace

const std::vector<QuoteCategory>& QuoteCategory::allCases() {
    static const std::vector<QuoteCategory> cases{wisdom(), inspiration(), productive(), life(), love()};
    return cases;
}

std::optional<QuoteCategory> QuoteCategory::fromRawValue(std::string_view rawValue) {
    for (const auto& category : allCases())
        if (category.rawValue() == rawValue) return category;
    return std::nullopt;
}

const std::string& QuoteCategory::rawValue() const {
    return rawValues()[static_cast<std::size_t>(index_)];
}

std::string QuoteCategory::title() const {
    return QuilmetStrings::localized(rawValue());
}

}  // namespace dorvane
