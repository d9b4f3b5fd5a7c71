#pragma once
// The five categories of the quotes catalogue, in catalogue order. Plain value;
// stored and exchanged as its raw value ("wisdom", ...). Thread-safe.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

class QuoteCategory {
public:
    static QuoteCategory wisdom() { return QuoteCategory(0); }
    static QuoteCategory inspiration() { return QuoteCategory(1); }
    static QuoteCategory productive() { return QuoteCategory(2); }
    static QuoteCategory life() { return QuoteCategory(3); }
    static QuoteCategory love() { return QuoteCategory(4); }

    // wisdom, inspiration, productive, life, love.
    static const std::vector<QuoteCategory>& allCases();
    // The category of exactly that raw value (case-sensitive); none otherwise.
    static std::optional<QuoteCategory> fromRawValue(std::string_view rawValue);

    const std::string& rawValue() const;
    // The raw value translated from the catalogue's "Quote" table.
    std::string title() const;

    auto operator<=>(const QuoteCategory&) const = default;

private:
    explicit QuoteCategory(int index) : index_(index) {}
    int index_;
};

}  // namespace dorvane
